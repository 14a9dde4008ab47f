/*
 * Builds the reader that the piece and line passes work from, and picks the vector code that runs
 * them. MakePieceReader boils two pair-validity tables down to rows of repeated bytes, which the
 * passes compare with the text many lanes at a time. The ranges in those rows are a shortcut: a
 * pair they miss is still looked up in the table. ReadPiece and ReadLines ask for the widest code,
 * and a request that the build or the processor cannot meet falls back to narrower lanes, in the
 * end to the sixteen-byte ones defined here.
 */
#include "kit/piece_reading.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/byte_lanes.h"
#include "kit/piece_pass.h"
#include "text/line_ends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varno1::kit {

#if defined(VARNO1_KIT_AVX2)
PieceRead ReadPieceAvx2(const PieceReader& reader, const PieceBytes& piece, size_t* characters);
void ReadLinesAvx2(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines, size_t count,
                   LineRead* reads, size_t* characters);
#endif
#if defined(VARNO1_KIT_AVX512)
void ReadLinesAvx512(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines, size_t count,
                     LineRead* reads, size_t* characters);
#endif

namespace {

// Sixteen bytes in the compiler's vector extensions.
struct PortableLanes {
  using V = ByteLanes;
  using Signed = signed char __attribute__((vector_size(16)));
  static constexpr size_t kWidth = kLanes;

  static V Load(const unsigned char* p) { return LoadLanes(p); }
  static V Splat(unsigned char byte) { return V{} + byte; }
  static V And(V a, V b) { return a & b; }
  static V Or(V a, V b) { return a | b; }
  // The second operand is the inverted one, the other way round from SSE2's _mm_andnot_si128.
  static V AndNot(V a, V b) { return a & ~b; }
  static V Xor(V a, V b) { return a ^ b; }
  static V Add(V a, V b) { return a + b; }
  static V Equal(V a, V b) { return Lanes(a == b); }
  // The comparison has to be signed: the range tests move a range's low end to 0x80, the smallest
  // signed byte, so that one comparison checks both ends.
  static V LessSigned(V a, V b) { return Lanes(reinterpret_cast<Signed>(a) < reinterpret_cast<Signed>(b)); }
  // The top bit of each lane.
  static uint32_t Mask(V v) {
#if defined(__SSE2__)
    return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
    uint64_t words[2];
    std::memcpy(words, &v, sizeof words);
    // The multiplication moves the top bit of byte i from bit 8i + 7 to bit 56 + i: byte 0 by 49
    // places, byte 7 by none. No two partial products share a bit, so no carry disturbs the eight
    // gathered at the top.
    auto gather = [](uint64_t w) { return static_cast<uint32_t>(((w & 0x8080808080808080u) * 0x0002040810204081u) >> 56); };
    return gather(words[0]) | gather(words[1]) << 8;
#endif
  }
};

// The pairs of a lead with every trail of the ranges, for the leads of each of the longest
// runs of leads that have them all.
struct Candidate {
  PairRanges ranges;
  // How many pairs the ranges cover, the score by which WidestPairRanges chooses.
  size_t pairs;
};

Candidate WithTrails(const PairValidity& validity, unsigned char low0, unsigned char high0,
                     unsigned char low1, unsigned char high1) {
  // A range from 1 to 0 is empty: LimitFor gives it 0 - 1 - 127 = -128, and no signed byte lies
  // below that.
  Candidate candidate{{{1, 1, 1}, {0, 0, 0}, {low0, low1}, {high0, high1}}, 0};
  // A lead must make a character with every trail of the ranges, because Classify tests lead and
  // trail apart: with one gap, an invalid pair would pass as known valid without a look at the
  // table.
  auto full = [&](unsigned lead) {
    for (int r = 0; r < PairRanges::kTrailRanges; ++r) {
      for (unsigned trail = candidate.ranges.trail_low[r]; trail <= candidate.ranges.trail_high[r]; ++trail) {
        if (!validity.Valid(lead, trail)) return false;
      }
    }
    return true;
  };
  struct Run {
    unsigned low, high;
  };
  std::vector<Run> runs;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    if (!full(lead)) continue;
    if (!runs.empty() && runs.back().high + 1 == lead) {
      runs.back().high = lead;
    } else {
      runs.push_back({lead, lead});
    }
  }
  // Longest first, the lower leads first among equals. Runs beyond kLeadRanges are dropped, which
  // costs table lookups but changes no reading.
  std::stable_sort(runs.begin(), runs.end(), [](Run a, Run b) { return a.high - a.low > b.high - b.low; });
  size_t trails = 0;
  for (int r = 0; r < PairRanges::kTrailRanges; ++r) {
    if (candidate.ranges.trail_low[r] <= candidate.ranges.trail_high[r]) {
      trails += candidate.ranges.trail_high[r] - candidate.ranges.trail_low[r] + 1u;
    }
  }
  for (size_t i = 0; i < runs.size() && i < PairRanges::kLeadRanges; ++i) {
    candidate.ranges.lead_low[i] = static_cast<unsigned char>(runs[i].low);
    candidate.ranges.lead_high[i] = static_cast<unsigned char>(runs[i].high);
    // With trails 0x40 to 0x7E and 0x80 to 0xFE, each lead adds 63 + 127 = 190 pairs.
    candidate.pairs += (runs[i].high - runs[i].low + 1) * trails;
  }
  return candidate;
}

// The lowest byte that follows a lead from 0x80 up in a pair of either encoding.
unsigned char LowestTrail(const PairValidity (&validity)[kDoubleByteReadings]) {
  unsigned lowest = 0xFF;
  for (const PairValidity& pairs : validity) {
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      for (unsigned trail = 0; trail < lowest; ++trail) {
        // Lowering the bound to the trail just tested also ends the inner loop. With no valid pair
        // at all the result stays 0xFF.
        if (pairs.Valid(lead, trail)) lowest = trail;
      }
    }
  }
  return static_cast<unsigned char>(lowest);
}

// The longest run of trails in [low, high) that make a character with `lead`, leaving out the
// run from `other` on.
void PutTrailRun(const PairValidity& validity, unsigned lead, unsigned low, unsigned high,
                 unsigned char& first, unsigned char& count, int other = -1) {
  first = 0;
  count = 0;
  for (unsigned trail = low; trail < high;) {
    unsigned end = trail;
    while (end < high && validity.Valid(lead, end)) ++end;
    // Of equally long runs the first is kept, and a count of 0 means that there is none. With
    // trails 0x80 to 0x9F and 0xA1 to 0xFE valid, the result is 0xA1 and 94; called again with
    // `other` 0xA1, it is 0x80 and 32.
    if (end - trail > count && static_cast<int>(trail) != other) {
      first = static_cast<unsigned char>(trail);
      count = static_cast<unsigned char>(end - trail);
    }
    // `end` is either the bound or a trail already found invalid, so the search goes on after it.
    trail = end + 1;
  }
}

[[maybe_unused]] bool HasAvx2() {
#if defined(VARNO1_KIT_AVX2)
  // The processor is asked once and the answer kept, as the check comes before every piece or
  // group of lines.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

[[maybe_unused]] bool HasAvx512() {
#if defined(VARNO1_KIT_AVX512)
  static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi");
  return avx512;
#else
  return false;
#endif
}

}  // namespace

// Fewer trails can win by allowing more leads: 60 leads with 190 trails cover 11400 pairs, 126
// leads with the 127 upper ones 16002. A tie goes to the earlier candidate. When no lead is full
// in any of them, the lead ranges stay empty and the table decides each pair.
PairRanges WidestPairRanges(const PairValidity& validity) {
  // The trail ranges of GBK and of Big5, and their upper halves alone.
  const Candidate candidates[] = {WithTrails(validity, 0x40, 0x7E, 0x80, 0xFE),
                                  WithTrails(validity, 0x40, 0x7E, 0xA1, 0xFE),
                                  WithTrails(validity, 0x80, 0xFE, 1, 0),
                                  WithTrails(validity, 0xA1, 0xFE, 1, 0)};
  return std::max_element(std::begin(candidates), std::end(candidates),
                          [](const Candidate& a, const Candidate& b) { return a.pairs < b.pairs; })
      ->ranges;
}

PieceReader MakePieceReader(const PairValidity (&validity)[kDoubleByteReadings], int chosen,
                            const unsigned char* key) {
  // The reader takes the tables' bits by pointer, so they must outlive it. A key_lead of -1 means
  // no key, which PassFor and LinesPassFor test to leave out the key search.
  PieceReader reader{{validity[0].bits(), validity[1].bits()}, chosen, -1, -1, false, {}, {}};
  auto fill = [&](size_t row, unsigned char byte) { std::memset(reader.rows[row], byte, PieceReader::kRowWidth); };
  for (int e = 0; e < kDoubleByteReadings; ++e) {
    PairRanges ranges = WidestPairRanges(validity[e]);
    for (int i = 0; i < PairRanges::kLeadRanges; ++i) {
      // Two rows for each range, first the byte to add and then the limit, in the layout Classify
      // computes for itself; the two must change together. Leads 0x81 to 0xFE give 0xFF and 0xFE:
      // 0xFE becomes -3, below the limit of -2, while 0xFF becomes -2 and 0x80 becomes 127.
      size_t row = PieceReader::kLeadRows + 2 * (PairRanges::kLeadRanges * e + i);
      fill(row, piece_pass::AddFor(ranges.lead_low[i]));
      fill(row + 1, piece_pass::LimitFor(ranges.lead_low[i], ranges.lead_high[i]));
    }
    for (int i = 0; i < PairRanges::kTrailRanges; ++i) {
      size_t row = PieceReader::kTrailRows + 2 * (PairRanges::kTrailRanges * e + i);
      fill(row, piece_pass::AddFor(ranges.trail_low[i]));
      fill(row + 1, piece_pass::LimitFor(ranges.trail_low[i], ranges.trail_high[i]));
    }
  }
  for (int e = 0; e < kDoubleByteReadings; ++e) {
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      auto& runs = reader.trail_runs[e];
      PutTrailRun(validity[e], lead, 0, 0x80, runs[PieceReader::kLowFirst][lead - 0x80],
                  runs[PieceReader::kLowCount][lead - 0x80]);
      PutTrailRun(validity[e], lead, 0x80, 0x100, runs[PieceReader::kHighFirst][lead - 0x80],
                  runs[PieceReader::kHighCount][lead - 0x80]);
      // This call has to follow the one above: it finds the second-longest upper run by leaving
      // out the one just stored.
      PutTrailRun(validity[e], lead, 0x80, 0x100, runs[PieceReader::kNextFirst][lead - 0x80],
                  runs[PieceReader::kNextCount][lead - 0x80],
                  runs[PieceReader::kHighCount][lead - 0x80] != 0 ? runs[PieceReader::kHighFirst][lead - 0x80] : -1);
    }
  }
  unsigned char lowest_trail = LowestTrail(validity);
  // A CR or LF that could be a trail might pair with a lead at the end of a line and shift the
  // reading of the next one. Above both, line ends always start a character, and LinesPass can
  // read across them.
  reader.lines_read_together = lowest_trail > kCr && lowest_trail > kLf;
  // A coarse filter for both encodings: a lead followed by a lower byte is no pair in either and
  // needs no lookup.
  fill(PieceReader::kTrailingRows, piece_pass::AddFor(lowest_trail));
  fill(PieceReader::kTrailingRows + 1, piece_pass::LimitFor(lowest_trail, 0xFF));
  if (key != nullptr) {
    reader.key_lead = key[0];
    reader.key_trail = key[1];
    fill(PieceReader::kKeyRows, key[0]);
    fill(PieceReader::kKeyRows + 1, key[1]);
  }
  return reader;
}

PieceRead ReadPieceWith(PieceIsa isa, const PieceReader& reader, const PieceBytes& piece,
                        size_t* characters) {
#if defined(VARNO1_KIT_AVX2)
  if (isa != PieceIsa::kPortable && HasAvx2()) return ReadPieceAvx2(reader, piece, characters);
#else
  (void)isa;
#endif
  return piece_pass::PassFor<PortableLanes>(reader, piece, characters);
}

void ReadLinesWith(PieceIsa isa, const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines,
                   size_t count, LineRead* reads, size_t* characters) {
#if defined(VARNO1_KIT_AVX512)
  // Widest first: each test that fails falls through to the next narrower code.
  if (isa == PieceIsa::kWidest && HasAvx2() && HasAvx512()) return ReadLinesAvx512(reader, bytes, lines, count, reads, characters);
#endif
#if defined(VARNO1_KIT_AVX2)
  if (isa != PieceIsa::kPortable && HasAvx2()) return ReadLinesAvx2(reader, bytes, lines, count, reads, characters);
#else
  (void)isa;
#endif
  piece_pass::LinesPassFor<PortableLanes>(reader, bytes, lines, count, reads, characters);
}

// The lines must be in ascending order, as the pass spans from the first one's start to the last
// one's end. Key offsets count from each line's own start and are stored one line after another.
void ReadLines(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines, size_t count,
               LineRead* reads, size_t* characters) {
  ReadLinesWith(PieceIsa::kWidest, reader, bytes, lines, count, reads, characters);
}

// With a key, `characters` needs room for up to size / 2 offsets, since the pairs taken never
// overlap.
PieceRead ReadPiece(const PieceReader& reader, const PieceBytes& piece, size_t* characters) {
  return ReadPieceWith(PieceIsa::kWidest, reader, piece, characters);
}

}  // namespace varno1::kit
