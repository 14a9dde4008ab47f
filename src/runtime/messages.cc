/*
 * Turns message numbers into fixed texts by a binary search of a table checked at compile time.
 * Numbered errors lie at 0x1000 plus their number, below the break code and the 0x9000 codes, so
 * one sorted table serves them all. A number without an entry gets the text of error 255.
 */
#include "runtime/messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace varno1 {
namespace {

struct Entry {
  uint16_t number;
  std::string_view text;
};

constexpr uint16_t E(int error) { return ErrorMessageNumber(error); }

// Sorted by number.
constexpr std::array kCatalogue{
    Entry{E(5), "Illegal function call"},
    Entry{E(6), "Overflow"},
    Entry{E(7), "Out of memory"},
    Entry{E(11), "Division by zero"},
    Entry{E(13), "Type mismatch"},
    Entry{E(14), "Out of string space"},
    Entry{E(24), "Device timeout"},
    Entry{E(25), "Device fault"},
    Entry{E(27), "Out of paper"},
    Entry{E(52), "Bad file name or number"},
    Entry{E(53), "File not found"},
    Entry{E(54), "Bad file mode"},
    Entry{E(55), "File already open"},
    Entry{E(57), "Device I/O error"},
    Entry{E(61), "Disk full"},
    Entry{E(62), "Input past end of file"},
    Entry{E(64), "Bad file name"},
    Entry{E(67), "Too many files"},
    Entry{E(68), "Device unavailable"},
    Entry{E(70), "Permission denied"},
    Entry{E(71), "Disk not ready"},
    Entry{E(72), "Disk-media error"},
    Entry{E(75), "Path/File access error"},
    Entry{E(76), "Path not found"},
    Entry{E(255), "Unprintable error"},
    Entry{kBreakCode, "*Break*"},
    Entry{kStringSpaceCorrupt, "String space corrupt"},
    Entry{kOutOfStackSpace, "Out of stack space"},
    Entry{kRequiresNewerSystem, "Requires DOS 2.10 or later"},
    Entry{kStartupOutOfMemory, "Out of memory"},
    Entry{kMemoryArenaError, "DOS memory-arena error"},
    Entry{kFarHeapCorrupt, "Far heap corrupt"},
};

// The binary search depends on this order, so a misplaced entry stops the build. Equal neighbours
// pass the check; the search would find the first of them.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const Entry& a, const Entry& b) { return a.number < b.number; }));

}  // namespace

std::string_view LookUpMessage(uint16_t message_number) {
  auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), message_number,
                             [](const Entry& e, uint16_t n) { return e.number < n; });
  // The search stops at the first entry not below the number, which may be another one: 0x1008
  // lands on 0x100B.
  if (it != kCatalogue.end() && it->number == message_number) return it->text;
  // The entry for 255 ends this recursion after one step; without it the call would repeat
  // endlessly.
  return LookUpMessage(ErrorMessageNumber(255));
}

}  // namespace varno1
