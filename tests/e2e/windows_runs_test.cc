// Runs of the Windows build that only Windows has (under Wine): the program's name as the command
// interpreter ends it, names in a directory deeper than the system's MAX_PATH, and an output
// file that standard output already holds open. On other hosts they are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

const std::string kLine = std::string(36, ' ') + "AB" + std::string(36, ' ') + "\r\n";

bool UnderWine() { return !ToolLauncher().empty(); }

// Runs `line` as a batch file of Windows' command interpreter runs it: as typed, quotes and all.
ToolResult RunAtTheCommandInterpreter(const TempDir& dir, const std::string& line) {
  dir.Write("run.bat", "@" + line + "\r\n");
  return dir.Run({.launched = {"cmd", "/c", "run.bat"}});
}

struct ProgramNameCase {
  const char* what;
  std::string line;  // as typed at cmd, in the directory that holds varno1.exe and IN.TXT
  int exit_code;
  std::string after_banner;
  std::string tail;  // what the banner shows of the command tail
};

class ProgramNames : public ::testing::TestWithParam<ProgramNameCase> {};

// The interpreter hands the program the whole line; the tool's command tail begins where the
// interpreter ended the program's name.
TEST_P(ProgramNames, EndWhereTheCommandInterpreterEndsThem) {
  if (!UnderWine()) GTEST_SKIP() << "no command interpreter that hands over a whole line here";
  const ProgramNameCase& c = GetParam();
  TempDir dir;
  for (const char* copy : {"varno1.exe", "a,b/varno1.exe", "a b/varno1.exe"}) {
    std::filesystem::create_directories(std::filesystem::path(dir.Path(copy)).parent_path());
    std::filesystem::copy_file(ToolBinary(), dir.Path(copy));
  }
  dir.Write("in.txt", "AB\r\n");
  ToolResult result = RunAtTheCommandInterpreter(dir, c.line);
  EXPECT_EQ(result.exit_code, c.exit_code) << c.line;
  EXPECT_EQ(result.stdout_bytes, Banner(c.tail) + c.after_banner) << c.line;
  if (c.exit_code == 0) {
    EXPECT_EQ(dir.Read("OUT.TXT"), kLine);
  } else {
    EXPECT_FALSE(dir.Exists("OUT.TXT"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramNames,
    ::testing::Values(
        ProgramNameCase{"Blank", "varno1.exe in.txt out.txt 4142", 0, kProgress, "IN.TXT OUT.TXT 4142"},
        // A comma ends the name and separates the words as the tool reads them.
        ProgramNameCase{"Comma", "varno1.exe,in.txt out.txt 4142", 0, kProgress, ",IN.TXT OUT.TXT 4142"},
        // A semicolon or an equals sign ends the name and begins the first word, which is
        // then no name of the tool's.
        ProgramNameCase{"Semicolon", "varno1;in.txt out.txt 4142", 64, Report("Bad file name", kOpenInput),
                        ";IN.TXT OUT.TXT 4142"},
        ProgramNameCase{"EqualsSign", "varno1.exe=in.txt out.txt 4142", 64, Report("Bad file name", kOpenInput),
                        "=IN.TXT OUT.TXT 4142"},
        // Quoted, the name holds what would end it unquoted.
        ProgramNameCase{"QuotedWithAComma", "\"a,b\\varno1.exe\" in.txt out.txt 4142", 0, kProgress,
                        "IN.TXT OUT.TXT 4142"},
        ProgramNameCase{"QuotedThenAComma", "\"a b\\varno1.exe\",in.txt out.txt 4142", 0, kProgress,
                        ",IN.TXT OUT.TXT 4142"}),
    [](const auto& info) { return std::string(info.param.what); });

// The current directory and the files' directory together far past MAX_PATH (260): the names
// count only what the user wrote, and the system is handed the whole path.
TEST(DeepDirectory, NamesThereAreReadAndWritten) {
  if (!UnderWine()) GTEST_SKIP() << "no MAX_PATH here";
  TempDir dir;
  std::string current = std::string(120, 'c') + "/" + std::string(120, 'd');
  std::string files = current + "/" + std::string(60, 'e');
  std::filesystem::create_directories(dir.Path(files));
  ASSERT_GT(dir.Path(files).size(), 300u);
  dir.Write(files + "/in.txt", "AB\r\n");
  ToolResult result = dir.Run({.arguments = {std::string(60, 'e') + "\\in.txt", std::string(60, 'e') + "/out.txt", "4142"},
                               .directory = current});
  EXPECT_EQ(result.exit_code, 0) << result.stdout_bytes;
  EXPECT_EQ(dir.Read(files + "/OUT.TXT"), kLine);
  // Appended to, as an existing output.
  result = dir.Run({.arguments = {std::string(60, 'e') + "/in.txt", std::string(60, 'e') + "/out.txt", "4142"},
                    .directory = current});
  EXPECT_EQ(result.exit_code, 0) << result.stdout_bytes;
  EXPECT_EQ(dir.Read(files + "/OUT.TXT"), kLine + kLine);
}

// `varno1 in out 4142 >> out`: standard output holds the output file open for appending, which
// the tool's own open would meet as a sharing violation (70); it is the same file, 55, first.
TEST(StandardOutputsFile, AsTheOutputIs55BeforeAnyOpen) {
  if (!UnderWine()) GTEST_SKIP() << "tested with the other names here";
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  dir.Write("OUT", "old\r\n");
  std::filesystem::copy_file(ToolBinary(), dir.Path("varno1.exe"));
  ToolResult result = RunAtTheCommandInterpreter(dir, "varno1.exe in.txt out 4142>>out");
  EXPECT_EQ(result.exit_code, 55);
  EXPECT_EQ(dir.Read("OUT"), "old\r\n" + Banner("IN.TXT OUT 4142") + Report("File already open", kOpenOutput));
}

}  // namespace
}  // namespace varno1::testing
