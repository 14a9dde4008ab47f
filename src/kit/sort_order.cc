/*
 * Turns the characters beside the key into integer ranks and sorts line indexes by them. A
 * character's bytes give an index into one flat table, filled either by formula for byte order or
 * from the sorted collation keys of the characters that occur. SortedOrder then compares two lines
 * position by position through that table, so no collation call is made while sorting.
 */
#include "kit/sort_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <tuple>

namespace varno1::kit {
namespace {

constexpr size_t kIndexes = 1 + 256 + 65536;  // empty, a lone byte, a pair

// Where char is signed, a byte from 0x80 up would otherwise turn into a huge index.
unsigned Byte(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

std::string_view CharacterAt(const ContextLine& line, const SortAxis& axis, size_t k) {
  return axis.left ? line.Left(k) : line.Right(k);
}

// The characters the encoding reads in one position; nothing when it is none.
std::u32string Characters(std::string_view character, const host::CharacterTable& table) {
  if (character.size() == 1) return Byte(character, 0) < 0x80 ? std::u32string(1, Byte(character, 0)) : U"";
  unsigned lead = Byte(character, 0);
  unsigned trail = Byte(character, 1);
  // Only a pair with at least one byte from 0x80 up is looked up in the table, where 0 means no
  // character.
  if (lead < 0x80 && trail < 0x80) return {char32_t(lead), char32_t(trail)};
  char32_t c = table[lead << 8 | trail];
  return c != 0 ? std::u32string(1, c) : U"";
}

}  // namespace

// The empty position takes 0, lone bytes 1 to 256 and pairs 257 to 65792: byte 0x41 gives 66, the
// pair B0 A1 gives 257 + 45217 = 45474.
size_t CharacterRanks::Index(std::string_view character) {
  if (character.empty()) return 0;
  if (character.size() == 1) return 1 + Byte(character, 0);
  return 257 + (Byte(character, 0) << 8 | Byte(character, 1));
}

CharacterRanks CharacterRanks::ByBytes() {
  CharacterRanks ranks;
  ranks.ranks_.resize(kIndexes);
  // A lone byte sorts before every pair it starts, as a shorter string does.
  for (uint32_t b = 0; b < 256; ++b) ranks.ranks_[1 + b] = b * 257 + 1;
  // Each first byte owns 257 ranks: 0x41 alone has 16706, its pairs 16707 to 16962, and 0x42 alone
  // follows with 16963. The empty position keeps the 0 from the resize.
  for (uint32_t pair = 0; pair < 65536; ++pair) ranks.ranks_[257 + pair] = (pair >> 8) * 257 + (pair & 0xFF) + 2;
  return ranks;
}

CharacterRanks CharacterRanks::ByCollation(std::span<const ContextLine> lines, const SortAxis& axis,
                                           const Collation& collation, const host::CharacterTable& table) {
  std::vector<bool> used(kIndexes);
  std::vector<std::string_view> characters;
  for (const ContextLine& line : lines) {
    // Covers the positions SortedOrder compares. Characters found nowhere here keep rank 0, like
    // an empty position, so the ranks serve only these lines and this axis.
    for (size_t k = axis.first;; ++k) {
      std::string_view character = CharacterAt(line, axis, k);
      if (character.empty()) break;
      if (!used[Index(character)]) characters.push_back(character);
      used[Index(character)] = true;
    }
  }
  struct Ranked {
    bool none;
    std::string key;
    std::string_view bytes;
  };
  std::vector<Ranked> ranked;
  for (std::string_view character : characters) {
    std::u32string read = Characters(character, table);
    ranked.push_back({read.empty(), read.empty() ? "" : collation.SortKey(read), character});
  }
  // The bytes are distinct after the filter above, so no two entries tie and the unstable sort
  // still gives one fixed order.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return std::tie(a.none, a.key, a.bytes) < std::tie(b.none, b.key, b.bytes);
  });
  CharacterRanks ranks;
  ranks.ranks_.assign(kIndexes, 0);
  // Ranks start at 1, leaving 0 to the empty position.
  for (size_t i = 0; i < ranked.size(); ++i) ranks.ranks_[Index(ranked[i].bytes)] = static_cast<uint32_t>(i + 1);
  return ranks;
}

std::vector<size_t> SortedOrder(std::span<const ContextLine> lines, const SortAxis& axis, const CharacterRanks& ranks) {
  std::vector<size_t> order(lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto before = [&](size_t a, size_t b) {
    for (size_t k = axis.first;; ++k) {
      std::string_view at_a = CharacterAt(lines[a], axis, k);
      std::string_view at_b = CharacterAt(lines[b], axis, k);
      // Both lines ran out with equal ranks throughout: neither goes first, and the stable sort
      // keeps their given order. When only one has run out, its rank 0 puts it first.
      if (at_a.empty() && at_b.empty()) return false;
      uint32_t rank_a = ranks.Of(at_a);
      uint32_t rank_b = ranks.Of(at_b);
      if (rank_a != rank_b) return rank_a < rank_b;
    }
  };
  std::stable_sort(order.begin(), order.end(), before);
  return order;
}

}  // namespace varno1::kit
