// The concordance scan: a context line for every aligned occurrence of the key.
#pragma once

#include "runtime/runtime.h"

namespace varno1 {

void Scan(Runtime& runtime, const ByteString& key);

}  // namespace varno1
