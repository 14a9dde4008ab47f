// The host's own names for the tool's devices.
#pragma once

namespace varno1::host {

// The serial port COM1 (port 1) or COM2 (port 2), as a name OpenFile takes.
const char* SerialPortPath(int port);

}  // namespace varno1::host
