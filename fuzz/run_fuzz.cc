// A whole run through the library: any input file, any output file already there, a key given
// as its code or typed, and reads in pieces of any size. The output file must hold exactly
// what the plain model of the scan appends (so the number of context lines equals an
// independent count of the aligned occurrences), every new line at most 80 bytes plus CR LF
// with the key from byte 37 on, the old bytes kept (appending never shortens the file), an
// empty input deleted, and nothing left open.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "model/concordance_model.h"
#include "tool/varno1.h"
#include "runtime/errors.h"
#include "unit/faulty_host.h"

namespace varno1::fuzz {
namespace {

struct Scenario {
  bool typed_key = false;
  std::string key;
  bool output_exists = false;
  std::string old_output;
  size_t piece = 0;
  std::string input;
};

// A typed key holds no quote, comma or blank, so that it is its own text item.
std::string TypableKey(std::string key) {
  for (char& c : key) {
    if (c <= ' ' || c > '~' || c == '"' || c == ',') c = 'x';
  }
  return key;
}

Scenario ReadScenario(FuzzedDataProvider& data) {
  Scenario s;
  s.typed_key = data.ConsumeBool();
  s.output_exists = data.ConsumeBool();
  s.piece = PieceSize(data.ConsumeIntegral<uint8_t>());
  if (s.typed_key) {
    s.key = TypableKey(data.ConsumeRandomLengthString(8));
  } else {
    s.key = data.ConsumeBytesAsString(2);
    s.key.resize(2, 'x');
  }
  if (s.output_exists) s.old_output = data.ConsumeRandomLengthString(300);
  s.input = data.ConsumeRemainingBytesAsString();
  return s;
}

std::string CommandTail(const Scenario& s) {
  std::string tail = "IN.TXT OUT.TXT";
  if (!s.typed_key) {
    char code[6];
    std::snprintf(code, sizeof code, " %02X%02X", static_cast<uint8_t>(s.key[0]), static_cast<uint8_t>(s.key[1]));
    tail += code;
  }
  return tail;
}

// A line may itself hold CR LF (a LF CR pair is line content), so the lines are checked as
// the model cut them; the output file is then compared with them byte for byte.
void CheckContextLines(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.size() <= 80);
    FUZZ_CHECK(line.size() >= 36 + std::min<size_t>(key.size(), 2));
    size_t shown = std::min(key.size(), line.size() - 36);
    FUZZ_CHECK(line.compare(36, shown, key, 0, shown) == 0);
  }
}

void Run(const Scenario& s) {
  unlink("IN.TXT");
  unlink("OUT.TXT");
  Scratch().Write("IN.TXT", s.input);
  if (s.output_exists) Scratch().Write("OUT.TXT", s.old_output);

  testing::FakeHost fake;
  class Host : public testing::FaultyHost {
   public:
    using FaultyHost::FaultyHost;
    size_t piece = 0;
    host::SysResult ReadFile(int fd, uint8_t* buffer, size_t size) override {
      return FaultyHost::ReadFile(fd, buffer, piece == 0 ? size : std::min(size, piece));
    }
  } host{fake};
  host.piece = s.piece;
  if (s.typed_key) fake.stdin_bytes = s.key + "\r";
  int exit_code = testing::RunWholeTool(host, fake, CommandTail(s));
  FUZZ_CHECK(host.open_descriptors().empty());

  if (s.input.empty()) {
    FUZZ_CHECK(exit_code == 0 && !Scratch().Exists("IN.TXT"));
    FUZZ_CHECK(Scratch().Exists("OUT.TXT") == s.output_exists && Scratch().Read("OUT.TXT") == s.old_output);
    return;
  }
  model::Lines lines = model::SplitLines(model::FileData(s.input), model::kLongestScannedLine);
  FUZZ_CHECK(exit_code == (lines.too_long ? kIllegalFunctionCall : 0));
  std::vector<std::string> context = model::ContextLines(lines.lines, s.key);
  CheckContextLines(context, s.key);
  std::string output = Scratch().Read("OUT.TXT");
  FUZZ_CHECK(output.size() >= s.old_output.size());
  FUZZ_CHECK(output == model::Appended(s.old_output, model::Joined(context)));
}

}  // namespace
}  // namespace varno1::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) { return varno1::fuzz::EnterScratchDirectory(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  varno1::fuzz::Run(varno1::fuzz::ReadScenario(data));
  return 0;
}
