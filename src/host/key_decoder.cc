#include "host/key_decoder.h"

#include <string>

#include "host/control_bytes.h"

namespace varno1::host {
namespace {

// The parameters of every sequence the decoder knows are shorter than this.
constexpr size_t kMaxParameters = 16;

bool IsLetter(int byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool IsFinalByte(int byte) { return byte >= 0x40 && byte <= 0x7E; }

struct Parameters {
  int number = 1;    // the first parameter: which key of a "~" sequence
  bool ctrl = false;  // the modifier parameter includes Ctrl
};

// A short decimal number, or -1.
int ParseNumber(const std::string& text) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  return std::stoi(text);
}

// "n" or "n;m": the key number n and the modifier m (1 + the sum of Shift 1, Alt 2, Ctrl 4).
Parameters ParseParameters(const std::string& text) {
  Parameters result;
  size_t semicolon = text.find(';');
  int number = ParseNumber(text.substr(0, semicolon));
  if (number >= 0) result.number = number;
  if (semicolon != std::string::npos) {
    int modifier = ParseNumber(text.substr(semicolon + 1));
    result.ctrl = modifier >= 1 && ((modifier - 1) & 4) != 0;
  }
  return result;
}

// A cursor or function key named by the final letter of a sequence.
int KeyForLetter(int letter, bool ctrl) {
  switch (letter) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return ctrl ? kKeyCtrlRight : kKeyRight;
    case 'D': return ctrl ? kKeyCtrlLeft : kKeyLeft;
    case 'H': return ctrl ? kKeyCtrlHome : kKeyHome;
    case 'F': return ctrl ? kKeyCtrlEnd : kKeyEndOfLine;
    case 'P': case 'Q': case 'R': case 'S': return kKeyF1 + (letter - 'P');
    default: return kKeyUnknown;
  }
}

// The key of an "ESC [ n ~" sequence.
int KeyForNumber(int number, bool ctrl) {
  switch (number) {
    case 1: case 7: return ctrl ? kKeyCtrlHome : kKeyHome;
    case 4: case 8: return ctrl ? kKeyCtrlEnd : kKeyEndOfLine;
    case 2: return kKeyInsert;
    case 3: return kKeyDelete;
    case 5: return kKeyPageUp;
    case 6: return kKeyPageDown;
    case 11: case 12: case 13: case 14: case 15: return kKeyF1 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return kKeyF1 + 5 + (number - 17);
    case 23: case 24: return kKeyF1 + 10 + (number - 23);
    default: return kKeyUnknown;
  }
}

}  // namespace

int KeyDecoder::ReadByte(const ByteReader& read, int timeout_ms) {
  if (pending_ >= 0) {
    int byte = pending_;
    pending_ = -1;
    return byte;
  }
  return read(timeout_ms);
}

int KeyDecoder::Next(const ByteReader& read, int timeout_ms) {
  int byte = ReadByte(read, timeout_ms);
  if (byte == kDeleteByte) return kBackspace;
  if (byte != kEscape) return byte;
  return DecodeEscape(read);
}

int KeyDecoder::DecodeEscape(const ByteReader& read) {
  int next = read(kEscapeDelayMs);
  if (next < 0) return kEscape;  // nothing followed: the Esc key
  if (next == '[') return DecodeControlSequence(read);
  if (next == 'O') return DecodeSingleShift(read);
  if (IsLetter(next)) return kKeyAltLetter;
  if (next == kEscape || next < 0x20) {
    pending_ = next;  // Esc, then another key typed quickly
    return kEscape;
  }
  return kKeyUnknown;  // Alt with a key that is not a letter
}

int KeyDecoder::DecodeControlSequence(const ByteReader& read) {
  std::string parameters;
  for (;;) {
    int byte = read(kEscapeDelayMs);
    if (byte < 0) return kKeyUnknown;  // cut short
    if (byte == '[' && parameters.empty()) {
      // The Linux console's F1 to F5: ESC [ [ A to E.
      int letter = read(kEscapeDelayMs);
      return letter >= 'A' && letter <= 'E' ? kKeyF1 + (letter - 'A') : kKeyUnknown;
    }
    if (!IsFinalByte(byte)) {
      // A longer sequence is none the decoder knows, but it is read to its end all the same,
      // so that its bytes do not arrive as typed text.
      if (parameters.size() < kMaxParameters) parameters += static_cast<char>(byte);
      continue;
    }
    if (parameters.size() >= kMaxParameters) return kKeyUnknown;
    Parameters p = ParseParameters(parameters);
    switch (byte) {
      case '~':
      case '$':  // rxvt's Shift variant
        return KeyForNumber(p.number, p.ctrl);
      case '^':  // rxvt's Ctrl variant
        return KeyForNumber(p.number, true);
      default:
        return KeyForLetter(byte, p.ctrl);
    }
  }
}

int KeyDecoder::DecodeSingleShift(const ByteReader& read) {
  int byte = read(kEscapeDelayMs);
  if (byte < 0) return kKeyAltLetter;  // Alt-O
  switch (byte) {
    case 'c': return kKeyCtrlRight;  // rxvt
    case 'd': return kKeyCtrlLeft;
    case 'a': return kKeyUp;
    case 'b': return kKeyDown;
    default: return KeyForLetter(byte, false);
  }
}

}  // namespace varno1::host
