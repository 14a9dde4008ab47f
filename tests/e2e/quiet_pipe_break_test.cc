// The break sent while the tool waits for a pipe whose writer has gone quiet: the waiting read
// is cut short and the run ends at once, with every context line of what was read. The pipe is
// a FIFO that the test holds open for writing, so its data never ends; on Windows (under Wine)
// the tool opens it as a pipe and the break is the console's control event that Wine delivers
// for the signal.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

// Whether every thread of a process sleeps: none scans or writes.
bool AllThreadsWait(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* directory = opendir(tasks.c_str());
  if (directory == nullptr) return false;
  bool waiting = true;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t name_end = line.rfind(')');
    if (name_end == std::string::npos || line.compare(name_end + 1, 3, " S ") != 0) waiting = false;
  }
  closedir(directory);
  return waiting;
}

TEST(QuietPipeBreak, CutsTheWaitingReadShortAndKeepsEveryLineRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("p").c_str(), 0600), 0);
  int writer = open(dir.Path("p").c_str(), O_RDWR | O_CLOEXEC);  // never waits, never ends the data
  ASSERT_GE(writer, 0);
  // Room in the pipe for every line fed: more than fill the tool's largest output buffer.
  ASSERT_GE(fcntl(writer, F_SETPIPE_SZ, 256 << 10), 256 << 10);
  std::string fed = KeyLines(5000);  // within the pipe's room; more output than one buffer
  WriteAllTo(writer, fed);
  std::string expected = OutputFromFile(fed, "5859");
  StartedTool tool = dir.Start({.arguments = {"p", "out.txt", "5859"}});
  // Everything fed is read and scanned, the full buffers are out, and the tool waits for more:
  // the state holds for a stretch, so that no moment between two of its calls passes for it.
  int steady = 0;
  uintmax_t size = 0;
  ASSERT_TRUE(WaitFor([&] {
    uintmax_t now = SizeOf(dir.Path("OUT.TXT"));
    bool waiting = now > 0 && now == size && PipeIsEmpty(writer) && AllThreadsWait(tool.pid());
    size = now;
    steady = waiting ? steady + 1 : 0;
    return steady >= 25;
  }));
  ASSERT_LT(size, expected.size()) << "the last lines are to wait in the tool's buffer";
  ASSERT_EQ(kill(tool.pid(), SIGINT), 0);
  bool ended = WaitFor([&] { return StateOf(tool.pid()) == "Z"; }, std::chrono::seconds(10));
  close(writer);  // a tool still waiting then sees the end of its data
  ToolResult result = tool.Wait();
  ASSERT_TRUE(ended) << "the break waited for the pipe's writer";
  EXPECT_EQ(result.exit_code, 130);
  EXPECT_EQ(result.stdout_bytes, Banner("P OUT.TXT 5859") + kProgress + "*Break*");
  EXPECT_EQ(dir.Read("OUT.TXT"), expected);
}

}  // namespace
}  // namespace varno1::testing
