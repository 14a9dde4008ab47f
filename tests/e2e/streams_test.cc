// Streams as the input or the output: FIFOs wait for their other end in either start order,
// pipes move data in blocks, and what the screen says is out while the tool waits.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

TEST(Streams, FifoInputWhoseWriterComesLaterIsReadWhole) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  std::string text = KeyLines(5000);
  StartedTool tool = dir.Start({.arguments = {"fifo", "out.txt", "5859"}});
  int writer = open(dir.Path("fifo").c_str(), O_WRONLY);  // waits for the tool to open it
  ASSERT_GE(writer, 0);
  WriteAllTo(writer, text);
  close(writer);
  ToolResult result = tool.Wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("FIFO OUT.TXT 5859") + kProgress);
  EXPECT_EQ(dir.Read("OUT.TXT"), OutputFromFile(text, "5859"));
}

TEST(Streams, FifoOutputWhoseReaderComesLaterGetsEveryLine) {
  TempDir dir;
  std::string text = KeyLines(5000);
  dir.Write("in.txt", text);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  StartedTool tool = dir.Start({.arguments = {"in.txt", "fifo", "5859"}});
  int reader = open(dir.Path("fifo").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  std::string received = ReadAllFrom(reader);
  close(reader);
  ToolResult result = tool.Wait();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(received, OutputFromFile(text, "5859"));
}

// 20 MB through a pipe into a link to /dev/stdin: the same output as from the file, in reads
// of many bytes each (a byte per read would make millions).
TEST(Streams, PipeIsReadInBlocks) {
  TempDir dir;
  std::string text = KeyLines(20'000'000 / 20);
  ASSERT_EQ(symlink("/dev/stdin", dir.Path("in").c_str()), 0);
  Pipe pipe;
  StartedTool tool = dir.Start({.arguments = {"in", "out.txt", "5859"}, .stdin_fd = pipe.read_end});
  pipe.CloseRead();
  std::thread feeder([&] {
    WriteAllTo(pipe.write_end, text);
    pipe.CloseWrite();
  });
  ToolResult result = tool.Wait();
  feeder.join();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), OutputFromFile(text, "5859"));
  if (result.read_calls >= 0) {
    EXPECT_LT(result.read_calls, 20'000);
  }
}

// Each byte of a text from a stream still counts as the device gives it: a 0x1A is an
// ordinary byte and the lines go on after it.
TEST(Streams, EndOfFileByteFromAPipeIsOrdinary) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/stdin", dir.Path("in").c_str()), 0);
  Pipe pipe;
  StartedTool tool = dir.Start({.arguments = {"in", "out.txt", "5859"}, .stdin_fd = pipe.read_end});
  pipe.CloseRead();
  WriteAllTo(pipe.write_end, "zz\x1a\r\nXYcd\r\n");
  pipe.CloseWrite();
  EXPECT_EQ(tool.Wait().exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), std::string(36, ' ') + "XYcd" + std::string(36, ' ') + "\r\n");
}

TEST(Streams, BannerIsOutWhileTheToolWaitsForAWriter) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  Pipe screen;
  StartedTool tool = dir.Start({.arguments = {"fifo", "out.txt", "5859"}, .stdout_fd = screen.write_end});
  screen.CloseWrite();
  std::string banner = Banner("FIFO OUT.TXT 5859");
  std::string shown;
  char buffer[256];
  while (shown.size() < banner.size()) {
    struct pollfd pfd {screen.read_end, POLLIN, 0};
    ASSERT_GT(poll(&pfd, 1, 20000), 0) << "nothing shown while the tool waits: " << shown;
    ssize_t n = read(screen.read_end, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    shown.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(shown, banner);
  int writer = open(dir.Path("fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  close(writer);
  EXPECT_EQ(tool.Wait().exit_code, 0);
  EXPECT_EQ(shown + ReadAllFrom(screen.read_end), banner + kProgress);
}

}  // namespace
}  // namespace varno1::testing
