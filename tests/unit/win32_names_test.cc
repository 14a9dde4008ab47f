// What the Windows host hands the system for a name: the device path of a last part that the
// tool's table calls a device, otherwise the `\\?\` form of the full path, which the system
// takes as it stands (so a directory of any depth works), with the trailing dots it trims.
#include <gtest/gtest.h>

#include "host/win32/win32_files.h"

namespace varno1::host {
namespace {

TEST(Win32Names, DevicesByTheToolsTableAndEveryOtherNameADiskFile) {
  struct Case {
    const char* path;
    Access access;
    const wchar_t* system;
    bool stream;
  } cases[] = {
      // The device names, in any case, with any extension, in any directory.
      {"C:/d/NUL.TXT", Access::kWrite, L"\\\\.\\NUL", true},
      {"C:/d/nul", Access::kRead, L"\\\\.\\NUL", true},
      {"Z:/tmp/Nul.", Access::kWrite, L"\\\\.\\NUL", true},
      {"C:/d/CON", Access::kRead, L"CONIN$", false},
      {"C:/d/con.log", Access::kWrite, L"CONOUT$", false},
      {"C:/d/con", Access::kReadWrite, L"CONOUT$", false},
      {"C:/PRN", Access::kWrite, L"\\\\.\\LPT1", false},
      {"C:/x/aux.dat", Access::kRead, L"\\\\.\\COM1", false},
      {"C:/d/COM1", Access::kReadWrite, L"\\\\.\\COM1", false},
      {"C:/d/com9.txt", Access::kRead, L"\\\\.\\COM9", false},
      {"C:/d/Lpt3", Access::kWrite, L"\\\\.\\LPT3", false},
      // Names a system may also read as devices, and names that only begin like them.
      {"C:/d/COM10", Access::kWrite, L"\\\\?\\C:\\d\\COM10", false},
      {"C:/d/COM0", Access::kWrite, L"\\\\?\\C:\\d\\COM0", false},
      {"C:/d/LPT", Access::kWrite, L"\\\\?\\C:\\d\\LPT", false},
      {"C:/d/NULL.TXT", Access::kWrite, L"\\\\?\\C:\\d\\NULL.TXT", false},
      {"C:/d/XNUL", Access::kWrite, L"\\\\?\\C:\\d\\XNUL", false},
      {"C:/NUL/x.txt", Access::kRead, L"\\\\?\\C:\\NUL\\x.txt", false},  // a directory is no device
      // The system's full path: a trailing dot trimmed, the root kept.
      {"C:/d/name.", Access::kWrite, L"\\\\?\\C:\\d\\name", false},
      {"C:/", Access::kRead, L"\\\\?\\C:\\", false},
      // A share, and a device path as given.
      {"//srv/share/x.txt", Access::kRead, L"\\\\?\\UNC\\srv\\share\\x.txt", false},
      {"\\\\.\\COM2", Access::kReadWrite, L"\\\\.\\COM2", false},
  };
  for (const Case& c : cases) {
    SystemName name = SystemNameOf(c.path, c.access);
    EXPECT_EQ(name.path, c.system) << c.path;
    EXPECT_EQ(name.stream, c.stream) << c.path;
  }
}

// Far past MAX_PATH the full path is still the system's, whole.
TEST(Win32Names, LongPathsKeepEveryPart) {
  std::string directory = "C:/" + std::string(150, 'd') + "/" + std::string(150, 'e');
  std::wstring expected = L"\\\\?\\C:\\" + std::wstring(150, L'd') + L"\\" + std::wstring(150, L'e') + L"\\in.txt";
  EXPECT_EQ(SystemNameOf(directory + "/in.txt", Access::kRead).path, expected);
}

}  // namespace
}  // namespace varno1::host
