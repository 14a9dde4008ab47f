// A serial port set to raw transfer by a DCB from the device word's options.
#include <optional>

#include "host/serial_options.h"
#include "host/win32/win32_files.h"

namespace varno1::host {

SysResult Win32Files::ConfigureSerial(int fd, std::string_view options) {
  OpenFile* file = Find(fd);
  if (file == nullptr) return SysResult::Error(SystemError::Win32(ERROR_INVALID_HANDLE));
  std::optional<SerialOptions> parsed = ParseSerialOptions(options);
  if (!parsed) return SysResult::Error(SystemError::Win32(ERROR_INVALID_PARAMETER));
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!GetCommState(file->handle, &settings)) return SysResult::Error(SystemError::Win32(GetLastError()));
  settings.BaudRate = static_cast<DWORD>(parsed->speed);
  settings.ByteSize = static_cast<BYTE>(parsed->data_bits);
  settings.Parity = parsed->parity == 'N' ? NOPARITY : parsed->parity == 'O' ? ODDPARITY : EVENPARITY;
  settings.StopBits = parsed->stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  settings.fBinary = TRUE;
  settings.fParity = parsed->parity != 'N';
  // Raw transfer: no flow control, no carrier or handshake lines waited for.
  settings.fOutxCtsFlow = settings.fOutxDsrFlow = settings.fDsrSensitivity = FALSE;
  settings.fOutX = settings.fInX = FALSE;
  settings.fDtrControl = DTR_CONTROL_ENABLE;
  settings.fRtsControl = RTS_CONTROL_ENABLE;
  if (!SetCommState(file->handle, &settings)) return SysResult::Error(SystemError::Win32(GetLastError()));
  // A port that stays silent for 5 seconds has no more data: reading it never hangs the run.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = 5000;
  timeouts.ReadTotalTimeoutConstant = 5000;
  if (!SetCommTimeouts(file->handle, &timeouts)) return SysResult::Error(SystemError::Win32(GetLastError()));
  return SysResult::Value(0);
}

}  // namespace varno1::host
