/*
 * Builds context lines byte by byte and strings them together, so that a test can state the exact
 * contents of a concordance file.
 */
#include "kit/concordance_files.h"

#include <stdexcept>

namespace varno1::testing {

std::string ContextRecord(std::string_view left, std::string_view key, std::string_view right, std::string_view tag) {
  // Without this check the unsigned 36 - left.size() below would wrap round to a huge count.
  if (left.size() > 36) throw std::invalid_argument("more than 36 bytes before the key");
  std::string record(36 - left.size(), ' ');
  record.append(left).append(key).append(right).append(tag).append("\r\n");
  return record;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string joined;
  for (const std::string& record : records) joined += record;
  return joined;
}

}  // namespace varno1::testing
