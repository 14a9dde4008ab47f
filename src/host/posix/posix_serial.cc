// The POSIX host's serial ports: raw transfer at the speed and framing their options give.
#include "host/posix/posix_host.h"

#include <termios.h>

#include <optional>
#include <utility>

#include "host/posix/posix_calls.h"
#include "host/serial_options.h"

namespace varno1::host {

using posix::FromCall;
using posix::Refused;

namespace {

tcflag_t SerialDataBits(int bits) {
  switch (bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// The speeds a port can be set to; nothing for any other.
std::optional<speed_t> SerialSpeed(int speed) {
  static constexpr std::pair<int, speed_t> kSpeeds[] = {
      {75, B75},     {110, B110},   {150, B150},   {300, B300},     {600, B600},     {1200, B1200},
      {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},   {19200, B19200}, {38400, B38400},
  };
  for (const auto& [value, code] : kSpeeds) {
    if (value == speed) return code;
  }
  return std::nullopt;
}

}  // namespace

SysResult PosixHost::ConfigureSerial(int fd, std::string_view options) {
  std::optional<SerialOptions> parsed = ParseSerialOptions(options);
  std::optional<speed_t> speed = parsed ? SerialSpeed(parsed->speed) : std::nullopt;
  if (!speed) return Refused(EINVAL);
  struct termios settings {};
  if (tcgetattr(fd, &settings) != 0) return Refused(errno);
  cfmakeraw(&settings);
  settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
  settings.c_cflag |= CLOCAL | CREAD | SerialDataBits(parsed->data_bits);
  if (parsed->parity != 'N') settings.c_cflag |= PARENB;
  if (parsed->parity == 'O') settings.c_cflag |= PARODD;
  if (parsed->stop_bits == 2) settings.c_cflag |= CSTOPB;
  // A port that stays silent for 5 seconds has no more data: reading it never hangs the run.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 50;
  if (cfsetispeed(&settings, *speed) != 0 || cfsetospeed(&settings, *speed) != 0) return Refused(errno);
  return FromCall(tcsetattr(fd, TCSANOW, &settings));
}

}  // namespace varno1::host
