// Reading text in a double-byte encoding from a line's first byte: a byte below 0x80 is a
// character of one byte; a byte that starts a valid pair with the byte after it makes a
// character of two; any other byte is an invalid byte, which counts as a character of one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/character_table.h"

namespace varno1::kit {

// The pairs the system reads as a character, one bit each, and for a run of pairs read at
// once the lead bytes whose every trail from `trail_floor` to 0xFE is valid.
class PairValidity {
 public:
  explicit PairValidity(const host::CharacterTable& table);
  bool Valid(unsigned lead, unsigned trail) const {
    unsigned pair = lead << 8 | trail;
    return (bits_[pair >> 6] >> (pair & 63) & 1) != 0;
  }
  // How many bytes from `p` on, of the `size` there, are pairs of a full lead and a trail
  // from the floor up, taken sixteen bytes at a time: a multiple of 2, 0 when the first is not.
  size_t ValidRun(const unsigned char* p, size_t size) const;

 private:
  std::array<uint64_t, 1024> bits_{};
  unsigned char trail_floor_ = 0x80;
  // For each lead from 0x80 up, by its low nibble, a bit for its high nibble (8 to F).
  std::array<uint8_t, 16> full_leads_{};
};

enum class CharacterKind { kSingle, kPair, kInvalid };

// Calls reader.Character(offset, kind) for each character of `bytes` from `at` on, or
// reader.Pairs(offset, size) for a run of valid pairs, and returns where it stopped: the end,
// or the last byte when that is 0x80 or above, as its pair may go on in the next piece of the
// line (the caller decides).
template <class Reader>
size_t ReadCharacters(std::string_view bytes, size_t at, const PairValidity& validity, Reader& reader) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  while (at < size) {
    if (size_t run = validity.ValidRun(p + at, size - at); run != 0) {
      reader.Pairs(at, run);
      at += run;
      continue;
    }
    unsigned byte = p[at];
    if (byte < 0x80) {
      reader.Character(at++, CharacterKind::kSingle);
    } else if (at + 1 == size) {
      return at;
    } else if (validity.Valid(byte, p[at + 1])) {
      reader.Character(at, CharacterKind::kPair);
      at += 2;
    } else {
      reader.Character(at++, CharacterKind::kInvalid);
    }
  }
  return at;
}

}  // namespace varno1::kit
