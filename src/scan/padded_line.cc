/*
 * Fills buffers the caller provides with the padded line or the tag, adding no terminating NUL.
 */
#include "scan/padded_line.h"

#include <cstring>

namespace varno1 {

void PadLine(std::string_view line, char* out) {
  std::memset(out, ' ', kMargin);
  if (!line.empty()) std::memcpy(out + kMargin, line.data(), line.size());
  std::memset(out + kMargin + line.size(), ' ', kMargin);
}

void CopyTag(std::string_view line, char* tag) {
  for (size_t i = 0; i < kTagLength; ++i) {
    // kTagSource counts from 1: "abcd" gives "cd" and two spaces.
    size_t index = kTagSource - 1 + i;
    tag[i] = index < line.size() ? line[index] : ' ';
  }
}

}  // namespace varno1
