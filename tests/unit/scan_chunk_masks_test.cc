// The vector classifier against the byte-by-byte one, on random text rich in the bytes that
// matter: both must list the same chunks with the same masks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scan/chunk_masks.h"

namespace varno1 {
namespace {

bool operator==(const ChunkMasks& a, const ChunkMasks& b) {
  return a.chunk == b.chunk && a.line_ends == b.line_ends && a.keys == b.keys &&
         a.special == b.special && a.markers == b.markers;
}

class Classifiers : public ::testing::TestWithParam<Isa> {};

TEST_P(Classifiers, AgreeWithThePortableOne) {
  std::mt19937 rng(64);
  const std::string bytes = std::string("\r\n\0aXY\xb5\xc4 .", 11);
  for (KeyMode mode : {KeyMode::kOneByte, KeyMode::kLeadingPair, KeyMode::kLineByLine}) {
    for (int round = 0; round < 50; ++round) {
      size_t chunks = 1 + rng() % 64;
      std::string text(chunks * kChunk + 1, '.');
      size_t density = 1 + rng() % 40;  // from dense to sparse
      for (char& c : text) {
        if (rng() % density == 0) c = bytes[rng() % bytes.size()];
      }
      std::vector<ChunkMasks> fast(chunks), plain(chunks);
      size_t fast_listed =
          ClassifierFor(mode, GetParam())(text.data(), text.data(), chunks, 'X', 'Y', fast.data());
      size_t plain_listed = ClassifierFor(mode, Isa::kPortable)(text.data(), text.data(), chunks,
                                                                'X', 'Y', plain.data());
      ASSERT_EQ(fast_listed, plain_listed);
      for (size_t i = 0; i < plain_listed; ++i) ASSERT_TRUE(fast[i] == plain[i]) << "chunk " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Isas, Classifiers, ::testing::Values(Isa::kSse2, Isa::kAvx2),
                         [](const auto& info) { return info.param == Isa::kSse2 ? "Sse2" : "Avx2"; });

}  // namespace
}  // namespace varno1
