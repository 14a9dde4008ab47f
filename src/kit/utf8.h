// UTF-8, the form the kit takes characters in and shows them in on Linux.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varno1::kit {

// Appends the UTF-8 form of the scalar `c` (at most U+10FFFF, no surrogate) to `out`.
void AppendUtf8(std::string& out, char32_t c);

// Reads one scalar at `at` and moves `at` past it. An invalid sequence (a stray trail byte, a
// lead without its trail bytes, an overlong form, a surrogate, a value past U+10FFFF) gives
// nothing and moves `at` on by one byte. `at` must be before the end of `text`.
std::optional<char32_t> ReadUtf8(std::string_view text, size_t& at);

}  // namespace varno1::kit
