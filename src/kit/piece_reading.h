// The three readings of a piece of a line, or of whole lines that follow one another, in one
// pass, sixty-four bytes at a time: GBK and Big5 from a character start, as
// double_byte_reading.h reads them, and UTF-8, as Utf8CoveredBytes counts it. Each 64 bytes
// are classified at once into bit masks (the pairs known valid without the table, the bytes
// from 0x80 up, the key's pairs, UTF-8's leads and trails); the pairs each reading takes then
// follow from the masks a chunk at a time, and the table is looked up only for a pair that
// a reading takes and the masks leave in doubt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/double_byte_reading.h"

namespace varno1::kit {

// Lead and trail ranges whose every pair the encoding reads as a character. An unused range
// has low 1 and high 0.
struct PairRanges {
  static constexpr int kLeadRanges = 3;
  static constexpr int kTrailRanges = 2;
  unsigned char lead_low[kLeadRanges];
  unsigned char lead_high[kLeadRanges];
  unsigned char trail_low[kTrailRanges];
  unsigned char trail_high[kTrailRanges];
};

// The ranges that take the most pairs without the table.
PairRanges WidestPairRanges(const PairValidity& validity);

// The double-byte readings: GBK, then Big5.
inline constexpr int kDoubleByteReadings = 2;

// The bytes after a piece that the pass may read (their values do not matter).
inline constexpr size_t kPieceSlack = 64;

// What stays the same from piece to piece, made by MakePieceReader.
struct PieceReader {
  static constexpr size_t kRowWidth = 32;
  enum Row : size_t {
    kLeadRows = 0,                                                           // add, limit
    kTrailRows = kLeadRows + 2 * kDoubleByteReadings * PairRanges::kLeadRanges,
    kTrailingRows = kTrailRows + 2 * kDoubleByteReadings * PairRanges::kTrailRanges,  // add, limit
    kKeyRows = kTrailingRows + 2,                                                     // lead, trail
    kRows = kKeyRows + 2
  };
  const uint64_t* validity[kDoubleByteReadings];  // PairValidity::bits() of each encoding
  int chosen;         // the encoding whose shifted pairs and key characters are noted
  int key_lead = -1;  // a key of two bytes; -1 for none
  int key_trail = -1;
  // Every trail is above CR, LF and NUL: the line ends and the NULs between lines start a
  // character in both encodings and continue none, nor does any of them continue UTF-8.
  bool lines_read_together = false;
  // The comparisons' bytes, each repeated across a row as wide as the widest lanes.
  alignas(kRowWidth) unsigned char rows[kRows][kRowWidth];
  // For the lanes that look bytes up in a table of 128: for each lead from 0x80 on, the
  // longest run of trails below 0x80 and the two longest from 0x80 up that all make a
  // character with it, as their first trail and how many there are.
  enum Run : size_t { kLowFirst, kLowCount, kHighFirst, kHighCount, kNextFirst, kNextCount, kRuns };
  alignas(64) unsigned char trail_runs[kDoubleByteReadings][kRuns][128];
};

// `key`: the two bytes of a key, or empty.
PieceReader MakePieceReader(const PairValidity (&validity)[kDoubleByteReadings], int chosen,
                            const unsigned char* key);

struct DoubleByteRead {
  size_t invalid = 0;
  size_t stop = 0;       // the end, or the last byte when it is 0x80 or above (the caller joins it with the next piece)
  bool shifted = false;  // the chosen encoding only: a pair at an odd offset in the line
};

struct PieceRead {
  DoubleByteRead double_byte[kDoubleByteReadings];
  size_t utf8_covered = 0;  // of the positions before `utf8_count`
  size_t characters = 0;    // the chosen encoding's pairs equal to the key
  bool key_seen = false;    // the key's two bytes stand somewhere in the piece
};

struct PieceBytes {
  const unsigned char* bytes;  // followed by kPieceSlack bytes that may be read
  size_t size;
  size_t start[kDoubleByteReadings];  // where each double-byte reading starts: 0 or 1
  size_t offset;                      // the piece's offset in its line
  size_t utf8_count;                  // at most size; positions from there on are not counted
};

// Reads a piece; the offsets of the characters equal to the key go to `characters` (offsets
// in the piece, increasing), which has room for size / 2 + 1.
PieceRead ReadPiece(const PieceReader& reader, const PieceBytes& piece, size_t* characters);

// Whole lines of a text that lie one after another in a block.
struct LineSpan {
  size_t start;  // from the bytes given to ReadLines
  size_t size;   // at least 1
};

struct LineRead {
  size_t invalid[kDoubleByteReadings] = {};  // a last byte from 0x80 up among them
  size_t utf8_covered = 0;
  bool shifted = false;   // the chosen encoding only
  bool key_seen = false;
  size_t characters = 0;  // the chosen encoding's pairs equal to the key, after those of the lines before
};

// Reads `count` lines at once, each as ReadPiece reads it as a whole line. Only where the
// reader's `lines_read_together`: between two lines and right after the last stand only line
// ends and NUL bytes, and kPieceSlack bytes after the last line may be read. The offsets of
// the characters equal to the key, each in its line, go to `characters`, which has room for
// the lines' bytes / 2 + 1.
void ReadLines(const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines, size_t count,
               LineRead* reads, size_t* characters);

// The pass in the widest vectors of the processor, in AVX2's (where it has them), or in
// sixteen-byte lanes as every processor reads it; all give the same.
enum class PieceIsa { kPortable, kAvx2, kWidest };
PieceRead ReadPieceWith(PieceIsa isa, const PieceReader& reader, const PieceBytes& piece,
                        size_t* characters);
void ReadLinesWith(PieceIsa isa, const PieceReader& reader, const unsigned char* bytes, const LineSpan* lines,
                   size_t count, LineRead* reads, size_t* characters);

}  // namespace varno1::kit
