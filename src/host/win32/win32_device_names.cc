// The tool's own table of the names that are the system's devices, wherever they stand: the
// system is handed the device path, never a path for it to read as a device or not.
#include <array>
#include <string_view>

#include "host/device_names.h"
#include "host/win32/win32_files.h"

namespace varno1::host {
namespace {

char ToCapital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToCapital(a[i]) != ToCapital(b[i])) return false;
  }
  return true;
}

struct ReservedName {
  std::string_view name;
  const char* device;
  bool stream;
};

constexpr std::array<ReservedName, 3> kReservedNames{{
    {"PRN", "\\\\.\\LPT1", false},
    {"AUX", "\\\\.\\COM1", false},
    {"NUL", "\\\\.\\NUL", true},
}};

// COM1 to COM9 and LPT1 to LPT9: the port's own path ("COM10" is an ordinary name).
std::optional<SystemDevice> NumberedPort(std::string_view stem) {
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return std::nullopt;
  std::string_view kind = stem.substr(0, 3);
  if (!EqualWithoutCase(kind, "COM") && !EqualWithoutCase(kind, "LPT")) return std::nullopt;
  std::string path = "\\\\.\\";
  for (char c : stem) path += ToCapital(c);
  return SystemDevice{path, false};
}

}  // namespace

const char* SerialPortPath(int port) { return port == 1 ? "\\\\.\\COM1" : "\\\\.\\COM2"; }

std::optional<SystemDevice> DeviceOfName(std::string_view last_part, Access access) {
  std::string_view stem = last_part.substr(0, last_part.find('.'));
  if (EqualWithoutCase(stem, "CON")) return SystemDevice{access == Access::kRead ? "CONIN$" : "CONOUT$", false};
  for (const ReservedName& reserved : kReservedNames) {
    if (EqualWithoutCase(stem, reserved.name)) return SystemDevice{reserved.device, reserved.stream};
  }
  return NumberedPort(stem);
}

}  // namespace varno1::host
