// The services of the operating system that the tool uses, behind one interface of three facets.
//
// Everything above this layer speaks in terms of these calls. Each facet states which threads
// may call it:
//   ProcessHost  (host/process_host.h)   the command line, environment, signals, exit, threads
//   TerminalHost (host/terminal_host.h)  standard streams, display, keyboard
//   FileHost     (host/file_host.h)      files, drives, serial ports; ReadFileAt from any thread
// `PosixHost` and `Win32Host` implement all three on their systems; tests substitute hosts of
// their own to script a terminal or to make a call fail. A part that needs one facet only
// takes that facet.
//
// Failures are reported in `SysResult` as a `SystemError`, the system's own number with the
// system it comes from; mapping them to the tool's numbered errors is the runtime's business,
// in one table.
#pragma once

#include "host/file_host.h"
#include "host/process_host.h"
#include "host/sys_result.h"
#include "host/terminal_host.h"

namespace varno1::host {

class Host : public ProcessHost, public TerminalHost, public FileHost {
 public:
  ~Host() override = default;
};

}  // namespace varno1::host
