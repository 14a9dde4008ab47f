#include "scan/chunk_masks.h"

#include "scan/padded_line.h"
#include "text/line_ends.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VARNO1_X86 1
#endif

namespace varno1 {
namespace {

// Lists the chunk from its byte classes; a CR at bit 0 is doubtful when the byte before the
// chunk is a LF or lies before the region. The entry is always written and kept only when it
// has a bit: no branch on the text.
inline void List(const char* begin, const char* p, size_t chunk, uint64_t cr, uint64_t lf,
                 uint64_t nul, uint64_t keys, uint64_t a, ChunkMasks* out, size_t& listed) {
  uint64_t lf_before = p == begin || CrIsLineContent(p[-1]);
  uint64_t doubtful = cr & ((lf << 1) | lf_before);
  out[listed] = {chunk, cr & ~doubtful, keys, doubtful | nul, a & ((cr << 1) | (cr << 2))};
  listed += (cr | nul | keys) != 0;
}

template <KeyMode mode>
size_t ClassifyPortable(const char* begin, const char* p, size_t chunks, char first, char second,
                        ChunkMasks* out) {
  size_t listed = 0;
  for (size_t c = 0; c < chunks; ++c, p += kChunk) {
    uint64_t cr = 0, lf = 0, nul = 0, keys = 0, a = 0;
    for (size_t i = 0; i < kChunk; ++i) {
      uint64_t bit = uint64_t{1} << i;
      if (p[i] == kMarkerByte) a |= bit;
      if (p[i] == kCr) cr |= bit;
      if (p[i] == kLf) lf |= bit;
      if (p[i] == '\0') nul |= bit;
      if (mode == KeyMode::kOneByte && p[i] == first) keys |= bit;
      if (mode == KeyMode::kLeadingPair && p[i] == first && p[i + 1] == second) keys |= bit;
    }
    List(begin, p, c, cr, lf, nul, keys, a, out, listed);
  }
  return listed;
}

#if defined(VARNO1_X86)
// One bit per byte of the two halves of a chunk.
__attribute__((target("avx2"))) inline uint64_t Bits(__m256i low, __m256i high) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// The same for a class that is mostly absent: one test spares the masks.
__attribute__((target("avx2"))) inline uint64_t BitsIfAny(__m256i low, __m256i high) {
  __m256i any = _mm256_or_si256(low, high);
  return _mm256_testz_si256(any, any) ? 0 : Bits(low, high);
}

inline uint64_t Bits(__m128i v) { return static_cast<uint16_t>(_mm_movemask_epi8(v)); }

template <KeyMode mode>
__attribute__((target("avx2"))) size_t ClassifyAvx2(const char* begin, const char* p, size_t chunks,
                                                    char first, char second, ChunkMasks* out) {
  size_t listed = 0;
  const __m256i cr_byte = _mm256_set1_epi8(kCr);
  const __m256i lf_byte = _mm256_set1_epi8(kLf);
  const __m256i a_byte = _mm256_set1_epi8(kMarkerByte);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k0 = _mm256_set1_epi8(first);
  const __m256i k1 = _mm256_set1_epi8(second);
  for (size_t c = 0; c < chunks; ++c, p += kChunk) {
    __m256i v[2], cr[2], nul[2], keys[2];
    for (int half = 0; half < 2; ++half) {
      const char* q = p + 32 * half;
      v[half] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
      cr[half] = _mm256_cmpeq_epi8(v[half], cr_byte);
      nul[half] = _mm256_cmpeq_epi8(v[half], zero);
      if constexpr (mode == KeyMode::kOneByte) {
        keys[half] = _mm256_cmpeq_epi8(v[half], k0);
      } else if constexpr (mode == KeyMode::kLeadingPair) {
        __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
        keys[half] = _mm256_and_si256(_mm256_cmpeq_epi8(v[half], k0), _mm256_cmpeq_epi8(next, k1));
      } else {
        keys[half] = zero;
      }
    }
    __m256i any = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(cr[0], cr[1]), _mm256_or_si256(nul[0], nul[1])),
        _mm256_or_si256(keys[0], keys[1]));
    if (_mm256_testz_si256(any, any)) continue;
    // The marker byte's mask is made for every chunk listed, without a test for it first: "a"
    // is a common trail byte of double-byte characters, too common in the text for such a test
    // to pay (bench/README.md).
    List(begin, p, c, Bits(cr[0], cr[1]),
         Bits(_mm256_cmpeq_epi8(v[0], lf_byte), _mm256_cmpeq_epi8(v[1], lf_byte)),
         BitsIfAny(nul[0], nul[1]), BitsIfAny(keys[0], keys[1]),
         Bits(_mm256_cmpeq_epi8(v[0], a_byte), _mm256_cmpeq_epi8(v[1], a_byte)), out, listed);
  }
  return listed;
}

template <KeyMode mode>
size_t ClassifySse2(const char* begin, const char* p, size_t chunks, char first, char second,
                    ChunkMasks* out) {
  size_t listed = 0;
  const __m128i cr_byte = _mm_set1_epi8(kCr);
  const __m128i lf_byte = _mm_set1_epi8(kLf);
  const __m128i a_byte = _mm_set1_epi8(kMarkerByte);
  const __m128i zero = _mm_setzero_si128();
  const __m128i k0 = _mm_set1_epi8(first);
  const __m128i k1 = _mm_set1_epi8(second);
  for (size_t c = 0; c < chunks; ++c, p += kChunk) {
    uint64_t cr = 0, lf = 0, nul = 0, keys = 0, a = 0;
    for (int part = 0; part < 4; ++part) {
      const char* q = p + 16 * part;
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      int shift = 16 * part;
      cr |= Bits(_mm_cmpeq_epi8(v, cr_byte)) << shift;
      lf |= Bits(_mm_cmpeq_epi8(v, lf_byte)) << shift;
      nul |= Bits(_mm_cmpeq_epi8(v, zero)) << shift;
      a |= Bits(_mm_cmpeq_epi8(v, a_byte)) << shift;
      if constexpr (mode == KeyMode::kOneByte) {
        keys |= Bits(_mm_cmpeq_epi8(v, k0)) << shift;
      } else if constexpr (mode == KeyMode::kLeadingPair) {
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
        keys |= Bits(_mm_and_si128(_mm_cmpeq_epi8(v, k0), _mm_cmpeq_epi8(next, k1))) << shift;
      }
    }
    List(begin, p, c, cr, lf, nul, keys, a, out, listed);
  }
  return listed;
}
#endif

// The classifier of one instruction set; the portable one where that set is missing.
template <KeyMode mode>
ClassifyChunks ForIsa(Isa isa) {
#if defined(VARNO1_X86)
  if (isa == Isa::kAvx2 && __builtin_cpu_supports("avx2")) return &ClassifyAvx2<mode>;
  if (isa != Isa::kPortable) return &ClassifySse2<mode>;
#else
  (void)isa;
#endif
  return &ClassifyPortable<mode>;
}

}  // namespace

ClassifyChunks ClassifierFor(KeyMode mode, Isa isa) {
  switch (mode) {
    case KeyMode::kOneByte:
      return ForIsa<KeyMode::kOneByte>(isa);
    case KeyMode::kLeadingPair:
      return ForIsa<KeyMode::kLeadingPair>(isa);
    case KeyMode::kLineByLine:
      break;
  }
  return ForIsa<KeyMode::kLineByLine>(isa);
}

}  // namespace varno1
