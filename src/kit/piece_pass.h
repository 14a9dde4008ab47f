// The pass of piece_reading.h over lanes of any width: `Lanes` gives the vector type and its
// operations (Load, Splat, And, Or, AndNot, Xor, Add, Equal, LessSigned, Mask), each inlined,
// or a Classify of its own. Included by the file of each vector width; the widest is compiled
// for its own instruction set, so this header calls no function that it does not define
// itself but the classification handed to LinesPass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kit/piece_reading.h"

namespace varno1::kit::piece_pass {

inline constexpr size_t kChunk = 64;
inline constexpr uint64_t kEvenBits = 0x5555555555555555u;

// One chunk's bytes as masks, a bit for each byte.
struct ChunkBits {
  uint64_t high;                          // 0x80 and above
  uint64_t pairs[kDoubleByteReadings];    // a pair known valid without the table starts here
  uint64_t keys;                          // the key's two bytes start here
  uint64_t trailing;                      // the byte after this one may be a pair's trail
  uint64_t trail;                         // UTF-8: 80 to BF
  uint64_t lead2, lead3, lead4;           // UTF-8: leads whose second byte fits them
};

// x in [low, high] as a signed comparison: x - low + 0x80 below high - low - 127.
static constexpr unsigned char AddFor(unsigned char low) { return static_cast<unsigned char>(0x80 - low); }
static constexpr unsigned char LimitFor(unsigned char low, unsigned char high) {
  return static_cast<unsigned char>(high - low - 127);
}

template <class Lanes>
inline typename Lanes::V InRange(typename Lanes::V v, unsigned char low, unsigned char high) {
  return Lanes::LessSigned(Lanes::Add(v, Lanes::Splat(AddFor(low))), Lanes::Splat(LimitFor(low, high)));
}

// The same with the bytes from the reader's rows `add` and `add + 1`.
template <class Lanes>
inline typename Lanes::V InRows(typename Lanes::V v, const PieceReader& reader, size_t add) {
  return Lanes::LessSigned(Lanes::Add(v, Lanes::Load(reader.rows[add])), Lanes::Load(reader.rows[add + 1]));
}

// The masks of the 64 bytes at p, or of the lanes that hold the first `reach`; reads
// p[0 .. 64].
template <class Lanes, bool kKey>
inline ChunkBits Classify(const unsigned char* p, const PieceReader& c, size_t reach = kChunk) {
  using V = typename Lanes::V;
  ChunkBits bits{};
  for (size_t at = 0; at < reach; at += Lanes::kWidth) {
    V v = Lanes::Load(p + at);
    V next = Lanes::Load(p + at + 1);
    auto put = [&](uint64_t& mask, V lanes) { mask |= static_cast<uint64_t>(Lanes::Mask(lanes)) << at; };
    put(bits.high, v);
    for (int e = 0; e < kDoubleByteReadings; ++e) {
      size_t leads = PieceReader::kLeadRows + 2 * PairRanges::kLeadRanges * e;
      size_t trails = PieceReader::kTrailRows + 2 * PairRanges::kTrailRanges * e;
      V lead = InRows<Lanes>(v, c, leads);
      for (int i = 1; i < PairRanges::kLeadRanges; ++i) lead = Lanes::Or(lead, InRows<Lanes>(v, c, leads + 2 * i));
      V trail = InRows<Lanes>(next, c, trails);
      for (int i = 1; i < PairRanges::kTrailRanges; ++i) trail = Lanes::Or(trail, InRows<Lanes>(next, c, trails + 2 * i));
      put(bits.pairs[e], Lanes::And(lead, trail));
    }
    put(bits.trailing, InRows<Lanes>(next, c, PieceReader::kTrailingRows));
    if constexpr (kKey) {
      put(bits.keys, Lanes::And(Lanes::Equal(v, Lanes::Load(c.rows[PieceReader::kKeyRows])),
                                Lanes::Equal(next, Lanes::Load(c.rows[PieceReader::kKeyRows + 1]))));
    }
    // UTF-8. As signed bytes 80..BF are below -64; a second byte below -96 is 80..9F, below
    // -112 80..8F. E0 wants a second byte from A0, ED one up to 9F, F0 one from 90, F4 one
    // up to 8F: the lead that a second byte rules out is the one it is compared with.
    put(bits.trail, Lanes::LessSigned(v, Lanes::Splat(0xC0)));
    put(bits.lead2, InRange<Lanes>(v, 0xC2, 0xDF));
    V below_a0 = Lanes::LessSigned(next, Lanes::Splat(0xA0));
    V below_90 = Lanes::LessSigned(next, Lanes::Splat(0x90));
    V ruled_out3 = Lanes::Equal(v, Lanes::Xor(Lanes::Splat(0xED), Lanes::And(below_a0, Lanes::Splat(0xE0 ^ 0xED))));
    V ruled_out4 = Lanes::Equal(v, Lanes::Xor(Lanes::Splat(0xF4), Lanes::And(below_90, Lanes::Splat(0xF0 ^ 0xF4))));
    put(bits.lead3, Lanes::AndNot(InRange<Lanes>(v, 0xE0, 0xEF), ruled_out3));
    put(bits.lead4, Lanes::AndNot(InRange<Lanes>(v, 0xF0, 0xF4), ruled_out4));
  }
  return bits;
}

// Lanes that compare into masks give their own classification.
template <class Lanes, bool kKey>
inline ChunkBits ClassifyWith(const unsigned char* p, const PieceReader& c, size_t reach = kChunk) {
  if constexpr (requires { Lanes::template Classify<kKey>(p, c, reach); }) {
    return Lanes::template Classify<kKey>(p, c, reach);
  } else {
    return Classify<Lanes, kKey>(p, c, reach);
  }
}

// The masks of the last bytes of a piece, at most 64 from p on, cut to the bytes that are
// there (the pass reads on into the piece's slack).
template <class Lanes, bool kKey>
inline ChunkBits ClassifyLast(const unsigned char* p, size_t size, const PieceReader& c) {
  ChunkBits bits = ClassifyWith<Lanes, kKey>(p, c, size);
  uint64_t there = size >= kChunk ? ~uint64_t{0} : (uint64_t{1} << size) - 1;
  uint64_t pair_there = there >> 1;
  bits.high &= there;
  for (uint64_t& pairs : bits.pairs) pairs &= pair_there;
  bits.keys &= pair_there;
  bits.trailing &= pair_there;
  bits.trail &= there;
  bits.lead2 &= there;
  bits.lead3 &= there;
  bits.lead4 &= there;
  return bits;
}

// Of internal linkage, as are the templates' instances for each file's own lanes: each file
// keeps the code compiled for its instruction set.
static inline size_t LowestBit(uint64_t mask) { return static_cast<size_t>(__builtin_ctzll(mask)); }
static inline size_t Ones(uint64_t mask) { return static_cast<size_t>(__builtin_popcountll(mask)); }

// Of the pairs that the encoding reads as a character wherever they stand, those that a
// reading from the chunk's first byte takes: in each run of such pairs, the first and every
// second one after it. The byte after a pair's lead is its trail; the byte after any other
// character starts one, so a run's first pair starts a character. A run's first bit plus the
// run carries through it: the runs that start at an even bit are the ones it clears.
static inline uint64_t TakenPairs(uint64_t pairs) {
  uint64_t run_starts = pairs & ~(pairs << 1);
  uint64_t even_runs = pairs & ~(pairs + (run_starts & kEvenBits));
  return (even_runs & kEvenBits) | (pairs & ~even_runs & ~kEvenBits);
}

// Of `doubtful` (leads outside the ranges with a byte after them that may be a trail), the
// pairs that the table does not read as a character. A chunk seldom has more than two: those
// are looked up without a branch on how many there are.
static inline uint64_t InvalidPairs(const uint64_t* validity, const unsigned char* chunk, uint64_t doubtful) {
  uint64_t invalid = 0;
  auto look_up_lowest = [&] {
    size_t at = LowestBit(doubtful | uint64_t{1} << 63);  // bit 63 when none: its result is dropped
    unsigned pair = static_cast<unsigned>(chunk[at]) << 8 | chunk[at + 1];
    invalid |= (~validity[pair >> 6] >> (pair & 63) & 1) << at & doubtful;
    doubtful &= doubtful - 1;
  };
  look_up_lowest();
  look_up_lowest();
  while (doubtful != 0) look_up_lowest();
  return invalid;
}

// The pairs a reading from the chunk's first byte takes. Those outside the ranges are first
// taken for valid, and only the ones taken are looked up: a pair that is not taken is a
// trail, whatever its bytes. An invalid one is dropped and the chunk read again, until every
// pair taken is known valid (this stops, as each round drops a pair for good).
static inline uint64_t ReadPairs(const uint64_t* validity, const unsigned char* chunk, uint64_t pairs,
                                 uint64_t outside) {
  uint64_t looked_up = 0;
  for (;;) {
    uint64_t taken = TakenPairs(pairs);
    uint64_t doubtful = taken & outside & ~looked_up;
    uint64_t invalid = doubtful != 0 ? InvalidPairs(validity, chunk, doubtful) : 0;
    if (invalid == 0) return taken;
    looked_up |= doubtful;
    pairs &= ~invalid;
  }
}

template <class Lanes, bool kKey>
inline PieceRead Pass(const PieceReader& reader, const PieceBytes& piece, size_t* characters) {
  const unsigned char* bytes = piece.bytes;
  size_t size = piece.size;
  PieceRead result;
  // Per reading: 1 when the chunk's first byte is the trail of a pair begun before it.
  uint64_t trail_first[kDoubleByteReadings];
  for (int e = 0; e < kDoubleByteReadings; ++e) trail_first[e] = piece.start[e];
  uint64_t shifting = 0;  // the chosen reading's pairs at odd offsets in the line
  auto classify = [&](size_t c0) {
    return size - c0 > kChunk ? ClassifyWith<Lanes, kKey>(bytes + c0, reader)
                              : ClassifyLast<Lanes, kKey>(bytes + c0, size - c0, reader);
  };
  size_t found = 0;
  size_t covered = 0;
  uint64_t keys = 0;
  ChunkBits bits = size != 0 ? classify(0) : ChunkBits{};
  for (size_t c0 = 0; c0 < size; c0 += kChunk) {
    bool last = size - c0 <= kChunk;
    ChunkBits next = last ? ChunkBits{} : classify(c0 + kChunk);
    uint64_t there = last ? (uint64_t{1} << (size - c0 - 1) << 1) - 1 : ~uint64_t{0};
    uint64_t odd_offsets = ((piece.offset + c0) & 1) != 0 ? kEvenBits : ~kEvenBits;
    for (int e = 0; e < kDoubleByteReadings; ++e) {
      // Most chunks of a text in the encoding hold pairs in the ranges at every second byte.
      uint64_t aligned = (kEvenBits << trail_first[e]) & there;
      uint64_t taken = aligned;
      if ((aligned & ~bits.pairs[e]) != 0) {
        uint64_t outside = bits.high & bits.trailing & ~bits.pairs[e] & ~trail_first[e];
        taken = ReadPairs(reader.validity[e], bytes + c0, (bits.pairs[e] & ~trail_first[e]) | outside, outside);
      }
      uint64_t starts = ~(taken << 1 | trail_first[e]) & there;
      result.double_byte[e].invalid += Ones(starts & bits.high & ~taken);
      trail_first[e] = taken >> 63;
      if (last && (starts & bits.high & ~taken) >> (size - c0 - 1) != 0) {
        // The last byte waits for the next piece.
        --result.double_byte[e].invalid;
        result.double_byte[e].stop = size - 1;
      } else if (last) {
        result.double_byte[e].stop = size;
      }
      if (e == reader.chosen) {
        shifting |= taken & odd_offsets;
        if constexpr (kKey) {
          for (uint64_t hits = taken & bits.keys; hits != 0; hits &= hits - 1) characters[found++] = c0 + LowestBit(hits);
        }
      }
    }
    if (c0 < piece.utf8_count) {
      uint64_t counted = piece.utf8_count - c0 >= kChunk ? ~uint64_t{0} : (uint64_t{1} << (piece.utf8_count - c0)) - 1;
      uint64_t t1 = bits.trail >> 1 | next.trail << 63;
      uint64_t t2 = bits.trail >> 2 | next.trail << 62;
      uint64_t t3 = bits.trail >> 3 | next.trail << 61;
      covered += Ones(~bits.high & counted) + 2 * Ones(bits.lead2 & t1 & counted) +
                 3 * Ones(bits.lead3 & t1 & t2 & counted) + 4 * Ones(bits.lead4 & t1 & t2 & t3 & counted);
    }
    keys |= bits.keys;
    bits = next;
  }
  result.double_byte[reader.chosen].shifted = shifting != 0;
  result.utf8_covered = covered;
  result.characters = found;
  result.key_seen = keys != 0;
  return result;
}

// The bits from `from` up to `to`, at most 64.
static inline uint64_t BitsBetween(size_t from, size_t to) {
  uint64_t below_to = to >= kChunk ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
  return below_to & (~uint64_t{0} << from);
}

// The readings of whole lines at once, each chunk read through whatever lines it holds: the
// bytes between two lines start characters in every reading and continue none (see
// ReadLines), so that each reading goes on from one line into the next as if it started
// there.
// `classify(p, n, bits)` puts the masks of the n chunks from p on in bits[0 .. n).
inline constexpr size_t kChunkGroup = 32;

template <bool kKey, class ClassifyChunks>
inline void LinesPass(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines,
                      size_t count, LineRead* reads, size_t* characters, ClassifyChunks classify) {
  if (count == 0) return;
  size_t begin = lines[0].start;
  size_t end = lines[count - 1].start + lines[count - 1].size;
  uint64_t trail_first[kDoubleByteReadings] = {};
  size_t line = 0;
  LineRead read;
  size_t found = 0;
  size_t line_found = 0;  // the characters found before the line under way
  size_t chunks = (end - begin + kChunk - 1) / kChunk;
  // The chunks' masks a group at a time, with the chunk after the group for UTF-8's trails.
  ChunkBits group[kChunkGroup + 1];
  size_t classified = 0, usable = 0, at = 0;
  for (size_t k = 0, c0 = begin; line < count; ++k, c0 += kChunk) {
    if (at == usable) {
      classified = std::min(kChunkGroup + 1, chunks - k);
      classify(bytes + c0, classified, group);
      usable = k + classified == chunks ? classified : classified - 1;
      at = 0;
    }
    const ChunkBits& bits = group[at];
    const ChunkBits next = at + 1 < classified ? group[at + 1] : ChunkBits{};
    ++at;
    uint64_t bad[kDoubleByteReadings];
    uint64_t chosen_taken = 0;
    for (int e = 0; e < kDoubleByteReadings; ++e) {
      uint64_t outside = bits.high & bits.trailing & ~bits.pairs[e] & ~trail_first[e];
      uint64_t taken = ReadPairs(reader.validity[e], bytes + c0, (bits.pairs[e] & ~trail_first[e]) | outside, outside);
      bad[e] = ~(taken << 1 | trail_first[e]) & bits.high & ~taken;
      trail_first[e] = taken >> 63;
      if (e == reader.chosen) chosen_taken = taken;
    }
    uint64_t t1 = bits.trail >> 1 | next.trail << 63;
    uint64_t t2 = bits.trail >> 2 | next.trail << 62;
    uint64_t t3 = bits.trail >> 3 | next.trail << 61;
    uint64_t two = bits.lead2 & t1, three = bits.lead3 & t1 & t2, four = bits.lead4 & t1 & t2 & t3;
    // The chunk's part of each line in it, up to the first line that goes on past it.
    while (line < count && lines[line].start < c0 + kChunk) {
      const LineSpan& span = lines[line];
      size_t line_end = span.start + span.size;
      size_t from = span.start > c0 ? span.start - c0 : 0;
      size_t to = std::min(line_end - c0, kChunk);
      uint64_t part = BitsBetween(from, to);
      for (int e = 0; e < kDoubleByteReadings; ++e) read.invalid[e] += Ones(bad[e] & part);
      read.utf8_covered += Ones(~bits.high & part) + 2 * Ones(two & part) + 3 * Ones(three & part) +
                           4 * Ones(four & part);
      uint64_t odd_offsets = ((c0 - span.start) & 1) != 0 ? kEvenBits : ~kEvenBits;
      read.shifted |= (chosen_taken & odd_offsets & part) != 0;
      if constexpr (kKey) {
        // A pair at the line's last byte would take its trail from the line end.
        uint64_t pair_part = line_end - c0 <= kChunk ? BitsBetween(from, to - 1) : part;
        read.key_seen |= (bits.keys & pair_part) != 0;
        for (uint64_t hits = chosen_taken & bits.keys & part; hits != 0; hits &= hits - 1) {
          characters[found++] = c0 + LowestBit(hits) - span.start;
        }
      }
      if (line_end - c0 > kChunk) break;
      read.characters = found - line_found;
      line_found = found;
      reads[line++] = read;
      read = LineRead{};
    }
  }
}

template <class Lanes>
inline PieceRead PassFor(const PieceReader& reader, const PieceBytes& piece, size_t* characters) {
  return reader.key_lead >= 0 ? Pass<Lanes, true>(reader, piece, characters)
                              : Pass<Lanes, false>(reader, piece, characters);
}

template <class Lanes>
inline void LinesPassFor(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines,
                         size_t count, LineRead* reads, size_t* characters) {
  auto classify = [&reader]<bool kKey>(const unsigned char* p, size_t n, ChunkBits* bits) {
    for (size_t i = 0; i < n; ++i) bits[i] = ClassifyWith<Lanes, kKey>(p + i * kChunk, reader);
  };
  if (reader.key_lead >= 0) {
    LinesPass<true>(reader, bytes, lines, count, reads, characters,
                    [&](const unsigned char* p, size_t n, ChunkBits* bits) { classify.template operator()<true>(p, n, bits); });
  } else {
    LinesPass<false>(reader, bytes, lines, count, reads, characters,
                     [&](const unsigned char* p, size_t n, ChunkBits* bits) { classify.template operator()<false>(p, n, bits); });
  }
}

}  // namespace varno1::kit::piece_pass
