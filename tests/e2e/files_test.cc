// The tool's file steps as a user meets them: which file is opened, created, deleted or left
// alone, the reports and the exit codes. A CODE word is always given, so no prompt is needed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

std::string Banner(const std::string& tail) { return "\r\nVARNO1IN " + tail + "\r\n\r\n"; }

// A numbered error report located at one of the main module's steps.
std::string Report(const std::string& message, const std::string& offset) {
  return "\r\n" + message + " in module VARNO1IN at address 1A3F:" + offset + "\r\n";
}

const std::string kOpenInput = "008C";
const std::string kDeleteEmptyInput = "00CE";
const std::string kOpenOutput = "0103";

ToolResult RunWith(const TempDir& dir, const std::string& in, const std::string& out) {
  return dir.Run({.arguments = {in, out, "4E00"}});
}

TEST(FileSteps, NewOutputFileIsCreatedUnderItsNameAsWritten) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 4E00") + "Processing... patience\r\n");
  EXPECT_TRUE(dir.Exists("OUT.TXT"));
  EXPECT_EQ(dir.Read("OUT.TXT"), "");
  EXPECT_EQ(dir.Read("in.txt"), "AB\r\n");
}

TEST(FileSteps, ExistingOutputFileIsLeftAsItWas) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  dir.Write("out.txt", "old\r\n\x1A");
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(dir.Read("out.txt"), "old\r\n\x1A");
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

TEST(FileSteps, EmptyInputIsDeletedAndReportedAndNoOutputIsMade) {
  for (const std::string out : {"out.txt", "in.txt"}) {
    TempDir dir;
    dir.Write("in.txt", "");
    ToolResult result = RunWith(dir, "in.txt", out);
    EXPECT_EQ(result.exit_code, 0);
    std::string tail = "IN.TXT " + std::string(out == "in.txt" ? "IN.TXT" : "OUT.TXT") + " 4E00";
    EXPECT_EQ(result.stdout_bytes, Banner(tail) + "\r\nFile not found - IN.TXT\r\n");
    EXPECT_FALSE(dir.Exists("in.txt"));
    EXPECT_FALSE(dir.Exists("out.txt"));
    EXPECT_FALSE(dir.Exists("OUT.TXT"));
  }
}

TEST(FileSteps, ReadOnlyEmptyInputStaysWithError75) {
  TempDir dir;
  dir.Write("in.txt", "");
  ASSERT_EQ(chmod(dir.Path("in.txt").c_str(), 0444), 0);
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 75);
  EXPECT_EQ(result.stdout_bytes,
            Banner("IN.TXT OUT.TXT 4E00") + Report("Path/File access error", kDeleteEmptyInput));
  EXPECT_TRUE(dir.Exists("in.txt"));
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

struct MissingCase {
  std::string in;
  int exit_code;
  std::string message;
};

class MissingInput : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingInput, IsReportedAndNoOutputFileIsCreated) {
  TempDir dir;
  ToolResult result = RunWith(dir, GetParam().in, "out.txt");
  EXPECT_EQ(result.exit_code, GetParam().exit_code);
  EXPECT_EQ(result.stdout_bytes.substr(result.stdout_bytes.find("4E00\r\n\r\n") + 8),
            Report(GetParam().message, kOpenInput));
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingInput,
                         ::testing::Values(MissingCase{"missing.txt", 53, "File not found"},
                                           MissingCase{"nodir/in.txt", 76, "Path not found"},
                                           MissingCase{"nodir\\in.txt", 76, "Path not found"}));

TEST(FileSteps, ReadOnlyOutputFileGives75EvenForTheSuperuser) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  dir.Write("out.txt", "old");
  ASSERT_EQ(chmod(dir.Path("out.txt").c_str(), 0444), 0);
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 75);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 4E00") + Report("Path/File access error", kOpenOutput));
  EXPECT_EQ(dir.Read("out.txt"), "old");
}

}  // namespace
}  // namespace varno1::testing
