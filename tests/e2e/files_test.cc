// The tool's file steps as a user meets them: which file is opened, created, deleted or left
// alone, the reports and the exit codes. A CODE word is always given, so no prompt is needed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

// Passes both names as given, with 4E00 as the code: key bytes 4E 00, which the input `AB\r\n`
// does not hold. A run that succeeds therefore finds nothing and writes no context line, so any
// change to an output file comes from the file steps alone.
ToolResult RunWith(const TempDir& dir, const std::string& in, const std::string& out) {
  return dir.Run({.arguments = {in, out, "4E00"}});
}

TEST(FileSteps, NewOutputFileIsCreatedUnderItsNameAsWritten) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 4E00") + kProgress);
  // The tail is read in capitals, so a name that matches no existing file is created as OUT.TXT,
  // while in.txt is still found without regard to case.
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
  // The lower-case file was the one opened. A lookup that minded case would have left it alone
  // too, but made a second file in capitals.
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

TEST(FileSteps, EmptyInputIsDeletedAndReportedAndNoOutputIsMade) {
  // The second round names the input as its own output. The empty input ends the run before the
  // output is opened, so this gives the same report and not error 55.
  for (const std::string out : {"out.txt", "in.txt"}) {
    TempDir dir;
    dir.Write("in.txt", "");
    ToolResult result = RunWith(dir, "in.txt", out);
    // This message carries no module and address, and the run ends with 0, unlike the numbered
    // errors built by Report.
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
  // Removing a file needs write permission on its directory, not on the file, so a plain unlink
  // would succeed here. The refusal has to come from the file's own mode.
  ASSERT_EQ(chmod(dir.Path("in.txt").c_str(), 0444), 0);
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 75);
  EXPECT_EQ(result.stdout_bytes,
            Banner("IN.TXT OUT.TXT 4E00") + Report("Path/File access error", kDeleteEmptyInput));
  EXPECT_TRUE(dir.Exists("in.txt"));
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

struct MissingCase {
  const char* what;
  std::string in;
  int exit_code;
  std::string message;
};

class MissingInput : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingInput, IsReportedAndNoOutputFileIsCreated) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");  // a file, where one case wants a directory
  ASSERT_EQ(symlink("nowhere", dir.Path("dlink").c_str()), 0);
  ToolResult result = RunWith(dir, GetParam().in, "out.txt");
  EXPECT_EQ(result.exit_code, GetParam().exit_code);
  // Skips the banner, whose tail ends in the code and two line ends: 4 + 4 = 8 bytes. What is left
  // must be the report alone, so the progress line must not have been shown either.
  EXPECT_EQ(result.stdout_bytes.substr(result.stdout_bytes.find("4E00\r\n\r\n") + 8),
            Report(GetParam().message, kOpenInput));
  EXPECT_FALSE(dir.Exists("OUT.TXT"));
}

// A missing last part gives 53; a missing directory, or something else standing where one is
// needed, gives 76. The `what` texts become test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MissingInput,
                         ::testing::Values(MissingCase{"File", "missing.txt", 53, "File not found"},
                                           MissingCase{"Directory", "nodir/in.txt", 76, "Path not found"},
                                           MissingCase{"DirectoryWithBackslash", "nodir\\in.txt", 76, "Path not found"},
                                           MissingCase{"FileAsDirectory", "in.txt/x", 76, "Path not found"},
                                           MissingCase{"DanglingLinkAsDirectory", "dlink/in.txt", 76, "Path not found"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FileSteps, ReadOnlyOutputFileGives75EvenForTheSuperuser) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  dir.Write("out.txt", "old");
  // The superuser may open a file for writing whatever its mode, so error 75 must come from a look
  // at the mode and not from a failed open.
  ASSERT_EQ(chmod(dir.Path("out.txt").c_str(), 0444), 0);
  ToolResult result = RunWith(dir, "in.txt", "out.txt");
  EXPECT_EQ(result.exit_code, 75);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 4E00") + Report("Path/File access error", kOpenOutput));
  EXPECT_EQ(dir.Read("out.txt"), "old");
}

struct MissingDirectoryCase {
  const char* what;
  std::string out;
  // For dlink/x.txt this is the link's target: making the missing directory through the link would
  // create `nowhere`.
  std::string not_made;  // what the run must not create
};

class OutputInAMissingDirectory : public ::testing::TestWithParam<MissingDirectoryCase> {};

// A link that leads nowhere, where a directory of the path stands, is a missing directory too.
TEST_P(OutputInAMissingDirectory, IsPathNotFound) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ASSERT_EQ(symlink("nowhere", dir.Path("dlink").c_str()), 0);
  ToolResult result = RunWith(dir, "in.txt", GetParam().out);
  EXPECT_EQ(result.exit_code, 76);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT " + Capitals(GetParam().out) + " 4E00") + Report("Path not found", kOpenOutput));
  EXPECT_FALSE(dir.Exists(GetParam().not_made));
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputInAMissingDirectory,
                         ::testing::Values(MissingDirectoryCase{"Directory", "nodir/out.txt", "nodir"},
                                           MissingDirectoryCase{"DanglingLink", "dlink/x.txt", "nowhere"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Deleting the empty input removes the link it was named by, never the file behind it.
TEST(FileSteps, EmptyInputNamedByALinkRemovesOnlyTheLink) {
  TempDir dir;
  dir.Write("target", "");
  // The link's own size would be 6, the length of `target`; the input counts as empty because the
  // file behind it is measured.
  ASSERT_EQ(symlink("target", dir.Path("link").c_str()), 0);
  ToolResult result = RunWith(dir, "link", "out.txt");
  EXPECT_EQ(result.exit_code, 0);
  // As `target` is still there, this holds only if the link itself is gone.
  EXPECT_FALSE(dir.Exists("link"));
  EXPECT_TRUE(dir.Exists("target"));
}

}  // namespace
}  // namespace varno1::testing
