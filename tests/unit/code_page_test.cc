// Bytes of the system's code page (GBK here, as on a Chinese system) through the whole tool:
// the command tail as the system hands it over, the banner, names and their full paths, the
// files they lead to and the reports that show them. Only ASCII letters are made capitals;
// every byte from 0x80 up passes as it came.
#include <gtest/gtest.h>

#include <string>

#include "host/command_line.h"
#include "runtime/names.h"
#include "tool/varno1.h"
#include "unit/fake_host.h"
#include "unit/names_on.h"
#include "unit/scratch_dir.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunWholeTool;
using testing::ScratchDir;

const std::string kZhong = "\xD6\xD0";  // two GBK characters
const std::string kWen = "\xCE\xC4";
const std::string kKey = "\xB0\xA1";    // the key B0A1

TEST(CodePage, CommandTailFollowsAProgramNameOfGbkBytes) {
  struct Case {
    std::string command_line;
    std::string tail;
  } cases[] = {
      {"\"C:\\" + kZhong + kWen + "\\varno1.exe\" " + kZhong + ".txt out B0A1", " " + kZhong + ".txt out B0A1"},
      {"C:\\" + kZhong + "\\varno1.exe " + kWen + "\\" + kZhong + " " + kKey, " " + kWen + "\\" + kZhong + " " + kKey},
  };
  for (const Case& c : cases) EXPECT_EQ(host::CommandTailAfterProgram(c.command_line), c.tail);
}

TEST(CodePage, FullPathKeepsTheBytesAndCapitalsOnlyTheLetters) {
  testing::NamesOn<testing::HostInWork> on;
  on.host.current = "/" + kZhong + "/dir";
  DiskName name = on.names.Interpret(kWen + "\\a" + kZhong + ".txt", NameUse::kOpening).disk;
  EXPECT_EQ(name.full_path, "C:\\" + kZhong + "\\DIR\\" + kWen + "\\A" + kZhong + ".TXT");
  EXPECT_EQ(name.parts, (std::vector<std::string>{kZhong, "dir", kWen, "a" + kZhong + ".txt"}));
}

class CodePageRuns : public ::testing::Test {
 protected:
  ScratchDir dir;
  FakeHost host;
};

// Names of GBK bytes lead to the files of those bytes, and the banner shows the tail as given.
TEST_F(CodePageRuns, NamesAndTheBannerPassByteForByte) {
  const std::string in = kZhong + kWen + ".txt";
  const std::string out = kWen + ".out";
  dir.Write(in, kZhong + kKey + kWen + "\r\n");
  ASSERT_EQ(RunWholeTool(host, in + " " + out + " b0a1"), 0);
  EXPECT_EQ(host.stdout_bytes, "\r\nVARNO1IN " + kZhong + kWen + ".TXT " + kWen + ".OUT B0A1\r\n\r\n"
                               "Processing... patience\r\n");
  std::string padded = std::string(36, ' ') + kZhong + kKey + kWen + std::string(36, ' ');
  EXPECT_EQ(dir.Read(kWen + ".OUT"), padded.substr(2, 80) + "\r\n");
  EXPECT_EQ(dir.Read(in), kZhong + kKey + kWen + "\r\n");
}

// The empty input's report names it with its bytes; the file is deleted.
TEST_F(CodePageRuns, ReportShowsTheNameByteForByte) {
  const std::string in = kZhong + "a.txt";
  dir.Write(in, "");
  ASSERT_EQ(RunWholeTool(host, in + " out.txt " + kKey), 0);
  EXPECT_EQ(host.stdout_bytes, "\r\nVARNO1IN " + kZhong + "A.TXT OUT.TXT " + kKey + "\r\n\r\n"
                               "\r\nFile not found - " + kZhong + "A.TXT\r\n");
  EXPECT_FALSE(dir.Exists(in));
}

// Two spellings of one GBK name are one full path: the output is the open input.
TEST_F(CodePageRuns, FullPathsOfGbkNamesCompareByTheirBytes) {
  const std::string in = kZhong + "a.txt";
  dir.Write(in, kKey + "\r\n");
  EXPECT_EQ(RunWholeTool(host, in + " ./" + kZhong + "A.TXT B0A1"), 55);
  EXPECT_EQ(dir.Read(in), kKey + "\r\n");
}

// Characters typed at the prompt come as their two GBK bytes, each filling a cell; the editor
// counts bytes, so two Backspaces take back one character, and the bytes typed are the key.
TEST_F(CodePageRuns, TypedCharactersAreTheKeyAndTheEchoKeepsInStep) {
  host.stdin_is_terminal = host.stdout_is_terminal = host.has_display = true;
  const std::string in = "in.txt";
  dir.Write(in, kZhong + kKey + kWen + "\r\n" + kWen + kZhong + "\r\n");
  for (char c : kKey + kWen + "\b\b\r") host.keys.push_back(static_cast<unsigned char>(c));
  ASSERT_EQ(RunWholeTool(host, "in.txt out.txt"), 0);
  const std::string asked = "What character do you want to find? ";
  EXPECT_EQ(host.Row(4).substr(0, asked.size() + 4), asked + kKey + "  ");
  std::string padded = std::string(36, ' ') + kZhong + kKey + kWen + std::string(36, ' ');
  EXPECT_EQ(dir.Read("OUT.TXT"), padded.substr(2, 80) + "\r\n");
}

}  // namespace
}  // namespace varno1
