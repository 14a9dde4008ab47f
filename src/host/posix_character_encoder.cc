/*
 * Turns one UTF-32 character into bytes of a chosen code set or the locale's through iconv; empty
 * when it cannot.
 */
#include <iconv.h>
#include <langinfo.h>

#include <string_view>

#include "host/character_encoder.h"

namespace varno1::host {
namespace {

std::string Convert(const char* to, char32_t c) {
  iconv_t converter = iconv_open(to, "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  // Lowest byte first on any machine, as UTF-32LE asks: U+4E2D becomes 2D 4E 00 00.
  char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24 & 0xFF)};
  char out[16];
  char* in_at = in;
  char* out_at = out;
  size_t in_left = sizeof in;
  size_t out_left = sizeof out;
  size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  // A call without input writes out what the converter still holds back, such as a character that
  // might combine with the next.
  if (done != static_cast<size_t>(-1)) iconv(converter, nullptr, nullptr, &out_at, &out_left);
  iconv_close(converter);
  // A converter that stands in a replacement for what it lacks counts it as irreversible.
  if (done != 0) return {};
  return std::string(out, static_cast<size_t>(out_at - out));
}

}  // namespace

std::string EncodeCharacter(CodeSet set, char32_t c) {
  switch (set) {
    case CodeSet::kGbk: return Convert("GBK", c);
    case CodeSet::kBig5: return Convert("BIG5-HKSCS", c);
    case CodeSet::kGb18030: return Convert("GB18030", c);
  }
  return {};
}

std::string TerminalText(char32_t c) {
  std::string_view codeset = nl_langinfo(CODESET);
  // glibc's C locale gives this name for ASCII, which has nothing above U+007F.
  if (codeset == "ANSI_X3.4-1968" || codeset.empty()) codeset = "UTF-8";
  return Convert(std::string(codeset).c_str(), c);
}

}  // namespace varno1::host
