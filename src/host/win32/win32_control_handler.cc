#include "host/win32/win32_control_handler.h"

#include <atomic>

namespace varno1::host {
namespace {

std::atomic<Win32Console*> g_console = nullptr;
std::atomic<Win32StopRequests*> g_stops = nullptr;
// Calls of the handler under way; counted before the attachment is looked at.
std::atomic<int> g_calls = 0;

// The exit of a run that its console's closing ended, as a hang-up ends one on a terminal.
constexpr UINT kHangUpExit = 128 + 1;

// The system ends the process a few seconds after a close, log-off or shut-down event is
// handled; the run's end must be over before that.
constexpr DWORD kEndBoundMs = 4000;
constexpr DWORD kLookAgainMs = 10;

struct CountedCall {
  CountedCall() { g_calls.fetch_add(1); }
  ~CountedCall() { g_calls.fetch_sub(1); }
};

// Waits out the rest of the bound, or less once the host has gone (it detached).
bool AttachedAfterTheBound(ULONGLONG start) {
  while (GetTickCount64() - start < kEndBoundMs) {
    if (g_stops.load() == nullptr) return false;
    Sleep(kLookAgainMs);
  }
  return g_stops.load() != nullptr;
}

}  // namespace

void AttachControlHandler(Win32Console& console, Win32StopRequests& stops) {
  g_console.store(&console);
  g_stops.store(&stops);
}

void DetachControlHandler() {
  g_stops.store(nullptr);
  g_console.store(nullptr);
  while (g_calls.load() != 0) Sleep(1);
}

void InstallControlHandler() { SetConsoleCtrlHandler(OnControlEvent, TRUE); }

BOOL WINAPI OnControlEvent(DWORD event) {
  CountedCall call;
  Win32Console* console = g_console.load();
  Win32StopRequests* stops = g_stops.load();
  if (event == CTRL_C_EVENT && console != nullptr && console->ReturnBreakAsKey()) return TRUE;
  if (stops == nullptr) return FALSE;
  ULONGLONG start = GetTickCount64();
  StopRequest request = stops->Note(event);
  if (request == StopRequest::kNone) return FALSE;
  stops->CutWaitShort(kEndBoundMs);
  if (request != StopRequest::kEnd) return TRUE;
  if (!AttachedAfterTheBound(start)) return TRUE;
  if (console != nullptr) console->Restore();
  ::ExitProcess(kHangUpExit);
}

}  // namespace varno1::host
