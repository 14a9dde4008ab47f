// The Win32 API as the Windows host uses it: the byte (A) functions, and none of the header's
// macros that would rename the host's own functions.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateFile
#undef Yield
