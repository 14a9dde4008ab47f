/*
 * Sets one bit for each byte pair whose entry in the table is nonzero.
 */
#include "kit/double_byte_reading.h"

namespace varno1::kit {

PairValidity::PairValidity(const host::CharacterTable& table) {
  for (size_t pair = 0; pair < table.size(); ++pair) {
    // Pair 0xB0A1 is 45217, so it sets bit 33 of word 706.
    if (table[pair] != 0) bits_[pair >> 6] |= uint64_t{1} << (pair & 63);
  }
}

}  // namespace varno1::kit
