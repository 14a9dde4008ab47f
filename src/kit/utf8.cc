#include "kit/utf8.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace varno1::kit {
namespace {

bool IsTrail(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> ReadUtf8(std::string_view text, size_t& at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t start = at++;
  if (lead < 0x80) return lead;
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() - start < length) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char trail = static_cast<unsigned char>(text[start + i]);
    if (!IsTrail(trail)) return std::nullopt;
    c = c << 6 | (trail & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at = start + length;
  return c;
}

}  // namespace varno1::kit

namespace varno1::kit {
namespace {

// Sixteen positions at once: at each, the length of the valid sequence that starts there, or
// 0. Reads 19 bytes from `p`.
inline __m128i CoveredAt(const unsigned char* p) {
  auto load = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
  __m128i first = load(0), second = load(1), third = load(2), fourth = load(3);
  auto equals = [](__m128i v, int byte) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte))); };
  auto at_least = [](__m128i v, int byte) {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(byte))), v);
  };
  auto at_most = [](__m128i v, __m128i high) { return _mm_cmpeq_epi8(_mm_min_epu8(v, high), v); };
  auto between = [&](__m128i v, int low, int high) {
    return _mm_and_si128(at_least(v, low), at_most(v, _mm_set1_epi8(static_cast<char>(high))));
  };
  auto trail = [&](__m128i v) {
    return equals(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))), 0x80);
  };
  __m128i ascii = _mm_cmpgt_epi8(first, _mm_set1_epi8(-1));
  // The second byte's range: 80..BF, but A0..BF after E0, 80..9F after ED, 90..BF after F0,
  // 80..8F after F4.
  __m128i low = _mm_or_si128(_mm_set1_epi8(static_cast<char>(0x80)),
                             _mm_or_si128(_mm_and_si128(equals(first, 0xE0), _mm_set1_epi8(0x20)),
                                          _mm_and_si128(equals(first, 0xF0), _mm_set1_epi8(0x10))));
  __m128i high = _mm_xor_si128(_mm_set1_epi8(static_cast<char>(0xBF)),
                               _mm_or_si128(_mm_and_si128(equals(first, 0xED), _mm_set1_epi8(0x20)),
                                            _mm_and_si128(equals(first, 0xF4), _mm_set1_epi8(0x30))));
  __m128i second_fits = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(second, low), second),
                                      at_most(second, high));
  __m128i two = _mm_and_si128(between(first, 0xC2, 0xDF), second_fits);
  __m128i three = _mm_and_si128(_mm_and_si128(between(first, 0xE0, 0xEF), second_fits), trail(third));
  __m128i four = _mm_and_si128(_mm_and_si128(between(first, 0xF0, 0xF4), second_fits),
                               _mm_and_si128(trail(third), trail(fourth)));
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(ascii, _mm_set1_epi8(1)), _mm_and_si128(two, _mm_set1_epi8(2))),
                      _mm_or_si128(_mm_and_si128(three, _mm_set1_epi8(3)), _mm_and_si128(four, _mm_set1_epi8(4))));
}

size_t Sum(__m128i lengths) {
  __m128i sums = _mm_sad_epu8(lengths, _mm_setzero_si128());
  return static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}

}  // namespace

size_t Utf8CoveredBytes(const unsigned char* p, size_t count, size_t available) {
  constexpr size_t kLanes = 16;
  constexpr size_t kReach = kLanes + 3;
  size_t covered = 0;
  size_t i = 0;
  for (; i + kLanes <= count && i + kReach <= available; i += kLanes) covered += Sum(CoveredAt(p + i));
  // The last positions from a copy padded with NUL bytes, which continue no sequence; only
  // the positions before `count` are counted.
  while (i < count) {
    unsigned char near[kLanes + kReach] = {};
    std::memcpy(near, p + i, std::min(available - i, sizeof near));
    size_t lanes = std::min(kLanes, count - i);
    __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i counted = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(lanes)));
    covered += Sum(_mm_and_si128(CoveredAt(near), counted));
    i += lanes;
  }
  return covered;
}

}  // namespace varno1::kit
