// The block scanner over in-memory text: the line splitting alone (a key that never occurs),
// a frequent key, short verse lines, and the plain padded-line search for comparison.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "scan/padded_line.h"
#include "scan/scan_engine.h"

namespace varno1 {
namespace {

constexpr char kFrequent[] = "\xb0\xa1";
constexpr char kAbsent[] = "\xf7\xfe";

// Double-byte text with CR LF lines of `min_chars` to `max_chars` characters in which the
// first character is about 3.4 % of all, and a marker line about every 40 lines.
std::string MakeText(size_t bytes, size_t min_chars, size_t max_chars) {
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < bytes) {
    if (rng() % 40 == 0) text += "a ";
    size_t chars = min_chars + rng() % (max_chars - min_chars + 1);
    for (size_t i = 0; i < chars; ++i) {
      bool frequent = rng() % 1000 < 34;
      text += static_cast<char>(frequent ? 0xB0 : 0xB1 + rng() % 60);
      text += static_cast<char>(frequent ? 0xA1 : 0xA1 + rng() % 94);
    }
    text += "\r\n";
  }
  return text;
}

class CountingOutput final : public ScanOutput {
 public:
  size_t bytes = 0;
  void WriteContextLine(std::string_view window, std::string_view tag) override {
    benchmark::DoNotOptimize(window.data());
    bytes += window.size() + tag.size() + 2;
  }
};

void RunEngine(benchmark::State& state, const std::string& text, std::string_view key) {
  constexpr size_t kBlock = 256 * 1024;
  size_t output_bytes = 0;
  for (auto _ : state) {
    CountingOutput output;
    ScanEngine engine(key, {kMaxScannedLine + 71, kMaxScannedLine}, output);
    for (size_t at = 0; at < text.size(); at += kBlock) {
      if (!engine.Feed(std::string_view(text).substr(at, kBlock)).ok()) std::abort();
    }
    if (!engine.Finish().ok()) std::abort();
    output_bytes = output.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["out/in"] = static_cast<double>(output_bytes) / static_cast<double>(text.size());
}

const std::string& ProseText() {
  static const std::string text = MakeText(16 << 20, 10, 200);
  return text;
}
const std::string& VerseText() {
  static const std::string text = MakeText(16 << 20, 5, 8);
  return text;
}

void BM_LinesOnly(benchmark::State& state) { RunEngine(state, ProseText(), kAbsent); }
void BM_FrequentKey(benchmark::State& state) { RunEngine(state, ProseText(), kFrequent); }
void BM_VerseLinesOnly(benchmark::State& state) { RunEngine(state, VerseText(), kAbsent); }
void BM_VerseFrequentKey(benchmark::State& state) { RunEngine(state, VerseText(), kFrequent); }
void BM_OneByteKey(benchmark::State& state) { RunEngine(state, ProseText(), "\xfe"); }

// The padded-line search for every line, as the plain scan does it (lines split by memchr).
void BM_PaddedLineSearch(benchmark::State& state) {
  const std::string& text = ProseText();
  std::string padded;
  size_t found = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < text.size();) {
      size_t cr = text.find('\r', at);
      if (cr == std::string::npos) cr = text.size();
      std::string_view line(text.data() + at, cr - at);
      padded.assign(kMargin, ' ');
      padded.append(line);
      padded.append(kMargin, ' ');
      ForEachWrittenOccurrence(padded, kFrequent, [&](size_t m) { found += m; });
      at = cr + 2;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The classifier alone over a block that stays in the cache, as a just-read buffer does.
void BM_ClassifyBlock(benchmark::State& state) {
  std::string block = ProseText().substr(0, 256 * 1024 + 1);
  size_t chunks = (block.size() - 1) / kChunk;
  std::vector<ChunkMasks> masks(chunks);
  ClassifyChunks classify = ClassifierFor(KeyMode::kLeadingPair);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        classify(block.data(), block.data(), chunks, kAbsent[0], kAbsent[1], masks.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunks * kChunk));
}

// The engine over one block that stays in the cache.
void BM_EngineBlock(benchmark::State& state) {
  std::string block = ProseText().substr(0, 256 * 1024);
  CountingOutput output;
  ScanEngine engine(kAbsent, {kMaxScannedLine + 71, kMaxScannedLine}, output);
  for (auto _ : state) {
    if (!engine.Feed(block).ok()) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.size()));
}

BENCHMARK(BM_ClassifyBlock);
BENCHMARK(BM_EngineBlock);
BENCHMARK(BM_LinesOnly);
BENCHMARK(BM_FrequentKey);
BENCHMARK(BM_VerseLinesOnly);
BENCHMARK(BM_VerseFrequentKey);
BENCHMARK(BM_OneByteKey);
BENCHMARK(BM_PaddedLineSearch);

}  // namespace
}  // namespace varno1
