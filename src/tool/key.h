// The key: the character's code read as hexadecimal digits, or the text typed at the prompt.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

// From a non-empty `nei_ma`, two bytes: its first two bytes give the first, its last two the
// second. From an empty one, the text item typed at the prompt, unchanged (0 to 255 bytes).
// Returns only with a key; every failure ends the run.
ByteString SetKey(Runtime& runtime, const ByteString& nei_ma);

}  // namespace varno1
