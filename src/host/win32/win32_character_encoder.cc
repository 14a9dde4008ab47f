/*
 * Turns one Unicode character into bytes of a code page, either a fixed page for a named code set
 * or the page in use on standard output. Both ways share one conversion, whose empty result means
 * that the page cannot express the character. For the terminal the cells it fills are worked out
 * too, from character ranges under UTF-8 and from the byte count under other pages.
 */
#include <io.h>

#include <cstdio>

#include "host/character_encoder.h"
#include "host/win32/win32_api.h"

namespace varno1::host {
namespace {

std::string Convert(UINT code_page, char32_t c) {
  wchar_t wide[2];
  int units = 1;
  // UTF-16 needs two units beyond 0xFFFF: 0x20000 less 0x10000 leaves 0x10000, which gives 0xD840
  // and 0xDC00.
  if (c >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(c);
  }
  char out[16];
  BOOL defaulted = FALSE;
  // GB18030 (54936) and UTF-8 take no default character; every other page says when it used one.
  bool asks = code_page != 54936 && code_page != CP_UTF8;
  // Without WC_NO_BEST_FIT_CHARS a look-alike could be put in and `defaulted` would stay unset.
  int bytes = WideCharToMultiByte(code_page, asks ? WC_NO_BEST_FIT_CHARS : 0, wide, units, out,
                                  sizeof out, nullptr, asks ? &defaulted : nullptr);
  if (bytes <= 0 || defaulted) return {};
  return std::string(out, static_cast<size_t>(bytes));
}

UINT TerminalCodePage() {
  // Settled at the first call; a later change of the console's page is not seen here.
  static const UINT code_page = _isatty(_fileno(stdout)) ? GetConsoleOutputCP() : GetACP();
  return code_page;
}

// East Asian wide and full-width ranges, for a console that takes UTF-8.
int Utf8Cells(char32_t c) {
  bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
              (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
              (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

}  // namespace

std::string EncodeCharacter(CodeSet set, char32_t c) {
  switch (set) {
    case CodeSet::kGbk: return Convert(936, c);
    case CodeSet::kBig5: return Convert(950, c);
    case CodeSet::kGb18030: return Convert(54936, c);
  }
  return {};
}

TerminalCharacter OnTerminal(char32_t c) {
  TerminalCharacter shown;
  shown.bytes = Convert(TerminalCodePage(), c);
  bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
  if (!shown.bytes.empty() && !control) {
    shown.cells = TerminalCodePage() == CP_UTF8 ? Utf8Cells(c) : static_cast<int>(shown.bytes.size());
  }
  return shown;
}

}  // namespace varno1::host
