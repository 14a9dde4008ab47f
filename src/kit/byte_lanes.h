// Thirty-two bytes at once in the vector extensions of the compiler, which lays them out in the
// widest registers the build targets. Where the system picks a function's variant when it is
// loaded, the kit's loops over lanes are built twice, for AVX2 and for the baseline, and the
// processor's own is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// These helpers are always inlined, so no call passes a vector whatever the target.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace varno1::kit {

using ByteLanes = unsigned char __attribute__((vector_size(32)));
inline constexpr size_t kLanes = sizeof(ByteLanes);

#if defined(__linux__) && defined(__x86_64__)
#define VARNO1_LANE_VARIANTS __attribute__((target_clones("avx2", "default")))
#else
#define VARNO1_LANE_VARIANTS
#endif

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

// The sum of the lanes, each at most 31.
inline size_t SumLanes(ByteLanes lanes) {
  uint64_t words[4];
  std::memcpy(words, &lanes, sizeof words);
  size_t sum = 0;
  for (uint64_t word : words) sum += (word * 0x0101010101010101u) >> 56;
  return sum;
}

}  // namespace varno1::kit
