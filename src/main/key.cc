/*
 * Hands the given text back unchanged as the key, even when empty.
 */
#include "main/key.h"

namespace varno1 {

ByteString SetKey(Runtime& runtime, const ByteString& nei_ma) {
  (void)runtime;
  return nei_ma;
}

}  // namespace varno1
