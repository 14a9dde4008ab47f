// Writes a seeded corpus of double-byte text to standard output: CR LF lines of 20 to 400
// bytes with a few long ones, Zipf-distributed characters from the two-byte range, a marker
// line ("a", a blank, a four-byte tag, a title) about every 40 lines. With --verse the lines
// are short, as in verse: 5 or 7 characters and a punctuation mark.
//
//   varno1_corpus BYTES [--verse] [--seed N]
//
// Prints the codes of the most frequent character and of a rare one that occurs (the one
// below, some hundreds of times in 512 MB), and the former's share of all characters, on
// standard error; then, on a line of its own, keys by how
// often they occur, each with its count of occurrences (at character positions): one absent,
// one that stands in for every 400,000th character drawn (outside the Zipf range, so some
// hundreds of times in 512 MB), the characters whose counts come nearest to 10^5 and 10^6, and
// the most frequent one.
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
// A character outside the Zipf range takes the place of every kSparseEvery-th one drawn.
constexpr uint16_t kSparse = 0xF7A1;
constexpr uint64_t kSparseEvery = 400000;
constexpr uint16_t kAbsent = 0xF7FE;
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

// Draws characters and counts those that reach the text.
class CountedDraws {
 public:
  uint16_t Draw(ZipfCharacters& zipf, std::mt19937_64& rng) {
    int rank = zipf.Draw(rng);  // drawn in any case, so that the rest of the text stays put
    if (++drawn_ % kSparseEvery == 0) {
      ++sparse_;
      return kSparse;
    }
    ++counts_[static_cast<size_t>(rank)];
    return CodeOf(rank);
  }
  void Uncount(uint16_t code) {
    if (code == kSparse) {
      --sparse_;
    } else {
      for (int rank = 0; rank < kCharacters; ++rank) {
        if (CodeOf(rank) == code) --counts_[static_cast<size_t>(rank)];
      }
    }
  }
  // The rank whose count comes nearest to `count`.
  int Nearest(uint64_t count) const {
    int best = 0;
    for (int rank = 1; rank < kCharacters; ++rank) {
      if (Distance(counts_[static_cast<size_t>(rank)], count) <
          Distance(counts_[static_cast<size_t>(best)], count)) {
        best = rank;
      }
    }
    return best;
  }
  uint64_t count(int rank) const { return counts_[static_cast<size_t>(rank)]; }
  uint64_t sparse() const { return sparse_; }

 private:
  static uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }
  std::vector<uint64_t> counts_ = std::vector<uint64_t>(kCharacters);
  uint64_t drawn_ = 0;
  uint64_t sparse_ = 0;
};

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
  CountedDraws draws;
  std::string block;
  uint64_t written = 0;
  uint64_t line_number = 0;
  while (written < target) {
    block.clear();
    while (block.size() < (1 << 20)) {
      ++line_number;
      if (rng() % 40 == 0) {
        block += "a ";
        PutCharacter(block, draws.Draw(zipf, rng));
        PutCharacter(block, draws.Draw(zipf, rng));
        for (int i = 0; i < 6; ++i) PutCharacter(block, draws.Draw(zipf, rng));
      } else {
        size_t characters;
        if (verse) {
          characters = rng() % 2 == 0 ? 5 : 7;
        } else if (rng() % 500 == 0) {
          characters = 1000 + rng() % 8000;  // a few long lines
        } else {
          characters = 10 + rng() % 191;  // 20 to 400 bytes
        }
        for (size_t i = 0; i < characters; ++i) PutCharacter(block, draws.Draw(zipf, rng));
        if (verse) PutCharacter(block, line_number % 2 ? 0xA3AC : 0xA1A3);  // comma, full stop
      }
      block += "\r\n";
    }
    size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), target - written));
    // The characters cut off at the end are not in the text.
    for (size_t at = n - n % 2; at + 1 < block.size(); at += 2) {
      if (static_cast<uint8_t>(block[at]) >= 0xB0) {
        draws.Uncount(static_cast<uint16_t>(static_cast<uint8_t>(block[at]) << 8 |
                                            static_cast<uint8_t>(block[at + 1])));
      }
    }
    std::fwrite(block.data(), 1, n, stdout);
    written += n;
  }
  std::fprintf(stderr, "frequent %04X %.2f%% rare %04X\n", CodeOf(0), 100 * zipf.Share(0), kSparse);
  int e5 = draws.Nearest(100000);
  int e6 = draws.Nearest(1000000);
  std::fprintf(stderr, "hits absent %04X 0 sparse %04X %llu e5 %04X %llu e6 %04X %llu frequent %04X %llu\n",
               kAbsent, kSparse, static_cast<unsigned long long>(draws.sparse()), CodeOf(e5),
               static_cast<unsigned long long>(draws.count(e5)), CodeOf(e6),
               static_cast<unsigned long long>(draws.count(e6)), CodeOf(0),
               static_cast<unsigned long long>(draws.count(0)));
}
