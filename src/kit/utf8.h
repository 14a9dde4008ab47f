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

namespace varno1::kit {

// How many of the first `count` bytes at `p` start a valid UTF-8 sequence, weighed by its
// length: the bytes that reading `p` with ReadUtf8 takes as scalars (a valid sequence holds
// no byte that starts another, so every one is met). `available` bytes from `p` on may be
// read; a sequence that runs past them is not valid.
size_t Utf8CoveredBytes(const unsigned char* p, size_t count, size_t available);

}  // namespace varno1::kit
