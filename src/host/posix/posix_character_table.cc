#include <iconv.h>

#include <cstring>
#include <memory>

#include "host/character_table.h"

namespace varno1::host {
namespace {

const char* IconvName(DoubleByteEncoding encoding) {
  return encoding == DoubleByteEncoding::kGbk ? "GBK" : "BIG5-HKSCS";
}

// One pair through the converter: its scalar when it decodes to exactly one, else 0.
char32_t DecodePair(iconv_t converter, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char32_t out[2] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  size_t in_left = sizeof in;
  size_t out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every pair
  size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  if (done == static_cast<size_t>(-1) || in_left != 0) return 0;
  // A converter that holds back a character until it knows what follows gives it on flush.
  iconv(converter, nullptr, nullptr, &out_at, &out_left);
  return out_left == sizeof out - sizeof(char32_t) ? out[0] : 0;
}

}  // namespace

std::unique_ptr<CharacterTable> BuildSystemCharacterTable(DoubleByteEncoding encoding) {
  auto table = std::make_unique<CharacterTable>();
  table->fill(0);
  iconv_t converter = iconv_open("UTF-32LE", IconvName(encoding));
  if (converter == reinterpret_cast<iconv_t>(-1)) return table;  // no such converter: nothing reads
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      (*table)[lead << 8 | trail] = DecodePair(converter, static_cast<unsigned char>(lead),
                                               static_cast<unsigned char>(trail));
    }
  }
  iconv_close(converter);
  return table;
}

std::string_view DoubleByteTableName(DoubleByteEncoding encoding) {
  return encoding == DoubleByteEncoding::kGbk ? "GBK (glibc iconv)" : "BIG5-HKSCS (glibc iconv)";
}

}  // namespace varno1::host
