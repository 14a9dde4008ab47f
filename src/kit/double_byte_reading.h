// Which byte pairs a double-byte encoding reads as a character, the table that the reading of
// kit/piece_reading.h follows: from a line's first byte, a byte below 0x80 is a character of
// one byte; a byte that starts a valid pair with the byte after it makes a character of two;
// any other byte is an invalid byte, which counts as a character of one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/character_table.h"

namespace varno1::kit {

// The pairs the system reads as a character, one bit each.
class PairValidity {
 public:
  explicit PairValidity(const host::CharacterTable& table);
  bool Valid(unsigned lead, unsigned trail) const {
    unsigned pair = lead << 8 | trail;
    return (bits_[pair >> 6] >> (pair & 63) & 1) != 0;
  }
  // Bit `pair & 63` of word `pair >> 6`.
  const uint64_t* bits() const { return bits_.data(); }

 private:
  std::array<uint64_t, 1024> bits_{};
};

}  // namespace varno1::kit
