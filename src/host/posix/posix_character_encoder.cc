#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <cwchar>
#include <string_view>

#include "host/character_encoder.h"

namespace varno1::host {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// `c` through `converter`, from its initial state; empty when the target has no form for it.
std::string ConvertWith(iconv_t converter, char32_t c) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24 & 0xFF)};
  char out[16];
  char* in_at = in;
  char* out_at = out;
  size_t in_left = sizeof in;
  size_t out_left = sizeof out;
  size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  if (done != static_cast<size_t>(-1)) iconv(converter, nullptr, nullptr, &out_at, &out_left);
  // A converter that stands in a replacement for what it lacks counts it as irreversible.
  if (done != 0) return {};
  return std::string(out, static_cast<size_t>(out_at - out));
}

std::string Convert(const char* to, char32_t c) {
  iconv_t converter = iconv_open(to, "UTF-32LE");
  if (converter == kNoConverter) return {};
  std::string bytes = ConvertWith(converter, c);
  iconv_close(converter);
  return bytes;
}

// The converter to the locale's encoding, opened once for each thread that shows characters.
iconv_t TerminalConverter() {
  thread_local const iconv_t converter = [] {
    std::string_view codeset = nl_langinfo(CODESET);
    if (codeset == "ANSI_X3.4-1968" || codeset.empty()) codeset = "UTF-8";
    return iconv_open(std::string(codeset).c_str(), "UTF-32LE");
  }();
  return converter;
}

// The user's LC_CTYPE when it is UTF-8, else C.UTF-8; none where the system has neither.
locale_t Utf8Locale() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (user != static_cast<locale_t>(0)) {
    if (std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
    freelocale(user);
  }
  return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

int CellsOf(char32_t c) {
  static const locale_t utf8 = Utf8Locale();
  if (utf8 == static_cast<locale_t>(0)) return c < 0x20 || (c >= 0x7F && c < 0xA0) ? -1 : c < 0x1100 ? 1 : 2;
  locale_t previous = uselocale(utf8);
  int cells = wcwidth(static_cast<wchar_t>(c));
  uselocale(previous);
  return cells;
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

TerminalCharacter OnTerminal(char32_t c) {
  TerminalCharacter shown;
  if (iconv_t converter = TerminalConverter(); converter != kNoConverter) shown.bytes = ConvertWith(converter, c);
  shown.cells = CellsOf(c);
  return shown;
}

}  // namespace varno1::host
