// The console's control handler, which the system calls on a thread of its own.
//
// It reaches one host's console and stop requests while they are attached. While keys are read
// Ctrl-C is a key. Otherwise an event is a stop request for the main thread, whose waiting call
// is cut short so that it takes the request at once; after a close, log-off or shut-down event
// the handler's thread holds the process while the main thread ends the run (which ends the
// handler's thread with it), and only when that has not happened within the system's bound (a
// wait that no cancel reaches) puts the console back and ends the process itself.
//
// What the handler shares with the main thread is atomic (the attachment, the requests) or
// under the console's lock (its modes); detaching waits for a call under way.
#pragma once

#include "host/win32/win32_api.h"
#include "host/win32/win32_console.h"
#include "host/win32/win32_stop_requests.h"

namespace varno1::host {

void AttachControlHandler(Win32Console& console, Win32StopRequests& stops);
// Once it returns, no call of the handler uses what was attached.
void DetachControlHandler();
// Installs the handler with the system (once is enough; it stays to the process's end).
void InstallControlHandler();

// What the system calls; TRUE when the event was handled.
BOOL WINAPI OnControlEvent(DWORD event);

}  // namespace varno1::host
