// Names that lead to pseudo-files and open streams: /proc files that have content but no size,
// one FIFO named as both files, standard output named as the output, and standard input named
// through /dev/stdin. Every system name is reached through a link in the test's directory.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "e2e/background_run.h"
#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

constexpr std::chrono::seconds kBound{20};

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

std::string ReadSystemFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file's size reads 0, yet it holds the host's name and a LF: one line, read in order.
TEST(PseudoFiles, ProcFileBehindALinkIsScannedAndTheLinkKept) {
  TempDir dir;
  ASSERT_EQ(symlink("/proc/sys/kernel/hostname", dir.Path("host").c_str()), 0);
  std::string text = ReadSystemFile("/proc/sys/kernel/hostname");
  ASSERT_GE(text.size(), 2u);
  std::string key = Hex(text.substr(0, 2));
  ToolResult result = dir.Run({.arguments = {"host", "out.txt", key}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("HOST OUT.TXT " + key) + kProgress);
  std::string framed = std::string(36, ' ') + text + std::string(36, ' ');
  EXPECT_EQ(dir.Read("OUT.TXT"), framed.substr(0, 80) + "\r\n");
  EXPECT_TRUE(dir.Exists("host"));
}

// Larger /proc files, which positioning at their end would refuse. Each is one line (LF is
// text), and the key at its start opens the first context line.
TEST(PseudoFiles, ProcFilesOfManyLinesAreReadFromTheirStart) {
  std::string version = ReadSystemFile("/proc/version");
  ASSERT_GE(version.size(), 44u);
  struct Case {
    const char* name;
    std::string key;
    std::string start;  // of the text
  };
  const Case cases[] = {
      {"/proc/version", Hex(version.substr(0, 2)), version.substr(0, 44)},
      {"/proc/self/status", "4E61", "Name:\tvarno1\n"},  // the tool's own
  };
  for (const Case& c : cases) {
    TempDir dir;
    ToolResult result = dir.Run({.arguments = {c.name, "out.txt", c.key}});
    EXPECT_EQ(result.exit_code, 0) << c.name;
    std::string first = std::string(36, ' ') + c.start;
    EXPECT_EQ(dir.Read("OUT.TXT").substr(0, first.size()), first) << c.name;
  }
}

// Opening a FIFO waits for its other end, so one FIFO as both files would wait for itself.
TEST(Streams, OneFifoAsBothFilesIs55AtOnce) {
  for (const char* out : {"fifo", "link"}) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("fifo", dir.Path("link").c_str()), 0);
    BackgroundRun run(dir, {"fifo", out, "4142"});
    ToolResult result = run.Finish(kBound);
    EXPECT_EQ(result.exit_code, 55) << out;
    EXPECT_EQ(result.stdout_bytes,
              Banner("FIFO " + Capitals(out) + " 4142") + Report("File already open", kOpenOutput));
  }
}

// The banner and the progress line would otherwise land on the context lines.
TEST(Streams, OutputThatIsTheFileStandardOutputWritesToIs55) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ASSERT_EQ(symlink("/dev/stdout", dir.Path("screen").c_str()), 0);
  ToolResult result = dir.Run({.arguments = {"in.txt", "screen", "4142"}});
  EXPECT_EQ(result.exit_code, 55);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT SCREEN 4142") + Report("File already open", kOpenOutput));
}

// An empty standard input named through a descriptor is a stream, not a directory entry: the
// empty-file rule shows its message and deletes nothing, neither the link nor the file.
TEST(Streams, EmptyStandardInputNamedThroughADescriptorIsReportedAndNothingDeleted) {
  for (const char* target : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
    TempDir dir;
    ASSERT_EQ(symlink(target, dir.Path("keys").c_str()), 0);
    ToolResult result = dir.Run({.arguments = {"keys", "out.txt", "4142"}, .stdin_bytes = ""});
    EXPECT_EQ(result.exit_code, 0) << target;
    EXPECT_EQ(result.stdout_bytes, Banner("KEYS OUT.TXT 4142") + "\r\nFile not found - KEYS\r\n") << target;
    EXPECT_TRUE(dir.Exists("keys")) << target;
    EXPECT_FALSE(dir.Exists("OUT.TXT")) << target;
  }
}

}  // namespace
}  // namespace varno1::testing
