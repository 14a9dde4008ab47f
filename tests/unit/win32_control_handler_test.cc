// The console's control handler against the end of a run: breaks sent from another thread, as the
// system sends them, while the main thread puts the console back and lets the host go. Nothing
// may crash or hang, and the console's modes end as they began. Without a console (under CTest)
// the handler and the host still race; in a console (a terminal test runs this in Wine's console
// under tmux) the system's own events come too, and the modes are compared.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "host/win32/win32_control_handler.h"
#include "host/win32/win32_host.h"

namespace varno1::host {
namespace {

struct ConsoleModes {
  bool present = false;
  DWORD input = 0;
  DWORD output = 0;
  CONSOLE_CURSOR_INFO cursor{};

  static ConsoleModes Now() {
    ConsoleModes modes;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    modes.present = GetConsoleMode(in, &modes.input) && GetConsoleMode(out, &modes.output) &&
                    GetConsoleCursorInfo(out, &modes.cursor);
    return modes;
  }
  bool operator==(const ConsoleModes& other) const {
    return present == other.present && input == other.input && output == other.output &&
           cursor.dwSize == other.cursor.dwSize && cursor.bVisible == other.cursor.bVisible;
  }
};

// Last in the system's chain: an event that finds no host attached ends nothing here.
BOOL WINAPI KeepTheTestRunning(DWORD) { return TRUE; }

TEST(Win32ControlHandler, BreaksFromAnotherThreadWhileTheRunEndsLeaveTheConsoleAsItWas) {
  const ConsoleModes before = ConsoleModes::Now();
  SetConsoleCtrlHandler(KeepTheTestRunning, TRUE);
  InstallControlHandler();
  std::atomic<bool> done = false;
  std::thread breaks([&] {
    for (int sent = 0; !done.load(); ++sent) {
      OnControlEvent(sent % 2 == 0 ? CTRL_C_EVENT : CTRL_BREAK_EVENT);
      if (before.present && sent % 16 == 0) GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    }
  });
  constexpr int kRuns = 200;
  for (int run = 0; run < kRuns; ++run) {
    auto host = std::make_unique<Win32Host>();
    host->BeginDisplay();
    host->EnterRawMode();
    host->ConsumeStopRequest();
    host->LeaveRawMode();
    host->EndDisplay();
    host.reset();  // the handler may be under way meanwhile
    EXPECT_EQ(ConsoleModes::Now(), before) << "run " << run;
    if (HasFailure()) break;  // the breaking thread is stopped below either way
  }
  done = true;
  breaks.join();
  if (before.present) FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));  // the breaks typed as keys
  EXPECT_EQ(ConsoleModes::Now(), before);
}

}  // namespace
}  // namespace varno1::host
