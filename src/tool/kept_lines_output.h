// Context lines kept by the scan on threads, written to the output channel in order, with the
// same system writes and failure locations as writing them one by one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/runtime.h"

namespace varno1 {

// Appends context lines laid out as in a ContextRoom, `windows` the notes of their windows.
void WriteKeptLines(Runtime& runtime, std::string_view bytes, std::span<const uint8_t> windows);

}  // namespace varno1
