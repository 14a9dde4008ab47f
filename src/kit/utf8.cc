#include "kit/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace varno1::kit {
namespace {

bool IsTrail(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> ReadUtf8(std::string_view text, size_t& at) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t start = at++;
  if (lead < 0x80) return lead;
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() - start < length) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char trail = static_cast<unsigned char>(text[start + i]);
    if (!IsTrail(trail)) return std::nullopt;
    c = c << 6 | (trail & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at = start + length;
  return c;
}

}  // namespace varno1::kit

namespace varno1::kit {
namespace {

// For each first byte: the sequence's length (0: none starts with it) and the range of its
// second byte; a byte below 0x80 is a sequence of one, whatever follows.
struct FirstByte {
  uint8_t length;
  uint8_t second_low;
  uint8_t second_high;
};

constexpr std::array<FirstByte, 256> MakeFirstBytes() {
  std::array<FirstByte, 256> table{};
  for (int b = 0; b < 256; ++b) {
    FirstByte entry{0, 1, 0};
    if (b < 0x80) entry = {1, 0, 255};
    else if (b >= 0xC2 && b <= 0xDF) entry = {2, 0x80, 0xBF};
    else if (b == 0xE0) entry = {3, 0xA0, 0xBF};
    else if (b == 0xED) entry = {3, 0x80, 0x9F};
    else if (b >= 0xE1 && b <= 0xEF) entry = {3, 0x80, 0xBF};
    else if (b == 0xF0) entry = {4, 0x90, 0xBF};
    else if (b == 0xF4) entry = {4, 0x80, 0x8F};
    else if (b >= 0xF1 && b <= 0xF3) entry = {4, 0x80, 0xBF};
    table[b] = entry;
  }
  return table;
}

constexpr std::array<FirstByte, 256> kFirstBytes = MakeFirstBytes();

inline size_t CoveredAt(const unsigned char* p) {
  const FirstByte& first = kFirstBytes[p[0]];
  bool second = static_cast<unsigned>(p[1] - first.second_low) <=
                static_cast<unsigned>(first.second_high - first.second_low);
  bool third = first.length < 3 || (p[2] & 0xC0) == 0x80;
  bool fourth = first.length < 4 || (p[3] & 0xC0) == 0x80;
  return (first.length == 1 || (second && third && fourth)) ? first.length : 0;
}

}  // namespace

size_t Utf8CoveredBytes(const unsigned char* p, size_t count, size_t available) {
  size_t covered = 0;
  size_t i = 0;
  for (; i < count && i + 4 <= available; ++i) covered += CoveredAt(p + i);
  for (; i < count; ++i) {
    unsigned char near[4] = {0, 0, 0, 0};
    std::memcpy(near, p + i, available - i);
    size_t length = CoveredAt(near);
    if (i + length <= available) covered += length;
  }
  return covered;
}

}  // namespace varno1::kit
