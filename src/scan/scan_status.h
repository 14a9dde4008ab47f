// How a scan ended: it ran to the end of its text, or it stopped at the first failure in the
// order of the text, with what the report of that failure needs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varno1 {

struct [[nodiscard]] ScanStatus {
  enum class Kind : uint8_t { kOk, kLineTooLong, kReadFailed };
  Kind kind = Kind::kOk;
  size_t line_length = 0;    // a line too long: the length it is known to have when refused
  int read_error = 0;        // a read that failed: the system's error number
  bool inside_line = false;  // and whether the read was for bytes of an unfinished line

  bool ok() const { return kind == Kind::kOk; }
  static ScanStatus LineTooLong(size_t length) { return {Kind::kLineTooLong, length, 0, false}; }
  static ScanStatus ReadFailed(int error, bool inside_line) {
    return {Kind::kReadFailed, 0, error, inside_line};
  }
};

}  // namespace varno1
