// Concordances made by hand for the kit's tests: context lines laid out as the tool writes
// them, in files of a scratch directory that the kit is run in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/temporary_directory.h"  // the directory the kit is run in

namespace varno1::testing {

// A context line and its CR LF: `left` padded on the left with spaces to the 36 bytes before
// the key, then the key, `right` and `tag`.
std::string ContextRecord(std::string_view left, std::string_view key, std::string_view right,
                          std::string_view tag = "");

std::string Joined(const std::vector<std::string>& records);

}  // namespace varno1::testing
