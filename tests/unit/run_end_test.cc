/*
 * Drives RunEnd through its ways of ending a run and checks the exit code, the exact bytes on
 * standard output and the state the host is left in. A fake host stands in for the system, and
 * testing::EndOf turns the end of the run into a RunEnded value, so the test process itself goes
 * on. Tests set the host's flags and keys first, start the console where the case needs it, then
 * set a step or register a closer before ending the run. An empty result from EndOf means that the
 * call returned and the run went on.
 */
#include "runtime/run_end.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/console.h"
#include "runtime/messages.h"
#include "tool/steps.h"
#include "unit/fake_host.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunEnded;

class RunEndTest : public ::testing::Test {
 protected:
  // Not part of the fixture's setup, because some cases end the run on a console that was never
  // started and others must set the host's flags first.
  void Start() { console.Start(); }
  // Takes a plain function pointer, so the lambdas passed in can't capture and get run_end as
  // their argument. ADD_FAILURE doesn't leave the function, hence the -1 in place of reading an
  // empty optional.
  int ExitOf(void (*end)(RunEnd&)) {
    std::optional<RunEnded> ended = testing::EndOf([&] { end(run_end); });
    if (!ended) ADD_FAILURE() << "the run did not end";
    return ended ? ended->exit_code : -1;
  }

  // The order of these members matters: console is built on host and run_end on both, and members
  // are constructed in the order of declaration.
  FakeHost host;
  Console console{host};
  RunEnd run_end{host, console};
};

TEST_F(RunEndTest, NumberedErrorReportsMessageModuleAndAddressThenExitsWithItsNumber) {
  Start();
  run_end.SetStep(Step{&kMainModule, 0x00AB});
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.RaiseError(53); }), 53);
  EXPECT_EQ(host.stdout_bytes, "\r\nFile not found in module VARNO1IN at address 1A3F:00AB\r\n");
}

TEST_F(RunEndTest, ParsingModuleNameIsPaddedToEightBytes) {
  Start();
  // PARSE has five letters, so three blanks follow it in the report; VARNO1IN fills the eight
  // bytes by itself.
  run_end.SetStep(steps::kParseWord);
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.RaiseError(14); }), 14);
  EXPECT_EQ(host.stdout_bytes, "\r\nOut of string space in module PARSE    at address 1C52:0031\r\n");
}

TEST_F(RunEndTest, NumberWithoutTextIsUnprintable) {
  Start();
  // No step is set here, so the report shows the address a new RunEnd starts with, offset 0010.
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.RaiseError(99); }), 99);
  EXPECT_EQ(host.stdout_bytes, "\r\nUnprintable error in module VARNO1IN at address 1A3F:0010\r\n");
}

TEST_F(RunEndTest, FatalErrorReportsItsTextAndExits255) {
  Start();
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.RaiseError(kOutOfStackSpace); }), 255);
  EXPECT_EQ(host.stdout_bytes, "\r\nOut of stack space in module VARNO1IN at address 1A3F:0010\r\n");
}

TEST_F(RunEndTest, BreakWritesOnlyTheMarkAndExits130) {
  Start();
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.EndRunOnBreak(); }), 130);
  EXPECT_EQ(host.stdout_bytes, "*Break*");
  EXPECT_GE(host.keyboard_flushes, 1);
}

TEST_F(RunEndTest, NormalEndWritesNothing) {
  Start();
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.EndRun(); }), 0);
  EXPECT_EQ(host.stdout_bytes, "");
}

TEST_F(RunEndTest, StartupFailureHasNoLocationAndNoKeyWait) {
  host.stdin_is_terminal = host.stdout_is_terminal = true;
  // This end has to work without Start().
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.EndWithStartupFailure(kRequiresNewerSystem); }), 255);
  EXPECT_EQ(host.stdout_bytes, "\r\nRequires DOS 2.10 or later\r\n");
}

TEST_F(RunEndTest, LowLevelReportLayout) {
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.EndWithLowLevelReport(LowLevelReport::kIntegerDivideByZero); }), 255);
  EXPECT_EQ(host.stdout_bytes, "\r\nrun-time error R6003\r\n- integer divide by 0\r\n");
}

TEST_F(RunEndTest, KeyWaitOnlyWhenNeitherStreamIsRedirected) {
  host.stdin_is_terminal = host.stdout_is_terminal = host.has_display = true;
  host.keys = {'x'};
  Start();
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.RaiseError(5); }), 5);
  EXPECT_EQ(host.stdout_bytes,
            "\r\nIllegal function call in module VARNO1IN at address 1A3F:0010\r\n"
            "\r\nHit any key to return to system\r\n");
  // The taken key proves that the wait read it; raw mode and the display must be given back before
  // the run ends.
  EXPECT_TRUE(host.keys.empty());
  EXPECT_FALSE(host.raw);
  EXPECT_FALSE(host.display_taken);
}

TEST_F(RunEndTest, NoKeyWaitWithRedirectedInput) {
  host.stdout_is_terminal = host.has_display = true;
  host.keys = {'x'};
  Start();
  ExitOf([](RunEnd& e) { e.RaiseError(5); });
  // The key still in the queue shows that nothing waited for it.
  EXPECT_EQ(host.keys.size(), 1u);
}

// A closer whose first close fails, as a disk that fills while the last buffer goes out.
class FailingCloser : public ChannelCloser {
 public:
  explicit FailingCloser(RunEnd& end) : end_(end) {}
  void CloseAllChannels() override {
    while (open_ > 0) {
      // Counted down before the error is raised, because RaiseError closes the channels again from
      // inside this loop. From 2, the first pass leaves 1 and raises 61; the nested call leaves 0
      // and finishes. Counting down afterwards would raise for the same channel again.
      --open_;
      if (open_ == 1) end_.RaiseError(61);
    }
  }
  int open_ = 2;

 private:
  RunEnd& end_;
};

TEST_F(RunEndTest, FailingCloseAtTheEndReportsAgainAndClosesTheRest) {
  Start();
  FailingCloser closer(run_end);
  run_end.RegisterCloser(&closer);
  run_end.SetStep(steps::kCloseFiles);
  // EndRun alone would exit with 0; the error raised while closing replaces that with 61.
  EXPECT_EQ(ExitOf([](RunEnd& e) { e.EndRun(); }), 61);
  EXPECT_EQ(closer.open_, 0);
  EXPECT_EQ(host.stdout_bytes, "\r\nDisk full in module VARNO1IN at address 1A3F:0248\r\n");
}

// Counts how often the channels were closed.
class CountingCloser : public ChannelCloser {
 public:
  void CloseAllChannels() override { ++closings; }
  int closings = 0;
};

struct StopCase {
  const char* name;
  host::StopRequest request;
  std::string said;
  int exit_code;
  bool key_wait;  // on a terminal
};

class StopRequests : public RunEndTest, public ::testing::WithParamInterface<StopCase> {};

// The break and an ending signal close the channels and end by the signal; the break with its
// report and the key wait.
TEST_P(StopRequests, EndTheRunThroughTheCommonEnd) {
  const StopCase& c = GetParam();
  // Everything a key wait needs is present in both cases, so a missing prompt can only come from
  // the kind of request.
  host.stdin_is_terminal = host.stdout_is_terminal = host.has_display = true;
  host.keys = {'x'};
  host.stop_request = c.request;
  Start();
  CountingCloser closer;
  run_end.RegisterCloser(&closer);
  std::optional<RunEnded> ended = testing::EndOf([&] { run_end.ActOnStopRequest(); });
  ASSERT_TRUE(ended) << "the run went on";
  EXPECT_EQ(ended->exit_code, c.exit_code);
  EXPECT_TRUE(ended->by_signal);
  EXPECT_EQ(closer.closings, 1);
  EXPECT_EQ(host.stdout_bytes, c.said + (c.key_wait ? "\r\nHit any key to return to system\r\n" : ""));
  EXPECT_EQ(host.keys.empty(), c.key_wait);
  EXPECT_FALSE(host.display_taken);
}

INSTANTIATE_TEST_SUITE_P(Cases, StopRequests,
                         ::testing::Values(StopCase{"Break", host::StopRequest::kBreak, "*Break*", 130, true},
                                           StopCase{"EndingSignal", host::StopRequest::kEnd, "", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunEndTest, NoStopRequestLetsTheRunGoOn) {
  Start();
  // Called without EndOf, since it has to return here.
  run_end.ActOnStopRequest();
  EXPECT_EQ(host.stdout_bytes, "");
}

// A signal in the key wait ends the wait; an ending one then ends the process by itself, the
// break leaves the report's exit code.
TEST_F(RunEndTest, SignalInTheKeyWaitEndsTheWait) {
  for (auto [request, by_signal] : {std::pair{host::StopRequest::kEnd, true}, {host::StopRequest::kBreak, false}}) {
    // Each request gets its own host, console and RunEnd, so that no used keys or ended run carry
    // over.
    FakeHost fresh;
    fresh.stdin_is_terminal = fresh.stdout_is_terminal = fresh.has_display = true;
    // The resumed mark must not end the wait and the interrupted one must, which leaves just 'x'
    // of the three entries.
    fresh.keys = {host::kKeyResumed, host::kKeyInterrupted, 'x'};
    fresh.stop_request = request;
    Console fresh_console(fresh);
    RunEnd end(fresh, fresh_console);
    fresh_console.Start();
    std::optional<RunEnded> ended = testing::EndOf([&] { end.RaiseError(5); });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exit_code, 5);
    EXPECT_EQ(ended->by_signal, by_signal);
    EXPECT_EQ(fresh.keys.size(), 1u) << "the wait went on past the signal";
  }
}

TEST(Messages, CatalogueHoldsTheStartupTexts) {
  EXPECT_EQ(LookUpMessage(kMemoryArenaError), "DOS memory-arena error");
  EXPECT_EQ(LookUpMessage(kFarHeapCorrupt), "Far heap corrupt");
  EXPECT_EQ(LookUpMessage(kStringSpaceCorrupt), "String space corrupt");
  EXPECT_EQ(LookUpMessage(ErrorMessageNumber(75)), "Path/File access error");
  // A number the catalogue doesn't hold gives the fallback text instead of failing.
  EXPECT_EQ(LookUpMessage(0x1234), "Unprintable error");
}

}  // namespace
}  // namespace varno1
