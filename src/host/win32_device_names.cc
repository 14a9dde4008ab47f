/*
 * Gives port 1 as COM1, and every other number as COM2.
 */
#include "host/device_names.h"

namespace varno1::host {

const char* SerialPortPath(int port) { return port == 1 ? "\\\\.\\COM1" : "\\\\.\\COM2"; }

}  // namespace varno1::host
