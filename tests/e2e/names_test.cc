// File names through the command line: the rows of the names table marked to run end to end
// (refusals, the drive, dot parts, long names), the length limit, looking names up without
// regard to case, and the same-file test by name and by link.
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"
#include "unit/name_cases.h"

namespace varno1::testing {
namespace {

const std::string kBadFileName = "Bad file name";

std::string MessageOf(int error) { return error == 68 ? "Device unavailable" : kBadFileName; }

class RefusedNames : public ::testing::TestWithParam<NameCase> {};

// As the input file and as the output file: the report at that file's step, and no file is
// created, changed or deleted.
TEST_P(RefusedNames, AreReportedBeforeAnyFileIsTouched) {
  const NameCase& c = GetParam();
  for (bool as_input : {true, false}) {
    TempDir dir;
    dir.Write("in.txt", "AB\r\n");
    std::string in = as_input ? c.name : "in.txt";
    std::string out = as_input ? "out.txt" : c.name;
    ToolResult result = dir.Run({.arguments = {in, out, "4E00"}});
    EXPECT_EQ(result.exit_code, c.error) << (as_input ? "in" : "out");
    EXPECT_EQ(result.stdout_bytes, Banner(Capitals(in + " " + out + " 4E00")) +
                                       Report(MessageOf(c.error), as_input ? kOpenInput : kOpenOutput));
    EXPECT_EQ(dir.Read("in.txt"), "AB\r\n");
    EXPECT_FALSE(dir.Exists("OUT.TXT"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNames, ::testing::ValuesIn(EndToEndNameCases(true)),
                         [](const auto& info) { return std::string(info.param.what); });

// The table's full paths are those of a working directory C:\WORK\DIR: the test runs in
// work/dir of its own directory, which stands for C:\.
std::string HostPathOf(const std::string& full_path) {
  std::string path = full_path.substr(3);
  for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path;
}

// The table's drive C: as the drive the test runs on (not C: under Wine), in the same case.
std::string OnTheWorkingDrive(const std::string& name) {
  if (name.size() < 2 || name[1] != ':' || std::toupper(static_cast<unsigned char>(name[0])) != 'C') return name;
  std::string drive = WorkingDrive();
  return (name[0] == 'C' ? Capitals(drive) : drive) + name.substr(1);
}

class AcceptedNames : public ::testing::TestWithParam<NameCase> {};

// The name finds the file at its full path, which as an empty input is reported and deleted.
TEST_P(AcceptedNames, FindTheFileAtTheirFullPath) {
  const NameCase& c = GetParam();
  const std::string name = OnTheWorkingDrive(c.name);
  TempDir dir;
  std::filesystem::create_directories(dir.Path("work/dir/sub"));
  dir.Write(HostPathOf(c.full_path), "");
  ToolResult result = dir.Run({.arguments = {name, "out.txt", "4E00"}, .directory = "work/dir"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner(Capitals(name) + " OUT.TXT 4E00") + "\r\nFile not found - " +
                                     Capitals(name) + "\r\n");
  EXPECT_FALSE(dir.Exists(HostPathOf(c.full_path)));
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceptedNames, ::testing::ValuesIn(EndToEndNameCases(false)),
                         [](const auto& info) { return std::string(info.param.what); });

void ExpectRefusedAsOutput(const TempDir& dir, const std::string& name) {
  ToolResult result = dir.Run({.arguments = {"in.txt", name, "4142"}});
  EXPECT_EQ(result.exit_code, 64) << name.size();
  std::string report = Report(kBadFileName, kOpenOutput);
  EXPECT_EQ(result.stdout_bytes.substr(result.stdout_bytes.size() - report.size()), report);
}

// The limit is on what a name adds to the current directory, so that names work in a deep one:
// `in.txt` counts as C:\IN.TXT. A name from the root counts whole.
TEST(Names, FullPathLimitOf129BytesCountsWhatTheNameAdds) {
  TempDir dir;
  std::string deep;
  while (dir.path().size() + 1 + deep.size() < 200) deep += std::string(deep.empty() ? "" : "/") + std::string(19, 'd');
  std::filesystem::create_directories(dir.Path(deep));
  dir.Write(deep + "/in.txt", "AB\r\n");
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", "out.txt", "4142"}, .directory = deep}).exit_code, 0);
  EXPECT_EQ(dir.Read(deep + "/OUT.TXT"), std::string(36, ' ') + "AB" + std::string(36, ' ') + "\r\n");

  // "C:\" and the name: 126 bytes of name are the most.
  dir.Write("in.txt", "AB\r\n");
  std::string longest(126, 'n');
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", longest, "4142"}}).exit_code, 0);
  EXPECT_TRUE(dir.Exists(Capitals(longest)));
  ExpectRefusedAsOutput(dir, longest + "x");

  // From the root: "C:" and the directory in capitals with "\" for "/", then "\" and the name.
  std::string from_root = dir.path() + "/" + std::string(129 - (2 + dir.path().size() + 1), 'r');
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", from_root, "4142"}}).exit_code, 0);
  ExpectRefusedAsOutput(dir, from_root + "x");
}

TEST(Names, LowerCaseFileIsFoundThroughTheCapitalsOfTheCommandLine) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("sub_dir"));
  dir.Write("sub_dir/in.txt", "");  // also the directory is found without regard to case
  ToolResult result = dir.Run({.arguments = {"sub_dir/in.txt", "out.txt", "4E00"}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes,
            Banner("SUB_DIR/IN.TXT OUT.TXT 4E00") + "\r\nFile not found - SUB_DIR/IN.TXT\r\n");
  EXPECT_FALSE(dir.Exists("sub_dir/in.txt"));
  EXPECT_TRUE(dir.Exists("sub_dir"));
}

TEST(Names, ExactMatchWinsOverOneWithoutRegardToCase) {
  TempDir dir;
  dir.Write("in.txt", "");      // would be deleted as empty
  dir.Write("IN.TXT", "AB\r\n");  // is what IN.TXT names
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", "out.txt", "4E00"}}).exit_code, 0);
  EXPECT_TRUE(dir.Exists("in.txt"));
  EXPECT_TRUE(dir.Exists("OUT.TXT"));
}

// Every way of naming the input file again as the output file: error 55, nothing written.
TEST(Names, OutputNamedAsTheInputInAnyFormIsAlreadyOpen) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n\x1A");
  ASSERT_EQ(symlink("in.txt", dir.Path("sym").c_str()), 0);
  ASSERT_EQ(link(dir.Path("in.txt").c_str(), dir.Path("hard").c_str()), 0);
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"in.txt", "IN.TXT"}, {"in.txt", "./in.txt"}, {"in.txt", dir.Path("in.txt")},
      {dir.Path("in.txt"), "in.txt"}, {"in.txt", "sym"}, {"sym", "in.txt"},
      {"in.txt", "hard"}, {"hard", "sym"}, {"in.txt", WorkingDrive() + ":\\" + dir.path().substr(1) + "/sub/../in.txt"},
  };
  for (const auto& [in, out] : pairs) {
    ToolResult result = dir.Run({.arguments = {in, out, "4E00"}});
    EXPECT_EQ(result.exit_code, 55) << in << " " << out;
    EXPECT_EQ(result.stdout_bytes, Banner(Capitals(in + " " + out + " 4E00")) +
                                       Report("File already open", kOpenOutput));
    EXPECT_EQ(dir.Read("in.txt"), "AB\r\n\x1A");
  }
}

}  // namespace
}  // namespace varno1::testing
