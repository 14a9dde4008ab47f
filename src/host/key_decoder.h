// Turns the bytes a terminal sends into keys: single bytes stay bytes, the escape sequences of
// the usual terminals become the named keys of `Key`, and an Esc that no further byte follows
// within a short delay is the Esc key itself.
#pragma once

#include <functional>

#include "host/host.h"

namespace varno1::host {

// How long the rest of an escape sequence may take to arrive.
inline constexpr int kEscapeDelayMs = 50;

// One byte within timeout_ms (negative: no limit): 0..255, kKeyNone when the time passed,
// kKeyGone when the terminal is gone.
using ByteReader = std::function<int(int timeout_ms)>;

class KeyDecoder {
 public:
  // The next key: a byte, a named key, or what the reader said instead of a first byte.
  int Next(const ByteReader& read, int timeout_ms);
  // Forgets a byte read ahead, with the keys typed ahead.
  void Reset() { pending_ = -1; }

 private:
  int ReadByte(const ByteReader& read, int timeout_ms);
  int DecodeEscape(const ByteReader& read);
  int DecodeControlSequence(const ByteReader& read);
  int DecodeSingleShift(const ByteReader& read);

  int pending_ = -1;  // a byte that followed an Esc and begins the next key
};

}  // namespace varno1::host
