#include "host/win32/win32_stop_requests.h"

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

Win32StopRequests::Win32StopRequests() : wake_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, GetCurrentThread(), process, &main_thread_, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    main_thread_ = nullptr;  // waits are then cut short only where they wait for the event
  }
}

Win32StopRequests::~Win32StopRequests() {
  if (wake_ != nullptr) CloseHandle(wake_);
  if (main_thread_ != nullptr) CloseHandle(main_thread_);
}

StopRequest Win32StopRequests::Note(DWORD event) {
  StopRequest request = RequestOf(event);
  if (request == StopRequest::kNone) return request;
  StopRequest found = StopRequest::kNone;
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
    ResetEvent(wake_);
    // A request that came while this one was taken wakes the next wait again.
    if (pending()) SetEvent(wake_);
  }
  taken_ = request;
  return request;
}

// The count is raised before the request is looked at, and Note records the request before
// CutWaitShort looks at the count: either the call sees the request and is not made, or the
// handler sees the call and cancels it.
bool Win32StopRequests::BeginWait() {
  waits_.fetch_add(1);
  if (!pending()) return true;
  EndWait();
  return false;
}

void Win32StopRequests::EndWait() {
  std::lock_guard<std::mutex> lock(cancelling_);
  waits_.fetch_add(1);
}

void Win32StopRequests::CutWaitShort(DWORD bound_ms) {
  uint64_t call = waits_.load();
  if (call % 2 == 0 || main_thread_ == nullptr) return;
  ULONGLONG end = GetTickCount64() + bound_ms;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(cancelling_);
      if (waits_.load() != call) return;
      CancelSynchronousIo(main_thread_);  // nothing when the call does not wait yet, or no more
    }
    if (GetTickCount64() >= end) return;
    Sleep(1);
  }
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
