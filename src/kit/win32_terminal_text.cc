/*
 * Converts one character into the console's code page and works out how many cells it fills;
 * control characters and those the code page lacks come back as a default TerminalCharacter.
 */
#include <windows.h>

#include "kit/terminal_text.h"

namespace varno1::kit {
namespace {

// GetConsoleOutputCP gives 0 when it fails, and the system's ANSI code page is used then.
UINT TerminalCodePage() {
  UINT code_page = GetConsoleOutputCP();
  return code_page != 0 ? code_page : GetACP();
}

// East Asian wide and full-width ranges, for a console that takes UTF-8.
int Utf8Cells(char32_t c) {
  bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
              (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
              (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

}  // namespace

TerminalCharacter OnTerminal(char32_t c) {
  // Looked up once, so a later change of the console's code page has no effect.
  static const UINT code_page = TerminalCodePage();
  TerminalCharacter shown;
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return shown;
  wchar_t wide[2];
  int units = 1;
  if (c < 0x10000) {
    wide[0] = static_cast<wchar_t>(c);
  } else {
    wide[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    units = 2;
  }
  char bytes[8];
  BOOL defaulted = FALSE;
  bool utf8 = code_page == CP_UTF8;
  // For UTF-8 the system refuses both the best-fit flag and the pointer that reports a default
  // character, so neither is passed.
  int size = WideCharToMultiByte(code_page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes,
                                 nullptr, utf8 ? nullptr : &defaulted);
  if (size <= 0 || defaulted) return shown;
  shown.bytes.assign(bytes, static_cast<size_t>(size));
  // Outside UTF-8 the byte count serves as the width: a double-byte character fills two cells.
  shown.cells = utf8 ? Utf8Cells(c) : size;
  return shown;
}

}  // namespace varno1::kit
