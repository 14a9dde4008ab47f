// The block scanner must give the plain model's context lines for any text, any key of up to
// four bytes and any block size. Input: key length (low 3 bits of byte 0, up to 4), block
// size (byte 1, 1..256), the key, then the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scan/scan_engine.h"
#include "model/concordance_model.h"

namespace {

class Collect final : public varno1::ScanOutput {
 public:
  std::vector<std::string> lines;
  void WriteContextLine(std::string_view window, std::string_view tag) override {
    lines.push_back(std::string(window) + std::string(tag));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 30000) return 0;
  size_t key_size = std::min<size_t>(data[0] & 7, 4);
  size_t block = data[1] + 1;
  if (size < 2 + key_size) return 0;
  std::string_view key(reinterpret_cast<const char*>(data) + 2, key_size);
  std::string_view text(reinterpret_cast<const char*>(data) + 2 + key_size, size - 2 - key_size);
  Collect output;
  varno1::ScanEngine engine(key, {varno1::kMaxLineLength, varno1::kMaxScannedLine}, output);
  // The texts stay far below the limits of a line.
  for (size_t at = 0; at < text.size(); at += block) {
    if (!engine.Feed(text.substr(at, block)).ok()) std::abort();
  }
  if (!engine.Finish().ok()) std::abort();
  if (output.lines != varno1::model::Concordance(text, key)) std::abort();
  return 0;
}
