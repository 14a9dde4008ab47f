// Names that Windows makes something of by itself, run under Wine: its device names (with or
// without an extension) are its devices, it trims a trailing dot, and neither lets a name pass
// the tool's own refusals or its same-file test; its drives are its own. On a host without such
// names they are ordinary files, tested with the other names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

struct SystemNameRun {
  const char* what;
  std::string in;
  std::string out;
  int exit_code;
  std::string after_banner;
  const char* made;  // the file the run leaves besides "in", or nullptr
};

class SystemNameRuns : public ::testing::TestWithParam<SystemNameRun> {};

TEST_P(SystemNameRuns, GoToTheSystemOnlyPastTheRefusals) {
  if (ToolLauncher().empty()) GTEST_SKIP() << "no names of the system's own here";
  const SystemNameRun& c = GetParam();
  TempDir dir;
  dir.Write("in", "AB\r\n");
  ToolResult result = dir.Run({.arguments = {c.in, c.out, "4142"}});
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.stdout_bytes, Banner(Capitals(c.in + " " + c.out + " 4142")) + c.after_banner);
  EXPECT_EQ(dir.Read("in"), "AB\r\n");
  const std::string made = c.made == nullptr ? "" : c.made;
  for (const char* name : {"NUL", "NUL.TXT", "OUT", "NAME", "IN."}) {
    if (made != name) {
      EXPECT_FALSE(dir.Exists(name)) << name;
    }
  }
  const std::string line = std::string(36, ' ') + "AB" + std::string(36, ' ') + "\r\n";
  if (!made.empty()) {
    EXPECT_EQ(dir.Read(made), made == "OUT" ? "" : line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemNameRuns,
    ::testing::Values(
        // The null device takes the lines and gives nothing, in any case and with an extension.
        SystemNameRun{"NulAsOutput", "in", "nul", 0, kProgress, nullptr},
        SystemNameRun{"NulWithAnExtensionAsOutput", "in", "NUL.TXT", 0, kProgress, nullptr},
        SystemNameRun{"NulAsInput", "nul", "out", 0, kProgress, "OUT"},
        SystemNameRun{"NulWithAnExtensionAsInput", "Nul.txt", "out", 0, kProgress, "OUT"},
        // A trailing dot is trimmed by the system: "NAME." is the file NAME ...
        SystemNameRun{"TrailingDotCreatesTheNameWithout", "in", "name.", 0, kProgress, "NAME"},
        // ... so "IN." is the input again, which its identity shows.
        SystemNameRun{"TrailingDotOfTheInputIsTheInput", "in", "IN.", 55,
                      Report("File already open", kOpenOutput), nullptr},
        // The system never sees a name the tool refuses.
        SystemNameRun{"DeviceWithAColon", "in", "NUL:", 64, Report("Bad file name", kOpenOutput), nullptr},
        SystemNameRun{"DeviceWithTwoExtensions", "in", "nul.txt.x", 64, Report("Bad file name", kOpenOutput),
                      nullptr},
        SystemNameRun{"TwoTrailingDots", "in", "in..", 64, Report("Bad file name", kOpenOutput), nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

// Wine's drive C: is its prefix's drive_c, whose current directory is its root here: a name on
// it, from its root or from that directory, reads and makes files there while the run stands in
// a directory of Z:.
TEST(OtherDrive, IsReadAndWrittenWhereItsNameLeads) {
  if (ToolLauncher().empty()) GTEST_SKIP() << "one drive only here";
  const char* prefix = getenv("WINEPREFIX");
  const std::filesystem::path drive_c =
      std::filesystem::path(prefix != nullptr ? prefix : std::string(getenv("HOME")) + "/.wine") / "drive_c";
  TempDir dir;
  const std::string name = Capitals("V1D" + dir.path().substr(dir.path().rfind('/') + 3));
  const std::filesystem::path in = drive_c / (name + ".TXT");
  const std::filesystem::path out = drive_c / (name + ".OUT");
  std::ofstream(in, std::ios::binary) << "AB\r\n";
  const std::string line = std::string(36, ' ') + "AB" + std::string(36, ' ') + "\r\n";
  for (const std::string& drive_name : {"c:\\" + name, "C:" + name}) {
    std::filesystem::remove(out);
    ToolResult result = dir.Run({.arguments = {drive_name + ".txt", drive_name + ".out", "4142"}});
    EXPECT_EQ(result.exit_code, 0) << drive_name << result.stdout_bytes;
    std::ifstream made(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), line) << drive_name;
    EXPECT_FALSE(dir.Exists(name + ".OUT"));
  }
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace varno1::testing
