// Writes a seeded corpus of double-byte text to standard output: CR LF lines of 20 to 400
// bytes with a few long ones, Zipf-distributed characters from the two-byte range, a marker
// line ("a", a blank, a four-byte tag, a title) about every 40 lines. With --verse the lines
// are short, as in verse: 5 or 7 characters and a punctuation mark.
//
//   varno1_corpus BYTES [--verse] [--seed N]
//
// Prints the codes of the most frequent character and of one that never occurs, and the
// former's share of all characters, on standard error.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCharacters = 6000;
constexpr double kZipfExponent = 0.77;  // the first character is a few percent of all

// Character of rank r: codes from 0xB0A1 on, 94 low bytes per high byte.
uint16_t CodeOf(int rank) {
  return static_cast<uint16_t>(((0xB0 + rank / 94) << 8) | (0xA1 + rank % 94));
}

class ZipfCharacters {
 public:
  ZipfCharacters() : cumulative_(kCharacters) {
    double sum = 0;
    for (int k = 0; k < kCharacters; ++k) {
      sum += 1.0 / std::pow(k + 1, kZipfExponent);
      cumulative_[k] = sum;
    }
    for (double& c : cumulative_) c /= sum;
  }
  int Draw(std::mt19937_64& rng) {
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    size_t lo = 0, hi = cumulative_.size() - 1;
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (cumulative_[mid] < u)
        lo = mid + 1;
      else
        hi = mid;
    }
    return static_cast<int>(lo);
  }
  double Share(int rank) const {
    return rank == 0 ? cumulative_[0] : cumulative_[rank] - cumulative_[rank - 1];
  }

 private:
  std::vector<double> cumulative_;
};

void PutCharacter(std::string& out, uint16_t code) {
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s BYTES [--verse] [--seed N]\n", argv[0]);
    return 2;
  }
  uint64_t target = std::strtoull(argv[1], nullptr, 10);
  bool verse = false;
  uint64_t seed = 1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verse") == 0) verse = true;
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
  }
  std::mt19937_64 rng(seed);
  ZipfCharacters zipf;
  std::string block;
  uint64_t written = 0;
  uint64_t line_number = 0;
  while (written < target) {
    block.clear();
    while (block.size() < (1 << 20)) {
      ++line_number;
      if (rng() % 40 == 0) {
        block += "a ";
        PutCharacter(block, CodeOf(zipf.Draw(rng)));
        PutCharacter(block, CodeOf(zipf.Draw(rng)));
        for (int i = 0; i < 6; ++i) PutCharacter(block, CodeOf(zipf.Draw(rng)));
      } else {
        size_t characters;
        if (verse) {
          characters = rng() % 2 == 0 ? 5 : 7;
        } else if (rng() % 500 == 0) {
          characters = 1000 + rng() % 8000;  // a few long lines
        } else {
          characters = 10 + rng() % 191;  // 20 to 400 bytes
        }
        for (size_t i = 0; i < characters; ++i) PutCharacter(block, CodeOf(zipf.Draw(rng)));
        if (verse) PutCharacter(block, line_number % 2 ? 0xA3AC : 0xA1A3);  // comma, full stop
      }
      block += "\r\n";
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), target - written));
    std::fwrite(block.data(), 1, n, stdout);
    written += n;
  }
  std::fprintf(stderr, "frequent %04X %.2f%% rare %04X\n", CodeOf(0), 100 * zipf.Share(0), 0xF7FE);
}
