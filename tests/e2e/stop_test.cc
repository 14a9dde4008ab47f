// Runs stopped from outside: the break and the ending signals leave a whole-line prefix of the
// output with every line of the input read so far, and a run killed without warning leaves
// whole lines only, after which the next run appends cleanly.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

struct StopCase {
  const char* name;
  int signal_number;
  std::string said;  // after the banner and the progress line
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignal : public ::testing::TestWithParam<StopCase> {};

// The input comes through a pipe that the test feeds: once the output file holds the lines of
// what was fed, the tool waits for more, and the signal comes then.
TEST_P(StopSignal, KeepsEveryLineReadSoFar) {
  const StopCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(symlink("/dev/stdin", dir.Path("in").c_str()), 0);
  std::string fed = KeyLines(20000);  // more than one output buffer
  std::string expected = OutputFromFile(fed, "5859");
  Pipe pipe;
  StartedTool tool = dir.Start({.arguments = {"in", "out.txt", "5859"}, .stdin_fd = pipe.read_end});
  pipe.CloseRead();
  WriteAllTo(pipe.write_end, fed);
  WriteAllTo(pipe.write_end, "XYa line not yet ended");
  // Everything fed is read and the full buffers are out; the rest waits in the tool.
  ASSERT_TRUE(WaitFor([&] {
    return SizeOf(dir.Path("OUT.TXT")) >= expected.size() / 2 && PipeIsEmpty(pipe.write_end) &&
           IsWaiting(tool.pid());
  }));
  std::string early = dir.Read("OUT.TXT");
  EXPECT_EQ(early, expected.substr(0, early.size()));
  EXPECT_EQ(early.substr(early.size() - 2), "\r\n") << "a full buffer was written up to a line end";
  ASSERT_EQ(kill(tool.pid(), c.signal_number), 0);
  ToolResult result = tool.Wait();
  EXPECT_EQ(result.exit_code, 128 + c.signal_number) << "not ended by the signal";
  EXPECT_EQ(result.stdout_bytes, Banner("IN OUT.TXT 5859") + kProgress + c.said);
  EXPECT_EQ(dir.Read("OUT.TXT"), expected);
}

// An output FIFO whose reader has stopped reading: the stop does not wait for it, and what the
// FIFO has no room for is dropped.
TEST_P(StopSignal, NeverWaitsForAReaderThatStoppedReading) {
  const StopCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  dir.Write("in.txt", KeyLines(20000));
  StartedTool tool = dir.Start({.arguments = {"in.txt", "fifo", "5859"}});
  int reader = open(dir.Path("fifo").c_str(), O_RDONLY);  // waits for the tool; never reads
  ASSERT_GE(reader, 0);
  auto waiting_bytes = [&] {
    int bytes = 0;
    return ioctl(reader, FIONREAD, &bytes) == 0 ? bytes : 0;
  };
  ASSERT_TRUE(WaitFor([&] { return waiting_bytes() >= 32768 && IsWaiting(tool.pid()); }));
  ASSERT_EQ(kill(tool.pid(), c.signal_number), 0);
  bool ended = WaitFor([&] { return StateOf(tool.pid()) == "Z"; });
  if (!ended) kill(tool.pid(), SIGKILL);
  ToolResult result = tool.Wait();
  close(reader);
  ASSERT_TRUE(ended) << "the stop waited for the reader";
  EXPECT_EQ(result.exit_code, 128 + c.signal_number);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT FIFO 5859") + kProgress + c.said);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(StopCase{"Break", SIGINT, "*Break*"},
                                           StopCase{"Terminate", SIGTERM, ""},
                                           StopCase{"HangUp", SIGHUP, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A FIFO that no writer opens yet: the break ends the wait at once.
TEST(StopSignal, BreakEndsTheWaitForAWriter) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  StartedTool tool = dir.Start({.arguments = {"fifo", "out.txt", "5859"}});
  ASSERT_TRUE(WaitFor([&] { return SizeOf(dir.Path(".stdout")) > 0; }));
  ASSERT_EQ(kill(tool.pid(), SIGINT), 0);
  ToolResult result = tool.Wait();
  EXPECT_EQ(result.exit_code, 128 + SIGINT);
  EXPECT_EQ(result.stdout_bytes, Banner("FIFO OUT.TXT 5859") + "*Break*");
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

// Runs killed without warning at random points of a long input: only whole context lines,
// a prefix of the full output, and a second run appends its lines right after them. The
// input comes through a pipe, so the kill finds the tool between its writes, waiting for
// more, with full buffers written and the rest of its lines still in its buffer.
TEST(KilledRun, LeavesWholeLinesThatTheNextRunAppendsTo) {
  std::string text = KeyLines(60000);
  std::string full = OutputFromFile(text, "5859");
  std::string small = "XYsmall\r\n";
  std::string small_output = OutputFromFile(small, "5859");
  TempDir dir;
  ASSERT_EQ(symlink("/dev/stdin", dir.Path("in").c_str()), 0);
  dir.Write("small.txt", small);
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> point(0, text.size());
  for (int round = 0; round < 50; ++round) {
    std::filesystem::remove(dir.Path("OUT.TXT"));
    size_t fed = point(random);
    Pipe pipe;
    StartedTool tool = dir.Start({.arguments = {"in", "out.txt", "5859"}, .stdin_fd = pipe.read_end});
    pipe.CloseRead();
    WriteAllTo(pipe.write_end, std::string_view(text).substr(0, fed));
    // Once the tool has read all it was given, it waits for more.
    ASSERT_TRUE(WaitFor([&] {
      return dir.Exists("OUT.TXT") && PipeIsEmpty(pipe.write_end) && IsWaiting(tool.pid());
    }));
    kill(tool.pid(), SIGKILL);
    tool.Wait();
    std::string left = dir.Read("OUT.TXT");
    ASSERT_EQ(left, full.substr(0, left.size())) << "round " << round;
    ASSERT_TRUE(left.empty() || left.ends_with("\r\n")) << "a line cut in round " << round;
    ASSERT_EQ(dir.Run({.arguments = {"small.txt", "out.txt", "5859"}}).exit_code, 0);
    ASSERT_EQ(dir.Read("OUT.TXT"), left + small_output) << "round " << round;
  }
}

// The same rule on the scan of a regular file (with threads where the machine has them): the
// run is held at random moments (a held process finishes the write it is in) and its output
// then ends at a line end every time.
TEST(HeldRun, OutputOfAFileEndsAtALineEndAtEveryMoment) {
  std::string text = KeyLines(400000);
  TempDir dir;
  dir.Write("in.txt", text);
  std::mt19937 random(54321);
  std::uniform_int_distribution<uintmax_t> moment(1, text.size() * 4);
  for (int round = 0; round < 20; ++round) {
    std::filesystem::remove(dir.Path("OUT.TXT"));
    uintmax_t threshold = moment(random);
    StartedTool tool = dir.Start({.arguments = {"in.txt", "out.txt", "5859"}});
    WaitFor([&] { return SizeOf(dir.Path("OUT.TXT")) >= threshold; }, std::chrono::seconds(5));
    kill(tool.pid(), SIGSTOP);
    WaitFor([&] { return !IsRunning(tool.pid()); }, std::chrono::seconds(5));
    std::string left = dir.Read("OUT.TXT");
    kill(tool.pid(), SIGKILL);
    tool.Wait();
    ASSERT_TRUE(left.empty() || left.ends_with("\r\n")) << "a line cut in round " << round;
  }
}

}  // namespace
}  // namespace varno1::testing
