// Names as the file layer interprets them: full paths, device words and refusals.
#include "runtime/names.h"

#include <gtest/gtest.h>

#include "runtime/console.h"
#include "unit/fake_host.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunEnded;

// The working directory is fixed so that full paths can be written out.
class HostInWork : public FakeHost {
 public:
  host::SysResult CurrentDirectory(std::string& path) override {
    path = current;
    return host::SysResult::Value(0);
  }
  std::string current = "/work/Dir";
};

struct NameCase {
  const char* what;
  std::string name;
  NameUse use;
  std::string full_path;  // empty: refused
  int error;              // when refused
};

class FullPaths : public ::testing::TestWithParam<NameCase> {
 protected:
  HostInWork host;
  Console console{host};
  RunEnd end{host, console};
  NameInterpreter names{host, end};
};

TEST_P(FullPaths, NameGivesItsFullPathOrItsRefusal) {
  const NameCase& c = GetParam();
  console.Start();
  try {
    InterpretedName interpreted = names.Interpret(c.name, c.use);
    EXPECT_EQ(interpreted.device, Device::kNone);
    EXPECT_EQ(interpreted.disk.full_path, c.full_path);
    EXPECT_TRUE(c.error == 0) << "not refused";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exit_code, c.error);
    EXPECT_TRUE(c.full_path.empty()) << "refused with " << ended.exit_code;
  }
}

constexpr NameUse kOpen = NameUse::kOpening;
constexpr NameUse kDelete = NameUse::kDeleting;

INSTANTIATE_TEST_SUITE_P(
    Cases, FullPaths,
    ::testing::Values(
        NameCase{"Relative", "in.txt", kOpen, "C:\\WORK\\DIR\\IN.TXT", 0},
        NameCase{"Absolute", "/tmp/x", kOpen, "C:\\TMP\\X", 0},
        NameCase{"BackslashesAndSlashes", "\\a/b\\\\c", kOpen, "C:\\A\\B\\C", 0},
        NameCase{"DriveC", "c:x", kOpen, "C:\\WORK\\DIR\\X", 0},
        NameCase{"DriveCRoot", "C:\\", kOpen, "C:\\", 0},
        NameCase{"DotsResolved", "./a/../../b/.", kOpen, "C:\\WORK\\B", 0},
        NameCase{"UpToTheRoot", "../../x", kOpen, "C:\\X", 0},
        NameCase{"LongNamesKept", "longname1.txt", kOpen, "C:\\WORK\\DIR\\LONGNAME1.TXT", 0},
        NameCase{"LongExtensionKept", "abc.text", kOpen, "C:\\WORK\\DIR\\ABC.TEXT", 0},
        NameCase{"SpaceIsOrdinary", "a b", kOpen, "C:\\WORK\\DIR\\A B", 0},
        NameCase{"HighBytesCopied", "\xC4\xE3.txt", kOpen, "C:\\WORK\\DIR\\\xC4\xE3.TXT", 0},
        NameCase{"DeleteTakesWildcards", "*.t?t", kDelete, "C:\\WORK\\DIR\\*.T?T", 0},
        NameCase{"WildcardInADirectoryIsAByte", "a*/x", kOpen, "C:\\WORK\\DIR\\A*\\X", 0},
        NameCase{"DeviceWordIsAFileForDeleting", "kybd:", kDelete, "", 64},
        NameCase{"WildcardToOpen", "*.txt", kOpen, "", 64},
        NameCase{"Comma", "a,b", kOpen, "", 64},
        NameCase{"DotDotAtTheRoot", "/../x", kOpen, "", 64},
        NameCase{"DotDotBeyondTheRoot", "../../../x", kOpen, "", 64},
        NameCase{"SecondDot", "a.b.c", kDelete, "", 64},
        NameCase{"LeadingDotDirectory", ".git/x", kOpen, "", 64},
        NameCase{"OtherDrive", "d:\\x", kOpen, "", 68},
        NameCase{"FullPathOf129", "/" + std::string(126, 'a'), kOpen, "C:\\" + std::string(126, 'A'), 0},
        NameCase{"FullPathOf130", "/" + std::string(127, 'a'), kOpen, "", 64},
        NameCase{"LimitIsOnTheResolvedPath", "/" + std::string(130, 'a') + "/../b", kOpen, "C:\\B", 0},
        // A relative name counts without the parts of the current directory it still begins with.
        NameCase{"RelativeOf129", std::string(126, 'a'), kOpen, "C:\\WORK\\DIR\\" + std::string(126, 'A'), 0},
        NameCase{"RelativeOf130", std::string(127, 'a'), kOpen, "", 64},
        NameCase{"DriveRelativeOf130", "c:" + std::string(127, 'a'), kOpen, "", 64},
        NameCase{"UpOneOf129", "../" + std::string(126, 'a'), kOpen, "C:\\WORK\\" + std::string(126, 'A'), 0},
        NameCase{"UpOneOf130", "../" + std::string(127, 'a'), kOpen, "", 64},
        NameCase{"BackIntoTheDirectoryInOtherLetters", "../dir/" + std::string(126, 'a'), kOpen,
                 "C:\\WORK\\DIR\\" + std::string(126, 'A'), 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FullPath, CurrentDirectoryThatCannotBeHadIsDeviceUnavailable) {
  class NoDirectory : public FakeHost {
   public:
    host::SysResult CurrentDirectory(std::string&) override { return host::SysResult::Error(ENOENT); }
  } host;
  Console console{host};
  RunEnd end{host, console};
  console.Start();
  NameInterpreter names{host, end};
  try {
    names.Interpret("x", NameUse::kOpening);
    ADD_FAILURE() << "not refused";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exit_code, 68);
  }
}

TEST(DeviceWords, AreFourLettersAndAColonInAnyCaseWithTheirOptions) {
  FakeHost host;
  Console console{host};
  RunEnd end{host, console};
  NameInterpreter names{host, end};
  EXPECT_EQ(names.Interpret("Com1:9600,N,8", NameUse::kOpening).device, Device::kCom1);
  EXPECT_EQ(names.Interpret("Com1:9600,N,8", NameUse::kOpening).options, "9600,N,8");
  EXPECT_EQ(names.Interpret("lpt2:", NameUse::kOpening).device, Device::kLpt2);
  EXPECT_EQ(names.Interpret("SCRN:", NameUse::kOpening).device, Device::kScreen);
  EXPECT_EQ(names.Interpret("SCRN", NameUse::kOpening).device, Device::kNone);  // a file
}

TEST(MatchEntry, ExactFirstThenTheFirstWithoutRegardToCase) {
  std::vector<std::string> entries = {"IN.TXT", "In.txt", "in.txt", "other"};
  EXPECT_EQ(MatchEntry(entries, "in.txt"), "in.txt");
  EXPECT_EQ(MatchEntry(entries, "iN.TXT"), "IN.TXT");
  EXPECT_EQ(MatchEntry(entries, "OTHER"), "other");
  EXPECT_EQ(MatchEntry(entries, "none"), "");
}

TEST(MatchesPattern, StarsAndQuestionMarksWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  for (const Case& c : {Case{"*.TXT", "a.txt", true}, Case{"*.TXT", "a.txt.bak", false}, Case{"?", "a", true},
                        Case{"?", "", false}, Case{"A*B*C", "axxbyyc", true}, Case{"A*B*C", "axxbyy", false},
                        Case{"*", "", true}, Case{"**?", "x", true}, Case{"IN.TX?", "in.txt", true}}) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  // Many stars against a long name that does not match stay quick.
  EXPECT_FALSE(MatchesPattern(std::string(60, '*') + "B", std::string(120, 'a')));
}

}  // namespace
}  // namespace varno1
