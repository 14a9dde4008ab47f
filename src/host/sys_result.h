// What a call of the host gave: a value or a refusal by the system, in the system's own numbers.
#pragma once

#include <cstdint>

namespace varno1::host {

// The system whose numbering a refusal is in.
enum class ErrorOrigin : uint8_t {
  kNone,         // no refusal: the call succeeded
  kStopRequest,  // no refusal either: a stop request cut the call short
  kPosix,        // an errno value
  kWin32,        // a GetLastError value
};

// A refusal by the system, in the numbering of the system it comes from. Each host's table
// (`ClassifyError`) reads only its own system's numbers.
struct SystemError {
  ErrorOrigin origin = ErrorOrigin::kNone;
  int number = 0;

  static constexpr SystemError Posix(int errno_value) { return {ErrorOrigin::kPosix, errno_value}; }
  static constexpr SystemError Win32(uint32_t last_error) {
    return {ErrorOrigin::kWin32, static_cast<int>(last_error)};
  }
  // A number of the system this build runs on, where only the number travelled (the scan
  // carries a failed read's number without the host's types).
  static constexpr SystemError OfThisSystem(int number) {
#ifdef _WIN32
    return Win32(static_cast<uint32_t>(number));
#else
    return Posix(number);
#endif
  }
  friend constexpr bool operator==(const SystemError&, const SystemError&) = default;
};

// What a system call gave: a value (a count, a position, a descriptor) or a refusal.
struct [[nodiscard]] SysResult {
  int64_t value = 0;
  SystemError error;  // of origin kNone when the call succeeded

  bool ok() const { return error.origin == ErrorOrigin::kNone; }
  // A call that a stop request (`ProcessHost::ConsumeStopRequest`) cut short: no refusal of the
  // system, so it is never mapped to an error number; the caller ends the run as the request says.
  bool interrupted() const { return error.origin == ErrorOrigin::kStopRequest; }
  static SysResult Value(int64_t v) { return {v, {}}; }
  static SysResult Error(SystemError e) { return {-1, e}; }
  static SysResult Interrupted() { return {-1, {ErrorOrigin::kStopRequest, 0}}; }
};

}  // namespace varno1::host
