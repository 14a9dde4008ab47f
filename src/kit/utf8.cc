/*
 * Encodes scalars as UTF-8, decodes them one at a time, and counts in bulk the bytes that valid
 * sequences cover. The bulk count tests every position as a possible start, sixteen at once, and
 * adds up the lengths found. It applies the validity rules of ReadUtf8 in another form, so a
 * change to one of them has to be made in both.
 */
#include "kit/utf8.h"

#include "kit/byte_lanes.h"

#include <algorithm>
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
    // U+00E9 becomes C3 A9: its top bits, E9 >> 6, are 3, and its low six bits are 29.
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
  // The position moves on by one before any check, so every failing return below leaves it just
  // past the lead byte.
  size_t start = at++;
  if (lead < 0x80) return lead;
  // C0 and C1 could only begin overlong forms, and F5 and up would pass U+10FFFF, so they get 0
  // just as a stray trail byte does.
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || text.size() - start < length) return std::nullopt;
  // The shift leaves exactly the lead's payload bits: 1F for two bytes, 0F for three, 07 for four.
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    unsigned char trail = static_cast<unsigned char>(text[start + i]);
    if (!IsTrail(trail)) return std::nullopt;
    c = c << 6 | (trail & 0x3F);
  }
  // Indexed by length, the smallest value that needs that many bytes. E0 80 80 decodes to 0, which
  // is below 0x800, and is refused as overlong.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at = start + length;
  return c;
}

}  // namespace varno1::kit

namespace varno1::kit {
namespace {

// Sixteen positions at once: at each, the length of the valid sequence that starts there, or
// 0. Reads 19 bytes from `p`.
inline ByteLanes CoveredAt(const unsigned char* p) {
  ByteLanes first = LoadLanes(p), second = LoadLanes(p + 1);
  ByteLanes third = LoadLanes(p + 2), fourth = LoadLanes(p + 3);
  const ByteLanes zero = {};
  auto at = [&](unsigned char byte) { return zero + byte; };
  ByteLanes ascii = Lanes(first < at(0x80));
  // The second byte's range: 80..BF, but A0..BF after E0, 80..9F after ED, 90..BF after F0,
  // 80..8F after F4.
  ByteLanes low = at(0x80) | (Lanes(first == at(0xE0)) & 0x20) | (Lanes(first == at(0xF0)) & 0x10);
  // BF xor 20 is 9F, the limit that keeps surrogates out after ED; BF xor 30 is 8F, the limit that
  // keeps values within U+10FFFF after F4.
  ByteLanes high = at(0xBF) ^ ((Lanes(first == at(0xED)) & 0x20) | (Lanes(first == at(0xF4)) & 0x30));
  ByteLanes fits = Lanes(second >= low) & Lanes(second <= high);
  ByteLanes third_trails = Lanes((third & 0xC0) == at(0x80));
  ByteLanes fourth_trails = Lanes((fourth & 0xC0) == at(0x80));
  ByteLanes two = Lanes(first >= at(0xC2)) & Lanes(first <= at(0xDF)) & fits;
  ByteLanes three = Lanes(first >= at(0xE0)) & Lanes(first <= at(0xEF)) & fits & third_trails;
  ByteLanes four = Lanes(first >= at(0xF0)) & Lanes(first <= at(0xF4)) & fits & third_trails & fourth_trails;
  // The lead ranges do not overlap, so at most one mask is set in a lane and the OR yields a
  // single length or 0.
  return (ascii & 1) | (two & 2) | (three & 3) | (four & 4);
}

}  // namespace

size_t Utf8CoveredBytes(const unsigned char* p, size_t count, size_t available) {
  constexpr size_t kReach = kLanes + 3;
  size_t covered = 0;
  size_t i = 0;
  // The first condition keeps uncounted positions out of the sum; the second keeps the three bytes
  // read past the last lane inside the readable range.
  for (; i + kLanes <= count && i + kReach <= available; i += kLanes) covered += SumLanes(CoveredAt(p + i));
  // The last positions from a copy padded with NUL bytes, which continue no sequence; only
  // the positions before `count` are counted.
  while (i < count) {
    // This can run twice: with count and available both 17 the loop above takes nothing, and this
    // one takes 16 positions, then 1. It needs count to be no larger than available, or the
    // subtraction below can wrap.
    unsigned char near[kLanes + kReach] = {};
    std::memcpy(near, p + i, std::min(available - i, sizeof near));
    size_t lanes = std::min(kLanes, count - i);
    ByteLanes lengths = CoveredAt(near);
    // A sequence that starts before count keeps its full length even where it ends after count;
    // only the starts from count on are dropped.
    for (size_t k = lanes; k < kLanes; ++k) lengths[k] = 0;
    covered += SumLanes(lengths);
    i += lanes;
  }
  return covered;
}

}  // namespace varno1::kit
