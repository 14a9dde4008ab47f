#include "kit/double_byte_reading.h"

#include <tmmintrin.h>

namespace varno1::kit {
namespace {

// The run of pairs from `p` on, sixteen bytes at a time: a pair is taken when its lead is full
// and its trail lies between the floor and 0xFE.
__attribute__((target("ssse3"))) size_t FittingRun(const unsigned char* p, size_t size,
                                                   unsigned char floor,
                                                   const std::array<uint8_t, 16>& full_leads) {
  const __m128i table = _mm_loadu_si128(reinterpret_cast<const __m128i*>(full_leads.data()));
  const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i even = _mm_set1_epi16(0x00FF);
  const __m128i lowest = _mm_set1_epi8(static_cast<char>(floor));
  const __m128i highest = _mm_set1_epi8(static_cast<char>(0xFE));
  size_t run = 0;
  for (; size - run >= 16; run += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + run));
    __m128i low_nibble = _mm_and_si128(v, _mm_set1_epi8(0x0F));
    __m128i high_nibble = _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x07));
    __m128i listed = _mm_and_si128(_mm_shuffle_epi8(table, low_nibble), _mm_shuffle_epi8(bits, high_nibble));
    __m128i lead = _mm_andnot_si128(_mm_cmpeq_epi8(listed, _mm_setzero_si128()),
                                    _mm_cmplt_epi8(v, _mm_setzero_si128()));  // from 0x80 up
    __m128i trail = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lowest), v),
                                  _mm_cmpeq_epi8(_mm_min_epu8(v, highest), v));
    __m128i fits = _mm_or_si128(_mm_and_si128(lead, even), _mm_andnot_si128(even, trail));
    auto fitting = static_cast<unsigned>(_mm_movemask_epi8(fits));
    if (fitting != 0xFFFF) {
      // The pairs from the first on whose two bytes both fit.
      unsigned pairs = fitting & fitting >> 1 & 0x5555;
      return run + static_cast<unsigned>(__builtin_ctz(~pairs & 0x15555));
    }
  }
  return run;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

}  // namespace

PairValidity::PairValidity(const host::CharacterTable& table) {
  for (size_t pair = 0; pair < table.size(); ++pair) {
    if (table[pair] != 0) bits_[pair >> 6] |= uint64_t{1} << (pair & 63);
  }
  // The floor that leaves the most leads full: 0x80 for GBK, 0xA1 for Big5.
  size_t most = 0;
  for (unsigned floor : {0x80u, 0xA1u}) {
    std::array<uint8_t, 16> leads{};
    size_t full = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      bool all = true;
      for (unsigned trail = floor; trail <= 0xFE && all; ++trail) all = Valid(lead, trail);
      if (!all) continue;
      leads[lead & 0x0F] |= static_cast<uint8_t>(1u << ((lead >> 4) - 8));
      ++full;
    }
    if (full > most) {
      most = full;
      trail_floor_ = static_cast<unsigned char>(floor);
      full_leads_ = leads;
    }
  }
}

size_t PairValidity::ValidRun(const unsigned char* p, size_t size) const {
  if (size < 16 || !HasSsse3()) return 0;
  return FittingRun(p, size, trail_floor_, full_leads_);
}

}  // namespace varno1::kit
