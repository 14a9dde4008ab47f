// Sixteen bytes at once in the vector extensions of the compiler: the width every x86-64
// processor has, laid out in its vector registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace varno1::kit {

using ByteLanes = unsigned char __attribute__((vector_size(16)));
inline constexpr size_t kLanes = sizeof(ByteLanes);

inline ByteLanes LoadLanes(const unsigned char* p) {
  ByteLanes lanes;
  std::memcpy(&lanes, p, sizeof lanes);
  return lanes;
}

// A comparison's lanes (all ones or zero) as bytes.
template <class Mask>
inline ByteLanes Lanes(Mask mask) {
  return reinterpret_cast<ByteLanes>(mask);
}

// The first lane that is not zero, of a comparison's lanes.
inline std::optional<size_t> FirstSetLane(ByteLanes lanes) {
  uint64_t words[2];
  std::memcpy(words, &lanes, sizeof words);
  if (words[0] != 0) return static_cast<size_t>(__builtin_ctzll(words[0])) / 8;
  if (words[1] != 0) return 8 + static_cast<size_t>(__builtin_ctzll(words[1])) / 8;
  return std::nullopt;
}

// The sum of the lanes, each at most 31.
inline size_t SumLanes(ByteLanes lanes) {
  uint64_t words[2];
  std::memcpy(words, &lanes, sizeof words);
  return ((words[0] * 0x0101010101010101u) >> 56) + ((words[1] * 0x0101010101010101u) >> 56);
}

}  // namespace varno1::kit
