// A storm of signals at a scan that runs on several threads. The handlers run on the main
// thread only and share nothing with the workers but atomic flags, so the run ends as it would
// without the storm; under ThreadSanitizer (the tsan preset runs these) a race between them
// fails the run. Signals that only ask the run to go on (a stop and its continue, a window
// change, a child's end) leave the full output and exit 0; a break among them ends the run with
// a whole-line prefix of the output, the break report and 130.
#include <sched.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

// Long enough to be scanned in many blocks, on every worker the machine gives, while the storm
// goes on; the key in one line of sixteen keeps the output small.
std::string LongText() {
  std::string text;
  for (int i = 0; i < 1500000; ++i) {
    std::string number = std::to_string(10000000 + i);
    text += (i % 16 == 0 ? "XY" : "") + number + std::string(52, 'a') + "\r\n";
  }
  return text;
}

// One round of the signals that ask the run only to go on.
void SendRound(pid_t pid) {
  for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH, SIGCHLD}) kill(pid, signal_number);
}

int ThreadsOf(pid_t pid) {
  std::error_code ignored;
  auto tasks = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored);
  return ignored ? 0 : static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

class ThreadedScan : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) < 4) {
      GTEST_SKIP() << "on fewer than four processors the scan runs on one thread";
    }
    text = LongText();
    dir.Write("big.txt", text);
    expected = OutputFromFile(text, "5859");
  }

  // Rounds until `done` holds, noting the most threads the run had meanwhile.
  bool StormUntil(pid_t pid, const std::function<bool()>& done) {
    return WaitFor(
        [&] {
          SendRound(pid);
          most_threads = std::max(most_threads, ThreadsOf(pid));
          return done();
        },
        std::chrono::seconds(120));
  }
  bool StormUntilTheEnd(pid_t pid) {
    return StormUntil(pid, [&] { return StateOf(pid) == "Z"; });
  }

  TempDir dir;
  std::string text;
  std::string expected;
  int most_threads = 0;
};

TEST_F(ThreadedScan, SignalStormWithoutABreakLeavesTheFullOutput) {
  StartedTool tool = dir.Start({.arguments = {"big.txt", "out.txt", "5859"}});
  bool ended = StormUntilTheEnd(tool.pid());
  if (!ended) kill(tool.pid(), SIGKILL);
  ToolResult result = tool.Wait();
  ASSERT_TRUE(ended) << "the run did not end";
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("BIG.TXT OUT.TXT 5859") + kProgress);
  EXPECT_TRUE(dir.Read("OUT.TXT") == expected) << "the output differs from a quiet run's";
  EXPECT_GE(most_threads, 3) << "the storm met no threaded scan";
}

TEST_F(ThreadedScan, SignalStormWithABreakLeavesAWholeLinePrefix) {
  StartedTool tool = dir.Start({.arguments = {"big.txt", "out.txt", "5859"}});
  // The break comes once the scan has written its first lines.
  bool scanning = StormUntil(tool.pid(), [&] { return SizeOf(dir.Path("OUT.TXT")) > 0; });
  if (scanning) kill(tool.pid(), SIGINT);
  bool ended = StormUntilTheEnd(tool.pid());
  if (!ended) kill(tool.pid(), SIGKILL);
  ToolResult result = tool.Wait();
  ASSERT_TRUE(scanning && ended) << "the run did not write or did not end";
  EXPECT_EQ(result.exit_code, 130);
  EXPECT_EQ(result.stdout_bytes, Banner("BIG.TXT OUT.TXT 5859") + kProgress + "*Break*");
  std::string kept = dir.Read("OUT.TXT");
  ASSERT_GE(kept.size(), 2u);
  EXPECT_LT(kept.size(), expected.size()) << "the break came after the scan";
  EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n") << "a line cut";
  EXPECT_TRUE(kept == expected.substr(0, kept.size())) << "not a prefix of the full output";
  EXPECT_GE(most_threads, 3) << "the storm met no threaded scan";
}

}  // namespace
}  // namespace varno1::testing
