// The pass of piece_reading.h in 32-byte lanes, compiled for AVX2 (and called only where the
// processor has it). Nothing here is shared with the rest of the program but ReadPieceAvx2,
// ReadLinesAvx2 and ReadLinesAvx512.
#if defined(VARNO1_KIT_AVX2)
#include <immintrin.h>

#include "kit/piece_pass.h"

namespace varno1::kit {
namespace {

struct Avx2Lanes {
  using V = __m256i;
  static constexpr size_t kWidth = 32;

  static V Load(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static V Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_si256(b, a); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Add(V a, V b) { return _mm256_add_epi8(a, b); }
  static V Equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
  static V LessSigned(V a, V b) { return _mm256_cmpgt_epi8(b, a); }
  static uint32_t Mask(V v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
};

}  // namespace

#if defined(VARNO1_KIT_AVX512)
void ClassifyChunksAvx512(const PieceReader& reader, const unsigned char* p, size_t chunks, bool keyed,
                          piece_pass::ChunkBits* bits);

// The masks made in AVX-512, read here: the compiler for AVX-512 would keep them in its mask
// registers, whose logic is slower than the integers'.
void ReadLinesAvx512(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines, size_t count,
                     LineRead* reads, size_t* characters) {
  bool keyed = reader.key_lead >= 0;
  auto classify = [&reader, keyed](const unsigned char* p, size_t n, piece_pass::ChunkBits* bits) {
    ClassifyChunksAvx512(reader, p, n, keyed, bits);
  };
  if (keyed) {
    piece_pass::LinesPass<true>(reader, bytes, lines, count, reads, characters, classify);
  } else {
    piece_pass::LinesPass<false>(reader, bytes, lines, count, reads, characters, classify);
  }
}
#endif

PieceRead ReadPieceAvx2(const PieceReader& reader, const PieceBytes& piece, size_t* characters) {
  return piece_pass::PassFor<Avx2Lanes>(reader, piece, characters);
}

void ReadLinesAvx2(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines, size_t count,
                   LineRead* reads, size_t* characters) {
  piece_pass::LinesPassFor<Avx2Lanes>(reader, bytes, lines, count, reads, characters);
}

}  // namespace varno1::kit
#endif
