// The order `sort` puts a concordance's lines in: by the character at one position right or
// left of the key, then by the following ones outward, an empty position first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "host/character_table.h"
#include "kit/collation.h"
#include "kit/concordance.h"

namespace varno1::kit {

struct SortAxis {
  bool left = false;
  size_t first = 1;  // the position, from 1, that is compared first
};

// Each possible character of a position (empty, a lone byte, a pair) by the rank it sorts at.
class CharacterRanks {
 public:
  // By bytes: the encoding's code order.
  static CharacterRanks ByBytes();
  // By the collation of the characters the encoding reads in the pairs that `lines` hold: a
  // pair of two bytes below 0x80 is those two characters; characters the locale ranks equal
  // go by their bytes, and a pair or byte that is no character follows every character.
  static CharacterRanks ByCollation(std::span<const ContextLine> lines, const SortAxis& axis, const Collation& collation,
                                    const host::CharacterTable& table);

  uint32_t Of(std::string_view character) const { return ranks_[Index(character)]; }

 private:
  static size_t Index(std::string_view character);

  std::vector<uint32_t> ranks_;
};

// The lines' order, as indexes into `lines`: a stable sort.
std::vector<size_t> SortedOrder(std::span<const ContextLine> lines, const SortAxis& axis, const CharacterRanks& ranks);

}  // namespace varno1::kit
