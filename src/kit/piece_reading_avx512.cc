// The pass of piece_reading.h over 64 bytes in one register, compiled for AVX-512 with its byte
// permutes (and called only where the processor has them): a comparison gives a chunk's mask at
// once, and each lead's runs of trails are looked up in the reader's tables of 128, so that
// far fewer pairs are left to the table of pairs. Only the chunks' masks are made here: the
// readings that follow work on them as integers, in code that keeps them out of the mask
// registers. Nothing here is shared with the rest of the program but ClassifyChunksAvx512.
#if defined(VARNO1_KIT_AVX512)
#include <immintrin.h>

#include "kit/piece_pass.h"

namespace varno1::kit {
namespace {

struct Avx512Lanes {
  using V = __m512i;

  static V Splat(unsigned char byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }
  static V Row(const PieceReader& c, size_t row) { return Splat(c.rows[row][0]); }
  static uint64_t Below(V a, V b) { return _mm512_cmplt_epi8_mask(a, b); }
  static uint64_t Equal(V a, unsigned char byte) { return _mm512_cmpeq_epi8_mask(a, Splat(byte)); }
  static uint64_t InRange(V v, unsigned char low, unsigned char high) {
    return Below(_mm512_add_epi8(v, Splat(piece_pass::AddFor(low))), Splat(piece_pass::LimitFor(low, high)));
  }
  // The bytes of a table of 128 at the low seven bits of each lane of `v`.
  static V LookUp(const unsigned char* table, V v) {
    return _mm512_permutex2var_epi8(_mm512_load_si512(table), v, _mm512_load_si512(table + 64));
  }
  // `trail` in the run that starts at `first` and holds `count`.
  static uint64_t InRun(V trail, V first, V count) {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(trail, first), count);
  }

  // The masks of piece_pass::Classify, the pairs taken from the lead's runs of trails, all 64
  // at once (the bytes past `reach` are cut by the caller).
  template <bool kKey>
  static piece_pass::ChunkBits Classify(const unsigned char* p, const PieceReader& c, size_t) {
    V v = _mm512_loadu_si512(p);
    V next = _mm512_loadu_si512(p + 1);
    piece_pass::ChunkBits bits{};
    uint64_t high = _mm512_movepi8_mask(v);
    bits.high = high;
    for (int e = 0; e < kDoubleByteReadings; ++e) {
      const auto& runs = c.trail_runs[e];
      uint64_t low_run = InRun(next, LookUp(runs[PieceReader::kLowFirst], v), LookUp(runs[PieceReader::kLowCount], v));
      uint64_t high_run = InRun(next, LookUp(runs[PieceReader::kHighFirst], v), LookUp(runs[PieceReader::kHighCount], v));
      uint64_t next_run = InRun(next, LookUp(runs[PieceReader::kNextFirst], v), LookUp(runs[PieceReader::kNextCount], v));
      bits.pairs[e] = high & (low_run | high_run | next_run);
    }
    bits.trailing = Below(_mm512_add_epi8(next, Row(c, PieceReader::kTrailingRows)),
                          Row(c, PieceReader::kTrailingRows + 1));
    if constexpr (kKey) {
      bits.keys = _mm512_cmpeq_epi8_mask(v, Row(c, PieceReader::kKeyRows)) &
                  _mm512_cmpeq_epi8_mask(next, Row(c, PieceReader::kKeyRows + 1));
    }
    // UTF-8, with the second byte's limits of piece_pass::Classify.
    bits.trail = Below(v, Splat(0xC0));
    bits.lead2 = InRange(v, 0xC2, 0xDF);
    uint64_t below_a0 = Below(next, Splat(0xA0));
    uint64_t below_90 = Below(next, Splat(0x90));
    uint64_t ruled_out3 = (below_a0 & Equal(v, 0xE0)) | (~below_a0 & Equal(v, 0xED));
    uint64_t ruled_out4 = (below_90 & Equal(v, 0xF0)) | (~below_90 & Equal(v, 0xF4));
    bits.lead3 = InRange(v, 0xE0, 0xEF) & ~ruled_out3;
    bits.lead4 = InRange(v, 0xF0, 0xF4) & ~ruled_out4;
    return bits;
  }
};

}  // namespace

void ClassifyChunksAvx512(const PieceReader& reader, const unsigned char* p, size_t chunks, bool keyed,
                          piece_pass::ChunkBits* bits) {
  for (size_t i = 0; i < chunks; ++i) {
    const unsigned char* chunk = p + i * piece_pass::kChunk;
    bits[i] = keyed ? Avx512Lanes::Classify<true>(chunk, reader, piece_pass::kChunk)
                    : Avx512Lanes::Classify<false>(chunk, reader, piece_pass::kChunk);
  }
}

}  // namespace varno1::kit
#endif
