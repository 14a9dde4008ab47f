#include "runtime/run_end.h"

#include <string>
#include <utility>

#include "runtime/console.h"
#include "runtime/messages.h"

namespace varno1 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsFatalError(uint16_t code) { return code >= 0x9000 && code < 0x9400; }
bool IsStartupFailure(uint16_t code) { return code >= 0x9800; }

void AppendHex4(std::string& out, uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

std::string FormatReport(uint16_t code, Step step) {
  uint16_t message = IsFatalError(code) ? code : ErrorMessageNumber(code);
  std::string report(kLineEnd);
  report += LookUpMessage(message);
  report += " in module ";
  report.append(step.module->name, 8);
  report += " at address ";
  AppendHex4(report, step.module->segment);
  report += ':';
  AppendHex4(report, step.offset);
  report += kLineEnd;
  return report;
}

// The pause before the key wait is a fixed count of passes, not a timed delay.
void PauseBeforeKeyWait() {
  for (int pass = 0; pass < 200; ++pass) {
    volatile int count = 1000;
    while (count > 0) {
      count = count - 1;
    }
  }
}

}  // namespace

int ExitCodeFor(uint16_t report_code) {
  if (report_code <= 255) return report_code;
  if (report_code == kBreakCode) return 130;
  return 255;
}

void RunEnd::RaiseError(uint16_t code) {
  WriteDirect(FormatReport(code, step_));
  Finish(code);
}

void RunEnd::EndRunOnBreak() {
  host_.FlushKeyboard();
  WriteDirect(LookUpMessage(kBreakCode));
  Finish(kBreakCode);
}

void RunEnd::EndRun() { Finish(0); }

void RunEnd::ActOnStopRequest() {
  switch (host_.ConsumeStopRequest()) {
    case host::StopRequest::kNone:
      return;
    case host::StopRequest::kBreak:
      ended_by_signal_ = true;
      EndRunOnBreak();
    case host::StopRequest::kEnd:
      ended_by_signal_ = true;
      EndOnSignal();
  }
}

// The lines written so far stay and every channel is closed; nothing is said.
void RunEnd::EndOnSignal() {
  CloseChannels();
  console_.Finish();
  Exit(0);
}

void RunEnd::EndWithStartupFailure(uint16_t code) {
  std::string report(kLineEnd);
  report += LookUpMessage(code);
  report += kLineEnd;
  WriteDirect(report);
  Finish(code);
}

void RunEnd::EndWithLowLevelReport(LowLevelReport which) {
  static constexpr std::string_view kLines[][2] = {
      {"R6000", "- stack overflow"},
      {"R6002", "- floating point not loaded"},
      {"R6003", "- integer divide by 0"},
  };
  const auto& lines = kLines[static_cast<int>(which)];
  std::string report(kLineEnd);
  report += "run-time error ";
  report += lines[0];
  report += kLineEnd;
  report += lines[1];
  report += kLineEnd;
  WriteDirect(report);
  CloseChannels();
  console_.Finish();
  host_.Exit(255);
}

void RunEnd::CloseChannels() {
  if (work_ != nullptr) std::exchange(work_, nullptr)->StopBackgroundWork();
  if (closer_ != nullptr) closer_->CloseAllChannels();
}

void RunEnd::Finish(uint16_t code) {
  report_code_ = code;
  // A failing close raises again: that report replaces this one and the closing goes on
  // with the channels that are left, so control does not come back here.
  CloseChannels();
  if (code != 0 && !IsStartupFailure(code) && !console_.InputRedirected() &&
      !console_.OutputRedirected()) {
    WaitForKey();
  }
  console_.Finish();
  Exit(code);
}

// An ending signal that came during the end (in the key wait, say) still ends the process by
// that signal; a break that came then only ended the wait.
void RunEnd::Exit(uint16_t code) {
  if (host_.ConsumeStopRequest() == host::StopRequest::kEnd) ended_by_signal_ = true;
  if (ended_by_signal_) host_.ExitByStopSignal(ExitCodeFor(code));
  host_.Exit(ExitCodeFor(code));
}

void RunEnd::WaitForKey() {
  WriteDirect(kLineEnd);
  WriteDirect("Hit any key to return to system");
  PauseBeforeKeyWait();
  host_.EnterRawMode();
  host_.FlushKeyboard();
  // A signal that asks the run to stop ends the wait as a key does.
  int key;
  do {
    key = host_.ReadKey(-1);
  } while (key == host::kKeyResumed || key == host::kKeyNone);
  WriteDirect(kLineEnd);
}

}  // namespace varno1
