// The key: the character's code read as hexadecimal digits, or the text typed at the prompt.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

ByteString SetKey(Runtime& runtime, const ByteString& nei_ma);

}  // namespace varno1
