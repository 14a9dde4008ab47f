#include "host/device_names.h"

namespace varno1::host {

const char* SerialPortPath(int port) { return port == 1 ? "/dev/ttyS0" : "/dev/ttyS1"; }

}  // namespace varno1::host
