// Names as the file layer interprets them: full paths, device words and refusals.
#include "runtime/names.h"

#include <gtest/gtest.h>

#include "runtime/console.h"
#include "unit/fake_host.h"
#include "unit/name_cases.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::NameCase;
using testing::UnitNameCases;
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
  std::optional<testing::RunEnded> ended = testing::EndOf([&] {
    InterpretedName interpreted =
        names.Interpret(c.name, c.deleting ? NameUse::kDeleting : NameUse::kOpening);
    EXPECT_EQ(interpreted.device, Device::kNone);
    EXPECT_EQ(interpreted.disk.full_path, c.full_path);
    EXPECT_TRUE(c.error == 0) << "not refused";
  });
  if (ended) {
    EXPECT_EQ(ended->exit_code, c.error);
    EXPECT_TRUE(c.full_path.empty()) << "refused with " << ended->exit_code;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullPaths, ::testing::ValuesIn(UnitNameCases()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FullPath, CurrentDirectoryThatCannotBeHadIsDeviceUnavailable) {
  class NoDirectory : public FakeHost {
   public:
    host::SysResult CurrentDirectory(std::string&) override { return host::SysResult::Error(host::SystemError::OfThisSystem(ENOENT)); }
  } host;
  Console console{host};
  RunEnd end{host, console};
  console.Start();
  NameInterpreter names{host, end};
  EXPECT_EQ(testing::ExitCodeOf([&] { names.Interpret("x", NameUse::kOpening); }), 68);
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
