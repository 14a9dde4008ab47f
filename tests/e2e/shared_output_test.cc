// Runs that share an output file. While a run has its output open it holds it in both kinds of
// advisory lock: a second run, or any program holding a lock of either kind on the file, ends
// with 70 at the output's opening step before anything is read or written there.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "e2e/background_run.h"
#include "e2e/expected_output.h"
#include "e2e/run_tool.h"

namespace varno1::testing {
namespace {

constexpr std::chrono::seconds kBound{20};
const std::string kAsked = "What character do you want to find? ";
const std::string kOld = "old\r\n\x1A";  // a 0x1A at the end: the next run writes from there

std::string ContextLineOf(const std::string& before, const std::string& key) {
  return std::string(36 - before.size(), ' ') + before + key + std::string(36, ' ') + "\r\n";
}

std::string Refused(const std::string& tail) {
  return Banner(tail) + Report("Permission denied", kOpenOutput);
}

TEST(SharedOutput, SecondRunEndsWith70WhileTheFirstHoldsTheOutputAndTheFirstCompletes) {
  TempDir dir;
  dir.Write("one.txt", "AB\r\nCDAB\r\n");
  dir.Write("two.txt", "CD\r\n");
  dir.Write("OUT.TXT", kOld);
  BackgroundRun first(dir, {"one.txt", "out.txt"});
  ASSERT_TRUE(first.WaitForOutput(kAsked, kBound));  // the output is open by now

  ToolResult second = dir.Run({.arguments = {"two.txt", "out.txt", "4344"}});
  EXPECT_EQ(second.exit_code, 70);
  EXPECT_EQ(second.stdout_bytes, Refused("TWO.TXT OUT.TXT 4344"));
  EXPECT_EQ(dir.Read("OUT.TXT"), kOld);

  first.WriteInput("AB\r\n");
  EXPECT_EQ(first.Finish(kBound).exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), "old\r\n" + ContextLineOf("", "AB") + ContextLineOf("CD", "AB"));
}

struct HeldLock {
  const char* what;
  bool (*take)(int fd);
};

bool HoldFlock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool HoldSharedFlock(int fd) { return flock(fd, LOCK_SH | LOCK_NB) == 0; }
bool HoldRecordLock(int fd, short type, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_len = length;
  return fcntl(fd, F_SETLK, &lock) == 0;
}
bool HoldFcntlWriteLock(int fd) { return HoldRecordLock(fd, F_WRLCK, 0); }
bool HoldFcntlReadLockOnTheFirstByte(int fd) { return HoldRecordLock(fd, F_RDLCK, 1); }

class HeldOutput : public ::testing::TestWithParam<HeldLock> {};

// This test's process holds the lock; the tool is another process. Once the lock is let go the
// same run appends as usual.
TEST_P(HeldOutput, Ends70BeforeWritingAndRunsOnceTheLockIsGone) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  dir.Write("OUT.TXT", kOld);
  int fd = open(dir.Path("OUT.TXT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(GetParam().take(fd));
  ToolResult held = dir.Run({.arguments = {"in.txt", "out.txt", "4142"}});
  EXPECT_EQ(held.exit_code, 70);
  EXPECT_EQ(held.stdout_bytes, Refused("IN.TXT OUT.TXT 4142"));
  EXPECT_EQ(dir.Read("OUT.TXT"), kOld);
  close(fd);
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", "out.txt", "4142"}}).exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), "old\r\n" + ContextLineOf("", "AB"));
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldOutput,
                         ::testing::Values(HeldLock{"Flock", HoldFlock}, HeldLock{"SharedFlock", HoldSharedFlock},
                                           HeldLock{"FcntlWriteLock", HoldFcntlWriteLock},
                                           HeldLock{"FcntlReadLockOnOneByte", HoldFcntlReadLockOnTheFirstByte}),
                         [](const auto& info) { return std::string(info.param.what); });

// Reading takes no lock, and a device is never locked: both are used while another holds them.
TEST(SharedOutput, LockedInputAndLockedDeviceAreUsedAsUsual) {
  TempDir dir;
  dir.Write("in.txt", "AB\r\n");
  ASSERT_EQ(symlink("/dev/null", dir.Path("null").c_str()), 0);
  int input = open(dir.Path("in.txt").c_str(), O_RDONLY | O_CLOEXEC);
  int device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_TRUE(HoldFlock(input) && HoldFlock(device));
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", "out.txt", "4142"}}).exit_code, 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), ContextLineOf("", "AB"));
  EXPECT_EQ(dir.Run({.arguments = {"in.txt", "null", "4142"}}).exit_code, 0);
  close(input);
  close(device);
}

}  // namespace
}  // namespace varno1::testing
