/*
 * Returns at once, whatever the key, leaving the runtime as it was.
 */
#include "main/scan.h"

namespace varno1 {

void Scan(Runtime& runtime, const ByteString& key) {
  (void)runtime;
  (void)key;
}

}  // namespace varno1
