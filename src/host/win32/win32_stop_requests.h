// The console's control events as the run's stop requests.
//
// The system calls the control handler on a thread of its own, so an event is only recorded
// here (an atomic) and a wait for keys woken; the main thread takes the request at the run's
// well-defined points and ends the run through its common end. Ctrl-C and Ctrl-Break ask for
// the break, the console's closing, a log-off and a shut-down for the clean end; the clean end
// outranks the break, and the first of either kind is kept.
//
// A request also reaches a main thread that waits: overlapped transfers wait for the wake event
// beside their own, and a synchronous call made between BeginWait and EndWait is cancelled.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/host.h"
#include "host/win32/win32_api.h"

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

  // On the thread that made this object (the main thread), around one synchronous call that
  // may wait. BeginWait is false, and the call is not to be made, when a request waits.
  bool BeginWait();
  void EndWait();
  // From the control handler, after Note: cancels the main thread's synchronous call that is
  // under way, retrying until it has ended (a cancel that lands just before the call begins
  // to wait finds nothing) or `bound_ms` has passed. Never touches a later call.
  void CutWaitShort(DWORD bound_ms);
  // The exit a shell sees when the run ended by the request taken last (128 + the number of
  // the signal it stands for: 130 for the break, 129 for a hang-up); fallback_code without one.
  int ExitCode(int fallback_code) const;

 private:
  std::atomic<StopRequest> pending_ = StopRequest::kNone;
  StopRequest taken_ = StopRequest::kNone;
  HANDLE wake_;
  HANDLE main_thread_ = nullptr;  // a real handle: the pseudo-handle names its caller's thread
  // Odd while the main thread is inside a synchronous call; each call moves it on by two, so
  // that a cancel meant for one call never reaches the next.
  std::atomic<uint64_t> waits_ = 0;
  std::mutex cancelling_;  // a call does not end while a cancel for it is being issued
};

}  // namespace varno1::host
