/*
 * Builds a table from double-byte characters to Unicode by putting candidate pairs through the
 * system's code page 936 or 950. The index is the lead byte times 256 plus the trail byte, and 0
 * marks a pair without a single character.
 */
#include <memory>

#include "host/character_table.h"
#include "host/win32/win32_api.h"

namespace varno1::host {
namespace {

UINT CodePage(DoubleByteEncoding encoding) { return encoding == DoubleByteEncoding::kGbk ? 936 : 950; }

// One pair through the code page: its scalar when it decodes to exactly one, else 0.
char32_t DecodePair(UINT code_page, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t out[4] = {};
  // An invalid pair makes the call fail with 0 units, which ends in the 0 below.
  int units = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in, 2, out, 4);
  if (units == 1) return out[0];
  if (units == 2 && out[0] >= 0xD800 && out[0] < 0xDC00 && out[1] >= 0xDC00 && out[1] < 0xE000) {
    // Joins a surrogate pair: 0xD840 and 0xDC00 give 0x10000 + (0x40 << 10) + 0 = 0x20000.
    return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (out[1] - 0xDC00);
  }
  return 0;
}

}  // namespace

std::unique_ptr<CharacterTable> BuildSystemCharacterTable(DoubleByteEncoding encoding) {
  auto table = std::make_unique<CharacterTable>();
  table->fill(0);
  UINT code_page = CodePage(encoding);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    // Rows of bytes that lead no pair keep the 0 from the fill.
    if (!IsDBCSLeadByteEx(code_page, static_cast<BYTE>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      (*table)[lead << 8 | trail] =
          DecodePair(code_page, static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
    }
  }
  return table;
}

std::string_view DoubleByteTableName(DoubleByteEncoding encoding) {
  return encoding == DoubleByteEncoding::kGbk ? "code page 936" : "code page 950";
}

}  // namespace varno1::host
