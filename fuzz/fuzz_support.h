// What the fuzz targets share: a private working directory, a host whose reads come in small
// pieces, and a check that stops the fuzzer with a message when a property fails.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temporary_directory.h"
#include "unit/fake_host.h"
#include "unit/whole_run.h"

namespace varno1::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::varno1::fuzz::Fail(#condition, __FILE__, __LINE__))

// A short directory of the target's own for the whole fuzzing run; the tool is only ever
// handed names inside it. Removed when the process ends normally.
inline const testing::TemporaryDirectory& Scratch() {
  static const testing::TemporaryDirectory directory("v1f");
  return directory;
}

// For a target whose runs name their files relative to the working directory: makes the
// scratch directory the working directory. 0 when it could.
inline int EnterScratchDirectory() { return chdir(Scratch().path().c_str()) == 0 ? 0 : 1; }

// The sizes reads come in, chosen by a byte of the input: whole, or small pieces of sizes that
// put boundaries everywhere.
inline size_t PieceSize(uint8_t choice) {
  static constexpr size_t kPieces[] = {0, 1, 2, 3, 5, 8, 61, 509};
  return kPieces[choice % 8];
}

// Reads that return at most `piece` bytes, as the system may: lines, CR LF pairs and 0x1A
// bytes then fall across every buffer boundary.
class PiecewiseHost : public testing::FakeHost {
 public:
  size_t piece = 0;  // 0: whole reads
  host::SysResult ReadFile(int fd, uint8_t* buffer, size_t size) override {
    return FakeHost::ReadFile(fd, buffer, piece == 0 ? size : std::min(size, piece));
  }
};

}  // namespace varno1::fuzz
