/*
 * Encodes one code point for a code set or for standard output's code page. The two public
 * functions only choose the page; Convert gives an empty string when the conversion fails or
 * needed a default character.
 */
#include <io.h>

#include <cstdio>

#include "host/character_encoder.h"
#include "host/win32_api.h"

namespace varno1::host {
namespace {

std::string Convert(UINT code_page, char32_t c) {
  wchar_t wide[2];
  int units = 1;
  if (c >= 0x10000) {
    // A surrogate pair: U+20000 leaves 0x10000 after the subtraction, so the halves are 0xD840 and
    // 0xDC00.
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
  // The flag turns a best-fit look-alike into the default character, so that it is refused below
  // too.
  int bytes = WideCharToMultiByte(code_page, asks ? WC_NO_BEST_FIT_CHARS : 0, wide, units, out,
                                  sizeof out, nullptr, asks ? &defaulted : nullptr);
  if (bytes <= 0 || defaulted) return {};
  return std::string(out, static_cast<size_t>(bytes));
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

std::string TerminalText(char32_t c) {
  UINT code_page = _isatty(_fileno(stdout)) ? GetConsoleOutputCP() : GetACP();
  return Convert(code_page, c);
}

}  // namespace varno1::host
