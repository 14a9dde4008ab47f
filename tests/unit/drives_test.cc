// Names on a host with drives of its own: each drive's root and current directory come from the
// host, a drive it lacks is error 68, and the full path carries the drive.
#include <gtest/gtest.h>

#include <map>

#include "runtime/names.h"
#include "unit/fake_host.h"
#include "unit/names_on.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::NamesOn;
using testing::RunEnded;

// Drives C: and D:, each with a current directory of its own; the current one is D:. Every
// drive a name asks for is recorded.
class HostWithDrives : public FakeHost {
 public:
  char CurrentDrive() override { return 'D'; }
  std::optional<std::string> DriveRoot(char letter) override {
    asked.push_back(letter);
    if (!directories.contains(letter)) return std::nullopt;
    return std::string{letter, ':'};
  }
  host::SysResult DriveDirectory(char letter, std::string& path) override {
    path = directories.at(letter);
    return host::SysResult::Value(0);
  }
  host::SysResult CurrentDirectory(std::string&) override {
    ADD_FAILURE() << "the current directory of a drive is asked for by its letter";
    return host::SysResult::Error(host::SystemError::OfThisSystem(ENOENT));
  }

  std::map<char, std::string> directories = {{'C', "/Users/me"}, {'D', "/work"}};
  std::string asked;
};

struct DriveCase {
  const char* what;
  std::string name;
  std::string full_path;  // empty: refused
  std::string root;
};

// The name of `c` has its full path and root, or is refused with `refusal` where it has none.
void ExpectInterpreted(NameInterpreter& names, const DriveCase& c, int refusal) {
  std::optional<InterpretedName> interpreted =
      testing::ExpectFullPath(names, c.name, NameUse::kOpening, c.full_path, refusal);
  if (interpreted) {
    EXPECT_EQ(interpreted->disk.root, c.root);
  }
}

class NamesOnDrives : public ::testing::TestWithParam<DriveCase>, protected NamesOn<HostWithDrives> {};

TEST_P(NamesOnDrives, TakeTheirDriveItsRootAndItsCurrentDirectory) { ExpectInterpreted(names, GetParam(), 68); }

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesOnDrives,
    ::testing::Values(
        DriveCase{"WithoutADriveOnTheCurrentOne", "in.txt", "D:\\WORK\\IN.TXT", "D:"},
        DriveCase{"FromTheRootOfTheCurrentDrive", "\\tmp\\x", "D:\\TMP\\X", "D:"},
        DriveCase{"OtherDriveFromItsCurrentDirectory", "c:in.txt", "C:\\USERS\\ME\\IN.TXT", "C:"},
        DriveCase{"OtherDriveUpFromItsCurrentDirectory", "C:..\\x", "C:\\USERS\\X", "C:"},
        DriveCase{"OtherDriveFromItsRoot", "c:\\dir\\name", "C:\\DIR\\NAME", "C:"},
        DriveCase{"TheBareDrive", "c:", "C:\\USERS\\ME", "C:"},
        DriveCase{"DriveThatDoesNotExist", "q:in.txt", "", ""},
        DriveCase{"DriveThatDoesNotExistFromItsRoot", "Q:\\in.txt", "", ""},
        DriveCase{"NotALetter", "1:in.txt", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// A drive the system lacks is refused before the rest of the name is looked at: a bad name on
// it is 68, not 64.
TEST(Drives, ThatDoNotExistAreRefusedBeforeTheRestOfTheName) {
  NamesOn<HostWithDrives> on;
  NameInterpreter& names = on.names;
  EXPECT_FALSE(names.Look("q:a.b.c", NameUse::kOpening));
  EXPECT_EQ(testing::ExitCodeOf([&] { names.Interpret("q:" + std::string(200, 'a') + "+", NameUse::kOpening); }),
            68);
  EXPECT_EQ(on.host.asked, "QQ");
}

// The limit of 129 bytes leaves out the current directory of the name's own drive.
TEST(Drives, LimitLeavesOutTheCurrentDirectoryOfTheNamesDrive) {
  NamesOn<HostWithDrives> on;
  on.host.directories['C'] = "/" + std::string(100, 'c');
  NameInterpreter& names = on.names;
  EXPECT_TRUE(names.Look("c:" + std::string(126, 'n'), NameUse::kOpening));
  EXPECT_FALSE(names.Look("c:" + std::string(127, 'n'), NameUse::kOpening));
  // From the root the whole path counts.
  EXPECT_FALSE(names.Look("c:\\" + std::string(100, 'c') + "\\" + std::string(26, 'n'), NameUse::kOpening));
}

// Host paths start at the drive's root: "C:/..." on a host with drives, "/..." on one without.
TEST(Drives, HostPathsStartAtTheRootOfTheDrive) {
  HostWithDrives host;
  EXPECT_EQ(ResolveOnHost(host, "Q:", {}).path, "Q:/");
  HostPath missing = ResolveOnHost(host, "Q:", {"no", "such"});
  EXPECT_EQ(missing.path, "Q:/no/such");
  EXPECT_TRUE(missing.directory_missing);
  EXPECT_EQ(missing.Entry("x"), "Q:/no/such/x");
  EXPECT_EQ(ResolveOnHost(host, "Q:", {}).Entry("x"), "Q:/x");
  EXPECT_EQ(ResolveOnHost(host, "", {}).Entry("x"), "/x");
}

// A current directory on a network share (\\srv\share\dir), which stands for the drive: a
// relative name and one from the root resolve against the share, a drive letter is a drive as
// always, and a name of the share's own form is none of the tool's.
class HostOnAShare : public FakeHost {
 public:
  char CurrentDrive() override { return '\0'; }
  std::optional<std::string> DriveRoot(char letter) override {
    if (letter == '\0') return "//srv/share";
    if (letter == 'C') return "C:";
    return std::nullopt;
  }
  host::SysResult DriveDirectory(char letter, std::string& path) override {
    path = letter == '\0' ? directory : "/";
    return host::SysResult::Value(0);
  }
  bool HasShareNames() override { return true; }

  std::string directory = "/dir";
};

class NamesOnAShare : public ::testing::TestWithParam<DriveCase>, protected NamesOn<HostOnAShare> {};

TEST_P(NamesOnAShare, ResolveAgainstTheShareUnlessTheyNameADrive) { ExpectInterpreted(names, GetParam(), 64); }

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesOnAShare,
    ::testing::Values(
        DriveCase{"Relative", "in.txt", "\\\\SRV\\SHARE\\DIR\\IN.TXT", "//srv/share"},
        DriveCase{"UpFromTheDirectory", "..\\x.txt", "\\\\SRV\\SHARE\\X.TXT", "//srv/share"},
        DriveCase{"FromTheRootOfTheShare", "\\x.txt", "\\\\SRV\\SHARE\\X.TXT", "//srv/share"},
        DriveCase{"TheShareItself", "\\", "\\\\SRV\\SHARE\\", "//srv/share"},
        DriveCase{"WithADrive", "c:\\x.txt", "C:\\X.TXT", "C:"},
        DriveCase{"ShareNameWithBackslashes", "\\\\srv\\share\\x.txt", "", ""},
        DriveCase{"ShareNameWithSlashes", "//srv/share/x.txt", "", ""},
        DriveCase{"ShareNameMixed", "\\/srv", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Shares, LimitLeavesOutTheDirectoryAndHostPathsStartAtTheShare) {
  NamesOn<HostOnAShare> on;
  on.host.directory = "/" + std::string(200, 'd');
  // "\\SRV\SHARE\" and the name: 12 bytes and 117.
  std::optional<InterpretedName> name = on.names.Look(std::string(117, 'n'), NameUse::kOpening);
  ASSERT_TRUE(name);
  EXPECT_FALSE(on.names.Look(std::string(118, 'n'), NameUse::kOpening));
  EXPECT_EQ(ResolveOnHost(on.host, name->disk.root, name->disk.parts).path,
            "//srv/share/" + std::string(200, 'd') + "/" + std::string(117, 'n'));
}

// Where no name can be a share's, two separators at the start are the root, as any number.
TEST(Shares, OnAHostWithoutThemTwoSeparatorsAreTheRoot) {
  NamesOn<FakeHost> on;
  std::optional<InterpretedName> name = on.names.Look("\\\\srv\\share\\x.txt", NameUse::kOpening);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->disk.full_path, "C:\\SRV\\SHARE\\X.TXT");
}

}  // namespace
}  // namespace varno1
