// The line reader over arbitrary file bytes (0x1A, NUL, CR and LF runs, long lines), read in
// pieces of every size: the lines must be those of the plain model, hold no NUL and no CR that
// ends a line, and the block reader must hand out exactly the bytes before the first 0x1A.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "model/concordance_model.h"
#include "runtime/errors.h"
#include "runtime/runtime.h"

namespace varno1::fuzz {
namespace {

constexpr int kChannel = 1;

void CheckLine(const std::string& line) {
  FUZZ_CHECK(line.size() <= model::kLongestReadLine);
  FUZZ_CHECK(line.find('\0') == std::string::npos);
  // A CR stays in a line only right after a LF.
  for (size_t at = line.find('\r'); at != std::string::npos; at = line.find('\r', at + 1)) {
    FUZZ_CHECK(at > 0 && line[at - 1] == '\n');
  }
}

void ReadLines(const std::string& file, size_t piece) {
  model::Lines expected = model::SplitLines(model::FileData(file));
  PiecewiseHost host;
  host.piece = piece;
  Runtime runtime(host);
  std::vector<std::string> lines;
  std::optional<testing::RunEnded> ended = testing::EndOf([&] {
    runtime.channels.OpenForReading(Scratch().Path("IN"), kChannel);
    while (!runtime.channels.Reader(kChannel).AtEndOfFile()) {
      lines.push_back(runtime.channels.Reader(kChannel).ReadLine());
      CheckLine(lines.back());
    }
    FUZZ_CHECK(!expected.too_long);
  });
  if (ended) FUZZ_CHECK(expected.too_long && ended->exit_code == kIllegalFunctionCall);
  FUZZ_CHECK(lines == expected.lines);
}

void ReadBlocks(const std::string& file, size_t piece) {
  PiecewiseHost host;
  host.piece = piece;
  Runtime runtime(host);
  runtime.channels.OpenForReading(Scratch().Path("IN"), kChannel);
  std::string bytes;
  for (std::string_view block; !(block = runtime.channels.Reader(kChannel).ReadBlock()).empty();) bytes += block;
  FUZZ_CHECK(bytes == model::FileData(file));
  FUZZ_CHECK(runtime.channels.Reader(kChannel).AtEndOfFile());
}

}  // namespace
}  // namespace varno1::fuzz

// The first byte chooses the size of the pieces reads come in; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t piece = varno1::fuzz::PieceSize(data[0]);
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  varno1::fuzz::Scratch().Write("IN", file);
  varno1::fuzz::ReadLines(file, piece);
  varno1::fuzz::ReadBlocks(file, piece);
  return 0;
}
