// A run of the tool that goes on while a test does other things: its standard input and output
// are pipes, so that the test can wait for what it shows (with a bound) and answer its prompt.
// It is started by TempDir::Start, so it runs as TempDir::Run does.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/run_tool.h"

namespace varno1::testing {

class BackgroundRun {
 public:
  BackgroundRun(const TempDir& dir, const std::vector<std::string>& arguments);
  ~BackgroundRun();  // a run still going is killed
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Whether standard output holds `text` within `bound`.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds bound);
  void WriteInput(const std::string& bytes);
  // Ends standard input and waits, within `bound`, for the end of the run; the exit code is
  // -1 when it did not end by then.
  ToolResult Finish(std::chrono::milliseconds bound);

 private:
  // Takes what standard output has until `deadline`; false once it has ended.
  bool ReadOutput(std::chrono::steady_clock::time_point deadline);

  std::optional<StartedTool> tool_;  // until it has been waited for
  int input_ = -1;
  int output_ = -1;
  std::string shown_;
};

}  // namespace varno1::testing
