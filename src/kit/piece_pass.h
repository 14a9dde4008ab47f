// The pass of piece_reading.h over lanes of any width: `Lanes` gives the vector type and its
// operations (Load, Splat, And, Or, AndNot, Xor, Add, Equal, LessSigned, Mask), each inlined.
// Included by the file of each vector width; the widest is compiled for its own instruction
// set, so this header calls no function that it does not define itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/piece_reading.h"

namespace varno1::kit::piece_pass {

inline constexpr size_t kChunk = 64;
inline constexpr uint64_t kEvenBits = 0x5555555555555555u;

// One chunk's bytes as masks, a bit for each byte.
struct ChunkBits {
  uint64_t high;                          // 0x80 and above
  uint64_t pairs[kDoubleByteReadings];    // a pair in the encoding's ranges starts here
  uint64_t keys;                          // the key's two bytes start here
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

// The masks of the last bytes of a piece, at most 64 from p on, cut to the bytes that are
// there (the pass reads on into the piece's slack).
template <class Lanes, bool kKey>
inline ChunkBits ClassifyLast(const unsigned char* p, size_t size, const PieceReader& c) {
  ChunkBits bits = Classify<Lanes, kKey>(p, c, size);
  uint64_t there = size >= kChunk ? ~uint64_t{0} : (uint64_t{1} << size) - 1;
  uint64_t pair_there = there >> 1;
  bits.high &= there;
  for (uint64_t& pairs : bits.pairs) pairs &= pair_there;
  bits.keys &= pair_there;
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

// One double-byte reading through the chunk at c0; `at` is its next character start.
template <class Lanes>
struct Walk {
  const uint64_t* validity;
  bool noting;   // shifted pairs and key characters
  bool keyed;    // noting, with a key of two bytes
  unsigned key_lead, key_trail;
  size_t at;
  DoubleByteRead read;
  bool done = false;

  bool Valid(unsigned lead, unsigned trail) const {
    unsigned pair = lead << 8 | trail;
    return (validity[pair >> 6] >> (pair & 63) & 1) != 0;
  }

  void NotePairs(uint64_t run, uint64_t keys, size_t c0, size_t offset, size_t* characters, size_t& found) {
    read.shifted |= ((offset + at) & 1) != 0;
    if (!keyed) return;
    for (uint64_t hits = keys & run; hits != 0; hits &= hits - 1) characters[found++] = c0 + LowestBit(hits);
  }

  // The chunk at c0 as the reading enters it: when every character start from there to the
  // chunk's end or the piece's is a pair in the ranges, the reading passes it at once.
  void Enter(const ChunkBits& bits, int e, const unsigned char* bytes, size_t size, size_t c0,
             size_t offset, size_t* characters, size_t& found) {
    size_t rel = at - c0;
    if (!done && rel < 2) {
      uint64_t aligned = kEvenBits << rel;
      uint64_t there = size - c0 >= kChunk ? ~uint64_t{0} : (uint64_t{1} << (size - c0)) - 1;
      if ((aligned & there & ~bits.pairs[e]) == 0) {
        if (noting) NotePairs(aligned & there, bits.keys, c0, offset, characters, found);
        at = c0 + kChunk + rel;
        return;
      }
    }
    Through(bits, e, bytes, size, c0, offset, characters, found);
  }

  // A pair outside the ranges is looked up in the table: a valid one keeps the alignment, and
  // the run of pairs goes on through it.
  void Through(const ChunkBits& bits, int e, const unsigned char* bytes, size_t size, size_t c0,
               size_t offset, size_t* characters, size_t& found) {
    while (!done && at < c0 + kChunk) {
      if (at >= size) {
        done = true;
        read.stop = size;
        return;
      }
      size_t rel = at - c0;
      uint64_t aligned = (kEvenBits << (rel & 1)) & (~uint64_t{0} << rel);
      uint64_t fail = aligned & ~bits.pairs[e];
      size_t f = 0;
      for (; fail != 0; fail &= fail - 1) {
        f = c0 + LowestBit(fail);
        if (f + 1 >= size || bytes[f] < 0x80 || !Valid(bytes[f], bytes[f + 1])) break;
      }
      uint64_t run = fail != 0 ? aligned & ((fail & (~fail + 1)) - 1) : aligned;
      if (run != 0 && noting) NotePairs(run, bits.keys, c0, offset, characters, found);
      if (fail == 0) {
        at = c0 + kChunk + (rel & 1);
        return;
      }
      if (f >= size) {
        at = f;
        continue;
      }
      if (bytes[f] < 0x80) {
        uint64_t later = bits.high & (~uint64_t{0} << (f - c0));
        at = later != 0 ? c0 + LowestBit(later) : c0 + kChunk;
      } else if (f + 1 == size) {
        done = true;
        read.stop = f;
        return;
      } else {
        ++read.invalid;
        at = f + 1;
      }
    }
  }
};

template <class Lanes, bool kKey>
inline PieceRead Pass(const PieceReader& reader, const PieceBytes& piece, size_t* characters) {
  const unsigned char* bytes = piece.bytes;
  size_t size = piece.size;
  PieceRead result;
  Walk<Lanes> walks[kDoubleByteReadings];
  for (int e = 0; e < kDoubleByteReadings; ++e) {
    bool noting = e == reader.chosen;
    walks[e] = Walk<Lanes>{reader.validity[e], noting, noting && kKey, static_cast<unsigned>(reader.key_lead),
                    static_cast<unsigned>(reader.key_trail), piece.start[e], {}, false};
  }
  auto classify = [&](size_t c0) {
    return size - c0 > kChunk ? Classify<Lanes, kKey>(bytes + c0, reader)
                              : ClassifyLast<Lanes, kKey>(bytes + c0, size - c0, reader);
  };
  size_t found = 0;
  size_t covered = 0;
  uint64_t keys = 0;
  ChunkBits bits = size != 0 ? classify(0) : ChunkBits{};
  for (size_t c0 = 0; c0 < size; c0 += kChunk) {
    bool last = size - c0 <= kChunk;
    ChunkBits next = last ? ChunkBits{} : classify(c0 + kChunk);
    for (int e = 0; e < kDoubleByteReadings; ++e) {
      walks[e].Enter(bits, e, bytes, size, c0, piece.offset, characters, found);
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
  for (int e = 0; e < kDoubleByteReadings; ++e) {
    if (!walks[e].done) walks[e].read.stop = size;
    result.double_byte[e] = walks[e].read;
  }
  result.utf8_covered = covered;
  result.characters = found;
  result.key_seen = keys != 0;
  return result;
}

template <class Lanes>
inline PieceRead PassFor(const PieceReader& reader, const PieceBytes& piece, size_t* characters) {
  return reader.key_lead >= 0 ? Pass<Lanes, true>(reader, piece, characters)
                              : Pass<Lanes, false>(reader, piece, characters);
}

}  // namespace varno1::kit::piece_pass
