/*
 * Finds the first CR that ends a line and has both its neighbours within the given bytes.
 */
#include "text/line_ends.h"

#include <cstring>

namespace varno1 {

std::optional<size_t> FirstOwnLineStart(std::string_view bytes) {
  for (size_t p = 1; p + 1 < bytes.size(); ++p) {
    const void* cr = std::memchr(bytes.data() + p, kCr, bytes.size() - 1 - p);
    if (cr == nullptr) return std::nullopt;
    p = static_cast<size_t>(static_cast<const char*>(cr) - bytes.data());
    // In "a\n\rb\rc" the CR at 2 follows a LF and is passed over; the one at 4 gives 5.
    if (!CrIsLineContent(bytes[p - 1])) {
      return static_cast<size_t>(AfterLineEnd(bytes.data() + p) - bytes.data());
    }
  }
  return std::nullopt;
}

}  // namespace varno1
