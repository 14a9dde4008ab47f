// The console's control events as stop requests: what each event asks, which one wins, how a
// request wakes a wait, and the exit a shell sees afterwards.
#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>

#include "host/win32/win32_stop_requests.h"

namespace varno1::host {
namespace {

bool IsSignalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

TEST(Win32StopRequests, EachEventAsksForItsRequestOnceAndTheEndOutranksTheBreak) {
  struct Case {
    std::initializer_list<DWORD> events;
    StopRequest taken;
    int exit_code;
  } cases[] = {
      {{CTRL_C_EVENT}, StopRequest::kBreak, 130},
      {{CTRL_BREAK_EVENT}, StopRequest::kBreak, 130},
      {{CTRL_CLOSE_EVENT}, StopRequest::kEnd, 129},
      {{CTRL_LOGOFF_EVENT}, StopRequest::kEnd, 129},
      {{CTRL_SHUTDOWN_EVENT}, StopRequest::kEnd, 129},
      {{CTRL_C_EVENT, CTRL_CLOSE_EVENT}, StopRequest::kEnd, 129},
      {{CTRL_CLOSE_EVENT, CTRL_C_EVENT, CTRL_BREAK_EVENT}, StopRequest::kEnd, 129},
      {{CTRL_C_EVENT, CTRL_BREAK_EVENT}, StopRequest::kBreak, 130},
  };
  for (const Case& c : cases) {
    Win32StopRequests stops;
    for (DWORD event : c.events) stops.Note(event);
    EXPECT_EQ(stops.Consume(), c.taken);
    EXPECT_EQ(stops.Consume(), StopRequest::kNone) << "a request is taken once";
    EXPECT_EQ(stops.ExitCode(7), c.exit_code);
  }
}

TEST(Win32StopRequests, WithoutARequestNothingIsTakenAndTheExitIsTheRunsOwn) {
  Win32StopRequests stops;
  EXPECT_EQ(stops.Note(0x1234), StopRequest::kNone);  // no event the system sends for a stop
  EXPECT_FALSE(stops.pending());
  EXPECT_EQ(stops.Consume(), StopRequest::kNone);
  EXPECT_EQ(stops.ExitCode(7), 7);
}

TEST(Win32StopRequests, WakeIsSignalledWhileARequestWaitsToBeTaken) {
  Win32StopRequests stops;
  ASSERT_NE(stops.wake(), nullptr);
  EXPECT_FALSE(IsSignalled(stops.wake()));
  stops.Note(CTRL_C_EVENT);
  EXPECT_TRUE(stops.pending());
  EXPECT_TRUE(IsSignalled(stops.wake()));
  stops.Consume();
  EXPECT_FALSE(IsSignalled(stops.wake())) << "a taken request cuts no later wait short";
  stops.Note(CTRL_CLOSE_EVENT);
  EXPECT_TRUE(IsSignalled(stops.wake())) << "a later request wakes again";
}

// The control handler runs on a thread of its own: a request it records there is seen and
// taken on the main thread.
TEST(Win32StopRequests, RequestFromAnotherThreadIsTakenHere) {
  Win32StopRequests stops;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* stops) -> DWORD {
        static_cast<Win32StopRequests*>(stops)->Note(CTRL_BREAK_EVENT);
        return 0;
      },
      &stops, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(stops.wake(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0) << "the thread did not end";
  CloseHandle(thread);
  EXPECT_EQ(stops.Consume(), StopRequest::kBreak);
}

TEST(Win32StopRequests, NoCallBeginsWhileARequestWaits) {
  Win32StopRequests stops;
  ASSERT_TRUE(stops.BeginWait());
  stops.EndWait();
  stops.Note(CTRL_C_EVENT);
  EXPECT_FALSE(stops.BeginWait()) << "the call would wait with the request already recorded";
  stops.Consume();
  EXPECT_TRUE(stops.BeginWait()) << "a taken request keeps no later call from waiting";
  stops.EndWait();
}

// A call that is under way but not waiting in the system (so that no cancel reaches it) keeps
// the handler's cancelling going until the call ends, and no longer, well within the bound.
TEST(Win32StopRequests, CuttingAWaitShortLastsUntilTheCallEnds) {
  Win32StopRequests stops;
  ASSERT_TRUE(stops.BeginWait());
  stops.Note(CTRL_CLOSE_EVENT);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread handler([&] {
    stops.CutWaitShort(60000);
    SetEvent(done);
  });
  EXPECT_EQ(WaitForSingleObject(done, 50), static_cast<DWORD>(WAIT_TIMEOUT)) << "gave up on the call";
  stops.EndWait();
  EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0) << "went on after the call ended";
  handler.join();
  CloseHandle(done);
  ULONGLONG start = GetTickCount64();
  stops.CutWaitShort(60000);  // no call under way
  EXPECT_LT(GetTickCount64() - start, 10000u);
}

}  // namespace
}  // namespace varno1::host
