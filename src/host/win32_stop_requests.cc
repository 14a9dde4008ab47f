/*
 * Turns console control events into one pending stop request. Note, called on the handler's
 * thread, records the request and signals wake_; Consume empties the slot, resets the event and
 * keeps the request in taken_, from which ExitCode gives 130 or 129.
 */
#include "host/win32_stop_requests.h"

namespace varno1::host {
namespace {

StopRequest RequestOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return StopRequest::kBreak;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return StopRequest::kEnd;
    default:
      return StopRequest::kNone;
  }
}

}  // namespace

Win32StopRequests::Win32StopRequests() : wake_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

Win32StopRequests::~Win32StopRequests() {
  if (wake_ != nullptr) CloseHandle(wake_);
}

StopRequest Win32StopRequests::Note(DWORD event) {
  StopRequest request = RequestOf(event);
  if (request == StopRequest::kNone) return request;
  StopRequest found = StopRequest::kNone;
  // The exchange fills only an empty slot, so a second Ctrl-C changes nothing; kEnd alone replaces
  // what already waits.
  if (!pending_.compare_exchange_strong(found, request) && request == StopRequest::kEnd) {
    pending_.store(StopRequest::kEnd);
  }
  if (wake_ != nullptr) SetEvent(wake_);
  return request;
}

StopRequest Win32StopRequests::Consume() {
  StopRequest request = pending_.exchange(StopRequest::kNone);
  if (request == StopRequest::kNone) return request;
  if (wake_ != nullptr) {
    // The reset comes before the second look at the slot: the other way round, the signal of a
    // request arriving between them would be lost.
    ResetEvent(wake_);
    // A request that came while this one was taken wakes the next wait again.
    if (pending()) SetEvent(wake_);
  }
  taken_ = request;
  return request;
}

int Win32StopRequests::ExitCode(int fallback_code) const {
  switch (taken_) {
    case StopRequest::kBreak:
      return 128 + 2;
    case StopRequest::kEnd:
      return 128 + 1;
    case StopRequest::kNone:
      break;
  }
  return fallback_code;
}

}  // namespace varno1::host
