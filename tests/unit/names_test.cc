// Names as the file layer interprets them: full paths, device words and refusals.
#include "runtime/names.h"

#include <gtest/gtest.h>

#include "unit/fake_host.h"
#include "unit/name_cases.h"
#include "unit/names_on.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::HostInWork;
using testing::NameCase;
using testing::NamesOn;
using testing::UnitNameCases;
using testing::RunEnded;

// Runs the shared name table through a NameInterpreter on a fake host, one row to a test; gtest
// builds the fixture anew each time, so no row sees another's host, console or run end. The tests
// after it use hosts of their own for a lost working directory and for device words, and call
// MatchEntry and MatchesPattern directly.
class FullPaths : public ::testing::TestWithParam<NameCase>, protected NamesOn<HostInWork> {
 protected:
  // The mixed case shows the folding: with this directory "in.txt" must come out as
  // C:\WORK\DIR\IN.TXT.
  FullPaths() { host.current = "/work/Dir"; }
};

TEST_P(FullPaths, NameGivesItsFullPathOrItsRefusal) {
  const NameCase& c = GetParam();
  testing::ExpectFullPath(names, c.name, c.deleting ? NameUse::kDeleting : NameUse::kOpening,
                          c.full_path, c.error);
}

// The row's `what` becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FullPaths, ::testing::ValuesIn(UnitNameCases()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FullPath, CurrentDirectoryThatCannotBeHadIsDeviceUnavailable) {
  class NoDirectory : public FakeHost {
   public:
    host::SysResult CurrentDirectory(std::string&) override { return host::SysResult::Error(host::SystemError::OfThisSystem(ENOENT)); }
  };
  NamesOn<NoDirectory> on;
  // The name has to be relative: only then does its full path depend on the current directory.
  EXPECT_EQ(testing::ExitCodeOf([&] { on.names.Interpret("x", NameUse::kOpening); }), 68);
}

TEST(DeviceWords, AreFourLettersAndAColonInAnyCaseWithTheirOptions) {
  NamesOn<FakeHost> on;
  NameInterpreter& names = on.names;
  EXPECT_EQ(names.Interpret("Com1:9600,N,8", NameUse::kOpening).device, Device::kCom1);
  EXPECT_EQ(names.Interpret("Com1:9600,N,8", NameUse::kOpening).options, "9600,N,8");
  EXPECT_EQ(names.Interpret("lpt2:", NameUse::kOpening).device, Device::kLpt2);
  EXPECT_EQ(names.Interpret("SCRN:", NameUse::kOpening).device, Device::kScreen);
  EXPECT_EQ(names.Interpret("SCRN", NameUse::kOpening).device, Device::kNone);  // a file
}

TEST(MatchEntry, ExactFirstThenTheFirstWithoutRegardToCase) {
  // "in.txt" stands third yet wins by its exact spelling; "iN.TXT" equals no entry exactly, so the
  // first of the three spellings is taken.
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
  // A pattern must cover the whole name, so ".bak" left over is a mismatch; in "**?" the stars
  // take nothing and leave "x" to the question mark.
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
