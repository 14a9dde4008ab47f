// The console's control events as the run's stop requests.
//
// The system calls the control handler on a thread of its own, so an event is only recorded
// here (an atomic) and a wait for keys woken; the main thread takes the request at the run's
// well-defined points and ends the run through its common end. Ctrl-C and Ctrl-Break ask for
// the break, the console's closing, a log-off and a shut-down for the clean end; the clean end
// outranks the break, and the first of either kind is kept.
#pragma once

#include <atomic>

#include "host/host.h"
#include "host/win32_api.h"

namespace varno1::host {

class Win32StopRequests {
 public:
  Win32StopRequests();
  ~Win32StopRequests();
  Win32StopRequests(const Win32StopRequests&) = delete;
  Win32StopRequests& operator=(const Win32StopRequests&) = delete;

  // From any thread: what the control event asks of the run (kNone for an event that asks
  // nothing).
  StopRequest Note(DWORD event);
  // The request not yet taken, which from then on wakes no wait.
  StopRequest Consume();
  bool pending() const { return pending_.load() != StopRequest::kNone; }
  // Signalled while a request waits to be taken.
  HANDLE wake() const { return wake_; }
  // The exit a shell sees when the run ended by the request taken last (128 + the number of
  // the signal it stands for: 130 for the break, 129 for a hang-up); fallback_code without one.
  int ExitCode(int fallback_code) const;

 private:
  std::atomic<StopRequest> pending_ = StopRequest::kNone;
  StopRequest taken_ = StopRequest::kNone;
  HANDLE wake_;
};

}  // namespace varno1::host
