// The one way a run ends: the reports, closing what is open, the key wait, putting the terminal
// back, and the exit code. Every member that ends the run never returns.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.h"
#include "runtime/location.h"

namespace varno1 {

class Console;

// Whatever holds open channels registers here so that every end of the run closes them.
// Closing may itself fail: the closer frees the failing channel first and then raises the
// error, which ends the run again and goes on with the channels that are left.
class ChannelCloser {
 public:
  virtual ~ChannelCloser() = default;
  virtual void CloseAllChannels() = 0;
};

// Whatever runs threads of its own registers here while they run, so that every end of the
// run stops them before it closes the channels they use.
class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  virtual void StopBackgroundWork() = 0;
};

enum class LowLevelReport { kStackOverflow, kFloatingPointNotLoaded, kIntegerDivideByZero };

class RunEnd {
 public:
  RunEnd(host::Host& host, Console& console) : host_(host), console_(console) {}
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;

  // The tool's current step: where a failure from here on is located.
  void SetStep(Step step) { step_ = step; }
  Step step() const { return step_; }

  void RegisterCloser(ChannelCloser* closer) { closer_ = closer; }
  // Nothing to stop any more: nullptr.
  void RegisterBackgroundWork(BackgroundWork* work) { work_ = work; }

  // A numbered error (1..255) or a fatal error's report code, at the current step.
  [[noreturn]] void RaiseError(uint16_t code);
  [[noreturn]] void EndRunOnBreak();
  [[noreturn]] void EndRun();
  // A stop request from a signal ends the run here: the break ends with the break report, an
  // ending signal with the same closing but no text and no key wait; either then dies by its
  // signal. Returns when no request has come. Due wherever the run may stop: between blocks
  // of the scan, and where a waiting call was cut short.
  void ActOnStopRequest();
  // The ends of the start-up code's own failures, with their reports and the exit code 255.
  // The hosts meet none of the conditions behind them (their systems pass every start-up
  // check), so nothing calls them yet; they stay, their reports held by the tests, for a host
  // that can meet one.
  [[noreturn]] void EndWithStartupFailure(uint16_t code);
  [[noreturn]] void EndWithLowLevelReport(LowLevelReport report);

  // Bytes straight to standard output, past the console's line and column rules.
  void WriteDirect(std::string_view bytes) { host_.WriteStdout(bytes); }

  uint16_t report_code() const { return report_code_; }

 private:
  [[noreturn]] void Finish(uint16_t code);
  [[noreturn]] void EndOnSignal();
  [[noreturn]] void Exit(uint16_t code);
  void CloseChannels();
  void WaitForKey();

  host::Host& host_;
  Console& console_;
  ChannelCloser* closer_ = nullptr;
  BackgroundWork* work_ = nullptr;
  Step step_ = kStartStep;
  uint16_t report_code_ = 0;
  bool ended_by_signal_ = false;
};

// The exit code of a run that ended with this report code.
int ExitCodeFor(uint16_t report_code);

}  // namespace varno1
