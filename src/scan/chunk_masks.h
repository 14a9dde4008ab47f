// The block pass's first half: each 64 bytes of text classified at once, with the widest
// vector instructions the processor has, into bit masks of the bytes the second half must look
// at. A bit stands for the byte at that offset in the chunk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varno1 {

// How the key is searched: by its first byte or its first two bytes in the block pass, or
// line by line on the padded line (keys that can meet a CR, a NUL or the margin).
enum class KeyMode { kOneByte, kLeadingPair, kLineByLine };

struct ChunkMasks {
  size_t chunk;        // which chunk of the classified run
  uint64_t line_ends;  // CR that ends a line whatever came before
  uint64_t keys;       // where the key's first one or two bytes start
  uint64_t special;    // NUL, and CR that may be line content (LF just before, or unknown)
  uint64_t markers;    // "a" right after a CR or a CR LF: may start a marker line
};

inline constexpr size_t kChunk = 64;

// Classifies `chunks` chunks from p on, reading p[0 .. chunks * 64] (one byte past the last
// chunk, for the second key byte) and the byte before each chunk from `begin` on. Only chunks with
// a bit set are listed, in order; returns how many.
using ClassifyChunks = size_t (*)(const char* begin, const char* p, size_t chunks, char first,
                                  char second, ChunkMasks* out);

// The instruction sets a classifier is written for; the widest one the processor runs is the
// default, and every one must agree with the portable one.
enum class Isa { kPortable, kSse2, kAvx2 };

ClassifyChunks ClassifierFor(KeyMode mode, Isa isa = Isa::kAvx2);

}  // namespace varno1
