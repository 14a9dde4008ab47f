// Device words and host names that are not regular files, as the input or the output file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

struct DeviceCase {
  const char* what;
  std::string in;
  std::string out;
  int exit_code;
  // Everything after the banner, so no progress line may appear.
  std::string report;
};

class DeviceWords : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceWords, GiveTheirReportAndCreateNoFile) {
  const DeviceCase& c = GetParam();
  TempDir dir;
  // Not empty, so that the cases with a device as output get past the input's steps and reach the
  // opening of the output.
  dir.Write("in.txt", "AB\r\n");
  ToolResult result = dir.Run({.arguments = {c.in, c.out, "4E00"}});
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.stdout_bytes, Banner(Capitals(c.in + " " + c.out + " 4E00")) + c.report);
  EXPECT_EQ(dir.Read("in.txt"), "AB\r\n");
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

// The exit code is the error's number. The keyboard can be opened as input and fails only when its
// length is taken, at 00A1; a printer is refused already at opening, at 008C. As output, keyboard,
// screen, console and printer give 54 at 0103, and the pipe gives 68 in either place. Device words
// count in small letters too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceWords,
    ::testing::Values(DeviceCase{"KeyboardAsInput", "kybd:", "out.txt", 5, Report("Illegal function call", kMeasureInput)},
                      DeviceCase{"KeyboardAsOutput", "in.txt", "KYBD:", 54, Report("Bad file mode", kOpenOutput)},
                      DeviceCase{"ScreenAsOutput", "in.txt", "scrn:", 54, Report("Bad file mode", kOpenOutput)},
                      DeviceCase{"ConsoleAsOutput", "in.txt", "CONS:", 54, Report("Bad file mode", kOpenOutput)},
                      DeviceCase{"PrinterAsOutput", "in.txt", "lpt1:", 54, Report("Bad file mode", kOpenOutput)},
                      DeviceCase{"PrinterAsInput", "LPT2:", "out.txt", 54, Report("Bad file mode", kOpenInput)},
                      DeviceCase{"PipeAsInput", "pipe:", "out.txt", 68, Report("Device unavailable", kOpenInput)},
                      DeviceCase{"PipeAsOutput", "in.txt", "PIPE:", 68, Report("Device unavailable", kOpenOutput)}),
    [](const auto& info) { return std::string(info.param.what); });

// /dev/null, reached through a link inside the test's directory: a character device of length
// 1, so it is never taken for an empty file, and never deleted.
TEST(HostDevices, NullDeviceAsInputIsNotEmptyAndStays) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/null", dir.Path("null").c_str()), 0);
  ToolResult result = dir.Run({.arguments = {"null", "out.txt", "4E00"}});
  EXPECT_EQ(result.exit_code, 0);
  // The progress line shows that the run got past the empty-input steps to the scan, which finds
  // nothing, for /dev/null has no bytes to read.
  EXPECT_EQ(result.stdout_bytes, Banner("NULL OUT.TXT 4E00") + kProgress);
  EXPECT_TRUE(dir.Exists("null"));
  EXPECT_EQ(dir.Read("OUT.TXT"), "");
}

TEST(HostDevices, OneDeviceAsBothFilesIsNoError) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/null", dir.Path("null").c_str()), 0);
  // Input and output lead to the same device here. The link still in place shows that the input
  // was not deleted as empty.
  EXPECT_EQ(dir.Run({.arguments = {"null", "null", "4E00"}}).exit_code, 0);
  EXPECT_TRUE(dir.Exists("null"));
}

TEST(HostDevices, DirectoryAsEitherFileIsAccessDenied) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ASSERT_EQ(mkdir(dir.Path("sub").c_str(), 0755), 0);
  ToolResult as_input = dir.Run({.arguments = {"sub", "out.txt", "4E00"}});
  EXPECT_EQ(as_input.exit_code, 75);
  EXPECT_EQ(as_input.stdout_bytes, Banner("SUB OUT.TXT 4E00") + Report("Path/File access error", kOpenInput));
  // in.txt opens normally, so this run gets as far as the output and fails at 0103, where the
  // first failed at 008C.
  ToolResult as_output = dir.Run({.arguments = {"in.txt", "sub", "4E00"}});
  EXPECT_EQ(as_output.exit_code, 75);
  EXPECT_EQ(as_output.stdout_bytes, Banner("IN.TXT SUB 4E00") + Report("Path/File access error", kOpenOutput));
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

}  // namespace
}  // namespace varno1::testing
