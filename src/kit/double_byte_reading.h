// Reading text in a double-byte encoding from a line's first byte: a byte below 0x80 is a
// character of one byte; a byte that starts a valid pair with the byte after it makes a
// character of two; any other byte is an invalid byte, which counts as a character of one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

 private:
  std::array<uint64_t, 1024> bits_{};
};

enum class CharacterKind { kSingle, kPair, kInvalid };

// Calls on(offset, kind) for each character of `bytes` from `at` on, and returns where it
// stopped: the end, or the last byte when that is 0x80 or above, as its pair may go on in the
// next piece of the line (the caller decides). Four valid pairs are taken at a time where
// eight bytes from 0x80 up follow.
template <class OnCharacter>
size_t ReadCharacters(std::string_view bytes, size_t at, const PairValidity& validity,
                      OnCharacter&& on) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t size = bytes.size();
  while (at < size) {
    if (size - at >= 8) {
      uint64_t word;
      std::memcpy(&word, p + at, sizeof word);
      if ((word & 0x8080808080808080u) == 0x8080808080808080u &&
          validity.Valid(p[at], p[at + 1]) & validity.Valid(p[at + 2], p[at + 3]) &
              validity.Valid(p[at + 4], p[at + 5]) & validity.Valid(p[at + 6], p[at + 7])) {
        for (size_t k = 0; k < 8; k += 2) on(at + k, CharacterKind::kPair);
        at += 8;
        continue;
      }
    }
    unsigned byte = p[at];
    if (byte < 0x80) {
      on(at++, CharacterKind::kSingle);
    } else if (at + 1 == size) {
      return at;
    } else if (validity.Valid(byte, p[at + 1])) {
      on(at, CharacterKind::kPair);
      at += 2;
    } else {
      on(at++, CharacterKind::kInvalid);
    }
  }
  return at;
}

}  // namespace varno1::kit
