// The drives of the Windows host: which exist, their current directories, and names on them as
// the tool forms them. Under Wine, Z: is the POSIX root and C: the prefix's own drive; Wine has
// no drive Q:.
#include <gtest/gtest.h>

#include <cctype>

#include "host/win32/win32_host.h"
#include "runtime/console.h"
#include "runtime/names.h"

namespace varno1 {
using host::FileInfo;
using host::FileType;
using host::Win32Host;
namespace {

std::string CurrentDirectoryOfTheSystem() {
  char buffer[MAX_PATH + 1];
  DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer, length);
}

TEST(Win32Drives, AreTheSystemsOwn) {
  Win32Host host;
  std::string current = CurrentDirectoryOfTheSystem();
  ASSERT_EQ(current[1], ':');
  char drive = host.CurrentDrive();
  EXPECT_EQ(drive, static_cast<char>(std::toupper(static_cast<unsigned char>(current[0]))));
  EXPECT_EQ(host.DriveRoot(drive), std::string({drive, ':'}));
  EXPECT_EQ(host.DriveRoot('C'), "C:");
  EXPECT_EQ(host.DriveRoot('Q'), std::nullopt);
  EXPECT_EQ(host.DriveRoot('1'), std::nullopt);
}

TEST(Win32Drives, CurrentDirectoryOfTheCurrentDriveIsTheProcesss) {
  Win32Host host;
  std::string of_process;
  std::string of_drive;
  ASSERT_TRUE(host.CurrentDirectory(of_process).ok());
  ASSERT_TRUE(host.DriveDirectory(host.CurrentDrive(), of_drive).ok());
  EXPECT_EQ(of_drive, of_process);
  EXPECT_EQ(of_drive.front(), '/');
}

// Each drive keeps the directory it was last in, which a name with the bare drive starts from.
TEST(Win32Drives, OtherDriveStartsFromItsOwnCurrentDirectory) {
  Win32Host host;
  // The system keeps the current directory of a drive other than the process's in the
  // environment, as "=C:".
  if (host.CurrentDrive() != 'C') {
    SetEnvironmentVariableA("=C:", "C:\\windows");
    std::string directory;
    ASSERT_TRUE(host.DriveDirectory('C', directory).ok());
    EXPECT_EQ(directory, "/windows");

    Console console{host};
    RunEnd end{host, console};
    NameInterpreter names{host, end};
    InterpretedName name = names.Interpret("c:system32", NameUse::kOpening);
    EXPECT_EQ(name.disk.full_path, "C:\\WINDOWS\\SYSTEM32");
    FileInfo info;
    ASSERT_TRUE(host.Status(ResolveOnHost(host, name.disk.root, name.disk.parts).path, info).ok());
    EXPECT_EQ(info.type, FileType::kDirectory);
    SetEnvironmentVariableA("=C:", nullptr);
  }
}

// A name on the current drive reaches the same file with its drive or without.
TEST(Win32Drives, NameWithTheCurrentDriveIsTheFileWithout) {
  Win32Host host;
  Console console{host};
  RunEnd end{host, console};
  NameInterpreter names{host, end};
  const char* file = "win32_drives_test.tmp";
  HANDLE made = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  std::string with_drive = std::string{host.CurrentDrive(), ':'} + file;
  InterpretedName a = names.Interpret(file, NameUse::kOpening);
  InterpretedName b = names.Interpret(with_drive, NameUse::kOpening);
  EXPECT_EQ(a.disk.full_path, b.disk.full_path);
  EXPECT_EQ(a.disk.full_path.substr(0, 3), std::string({host.CurrentDrive(), ':', '\\'}));
  FileInfo info_a;
  FileInfo info_b;
  ASSERT_TRUE(host.Status(ResolveOnHost(host, a.disk.root, a.disk.parts).path, info_a).ok());
  ASSERT_TRUE(host.Status(ResolveOnHost(host, b.disk.root, b.disk.parts).path, info_b).ok());
  EXPECT_EQ(info_a.inode, info_b.inode);
  DeleteFileA(file);
}

}  // namespace
}  // namespace varno1
