// Reading and appending through the whole tool: input bytes in, context lines out. The key is
// "XY" (code 5859) and every test line holds it once, at its start, so each line read gives
// exactly one context line: the line framed by 36 blanks on each side, cut to 80 bytes.
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

std::string ContextOf(const std::string& line) {
  std::string framed = std::string(36, ' ') + line + std::string(36, ' ');
  return framed.substr(0, 80) + "\r\n";
}

std::string ContextsOf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += ContextOf(line);
  return out;
}

ToolResult Scan(const TempDir& dir, long file_size_limit = -1) {
  return dir.Run({.arguments = {"in.txt", "out.txt", "5859"}, .file_size_limit = file_size_limit});
}

using namespace std::string_literals;

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;  // the lines read (empty lines give no context line)
};

class ReadingInput : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingInput, GivesOneContextLinePerLineRead) {
  TempDir dir;
  dir.Write("in.txt", GetParam().bytes);
  ToolResult result = Scan(dir);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 5859") + kProgress);
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextsOf(GetParam().lines));
  EXPECT_EQ(dir.Read("in.txt"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingInput,
    ::testing::Values(
        ReadCase{"CrLf", "XYAB\r\nXYCD\r\n", {"XYAB", "XYCD"}},
        ReadCase{"CrAlone", "XYAB\rXYCD", {"XYAB", "XYCD"}},
        ReadCase{"LfOnlyIsOneLine", "XYAB\nXYCD\n", {"XYAB\nXYCD\n"}},
        ReadCase{"LfCrIsLineContent", "XY\n\rCD\r\n", {"XY\n\rCD"}},
        ReadCase{"CrCrLfGivesAnEmptyLine", "XYAB\r\r\nXYCD", {"XYAB", "XYCD"}},
        ReadCase{"NulDropped", "X\0YAB\r\n"s, {"XYAB"}},
        ReadCase{"EndMarkEndsTheData", "XYAB\r\n\x1AXYCD\r\n", {"XYAB"}},
        ReadCase{"OnlyAnEndMark", "\x1A", {}},
        ReadCase{"LastLineWithoutLineEnd", "XYAB\r\nXYCD", {"XYAB", "XYCD"}},
        ReadCase{"LineOf255", "XY" + std::string(253, 'b') + "\r\n", {"XY" + std::string(253, 'b')}},
        ReadCase{"LineOf256", "XY" + std::string(254, 'b') + "\r\n", {"XY" + std::string(254, 'b')}},
        // The longest line the scan can frame; longer ones are read but refused by the scan.
        ReadCase{"LineOf32695", "XY" + std::string(32693, 'b') + "\r\nXYZ", {"XY" + std::string(32693, 'b'), "XYZ"}}),
    [](const auto& info) { return std::string(info.param.what); });

// What was handed over before the failure stays in the output file.
TEST(ReadingInput, LineOf32767BytesIsError5AfterTheLinesBeforeIt) {
  TempDir dir;
  dir.Write("in.txt", "XYAB\r\nXYCD\r\nXY" + std::string(32765, 'b') + "\r\nXYEF\r\n");
  ToolResult result = Scan(dir);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 5859") + kProgress + Report("Illegal function call", "01CB"));
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextsOf({"XYAB", "XYCD"}));
}

struct AppendCase {
  const char* what;
  std::string before;
  std::string after;  // once the context line of "XYAB" has been appended
};

class AppendingOutput : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendingOutput, PutsTheNewLinesAfterTheData) {
  TempDir dir;
  dir.Write("in.txt", "XYAB\r\n");
  dir.Write("out.txt", GetParam().before);
  EXPECT_EQ(Scan(dir).exit_code, 0);
  EXPECT_EQ(dir.Read("out.txt"), GetParam().after);
}

const std::string kNew = ContextOf("XYAB");  // 76 bytes and CR LF

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendingOutput,
    ::testing::Values(
        AppendCase{"Empty", "", kNew},
        AppendCase{"AfterTheLastByte", "old\r\n", "old\r\n" + kNew},
        AppendCase{"FromTheEndMarkOn", "old\r\n\x1A", "old\r\n" + kNew},
        AppendCase{"LongerFillerStaysBehind", "old\r\n" + std::string(100, '\x1A'),
                   "old\r\n" + kNew + std::string(100 - kNew.size(), '\x1A')},
        AppendCase{"MarkMoreThan128BytesBeforeTheEndStays", "o\x1A" + std::string(128, 'p'),
                   "o\x1A" + std::string(128, 'p') + kNew}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(AppendingOutput, NewOutputFileHoldsExactlyTheContextLines) {
  TempDir dir;
  dir.Write("in.txt", "XYAB\r\nnone\r\nXYCD\r\n");
  EXPECT_EQ(Scan(dir).exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextsOf({"XYAB", "XYCD"}));
  EXPECT_EQ(Scan(dir).exit_code, 0);  // a second run appends
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextsOf({"XYAB", "XYCD", "XYAB", "XYCD"}));
}

// About 1.3 MB of lines of varied lengths: ten blocks, scanned on threads where the machine
// has more than one core.
std::vector<std::string> LargeTextLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 60000; ++i) lines.push_back("XY" + std::to_string(i) + std::string(i % 29, 'Q'));
  return lines;
}

std::string TextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(LargeText, EveryContextLineInOrder) {
  std::vector<std::string> lines = LargeTextLines();
  TempDir dir;
  dir.Write("in.txt", TextOf(lines));
  ToolResult result = Scan(dir);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 5859") + kProgress);
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextsOf(lines));
  // Nothing is set aside ahead of the writes: the file takes no more room than its bytes.
  struct stat info {};
  ASSERT_EQ(stat(dir.Path("OUT.TXT").c_str(), &info), 0);
  EXPECT_LT(info.st_blocks * 512, info.st_size + 4096);
}

std::vector<std::string> NumberedLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 14000; ++i) lines.push_back("XY" + std::to_string(i));
  return lines;
}

// A file-size limit is a real full disk: the system takes fewer bytes than it is given. What
// it took stays, the rest is lost, and the run ends with "Disk full" at the write that met
// the limit: a window during the scan (the lines carry no tag, so their line ends belong to
// the window), or closing, which writes the last buffer. The input is left as it was.
struct ShortWriteCase {
  const char* what;
  std::vector<std::string> (*lines)();
  long limit;  // negative: that many bytes fewer than the whole output
  std::string location;
};

class ShortWrites : public ::testing::TestWithParam<ShortWriteCase> {};

TEST_P(ShortWrites, KeepEveryByteTheSystemTook) {
  const ShortWriteCase& c = GetParam();
  std::vector<std::string> lines = c.lines();
  const std::string all = ContextsOf(lines);
  long limit = c.limit < 0 ? static_cast<long>(all.size()) + c.limit : c.limit;
  TempDir dir;
  dir.Write("in.txt", TextOf(lines));
  ToolResult result = Scan(dir, limit);
  EXPECT_EQ(result.exit_code, 61);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT OUT.TXT 5859") + kProgress + Report("Disk full", c.location));
  EXPECT_EQ(dir.Read("OUT.TXT"), all.substr(0, static_cast<size_t>(limit)));
  EXPECT_EQ(dir.Read("in.txt"), TextOf(lines));
}

// The large text is ten blocks, scanned on threads where the machine has more than one core;
// the numbered lines are one block of input and about 1 150 000 bytes of output, of which
// all but the last buffer goes out during the scan, whatever the host's buffer for disk files.
INSTANTIATE_TEST_SUITE_P(
    DiskFull, ShortWrites,
    ::testing::Values(ShortWriteCase{"LargeTextFirstBuffer", &LargeTextLines, 1000, "020F"},
                      ShortWriteCase{"LargeTextDuringTheScan", &LargeTextLines, 2000000, "020F"},
                      ShortWriteCase{"LargeTextAtClosing", &LargeTextLines, -1, "0248"},
                      ShortWriteCase{"FirstBuffer", &NumberedLines, 1000, "020F"},
                      ShortWriteCase{"LastBufferPartTaken", &NumberedLines, -40000, "0248"},
                      ShortWriteCase{"AllButTheLastByte", &NumberedLines, -1, "0248"}),
    [](const auto& info) { return std::string(info.param.what); });

// /dev/full through a link inside the test's directory: a character device that refuses
// every write. It is a stream, written in blocks, so the refusal comes when it is closed.
TEST(DiskFull, DeviceThatTakesNothingIsADeviceError) {
  TempDir dir;
  dir.Write("in.txt", "XYAB\r\n");
  ASSERT_EQ(symlink("/dev/full", dir.Path("full").c_str()), 0);
  ToolResult result = dir.Run({.arguments = {"in.txt", "full", "5859"}});
  EXPECT_EQ(result.exit_code, 57);
  EXPECT_EQ(result.stdout_bytes, Banner("IN.TXT FULL 5859") + kProgress + Report("Device I/O error", "0248"));
  EXPECT_TRUE(dir.Exists("full"));
}

}  // namespace
}  // namespace varno1::testing
