// Reading one part of a character's code (one or two bytes) as a hexadecimal number.
#pragma once

#include <optional>
#include <string_view>

namespace varno1 {

// An optional sign, then hexadecimal digits for as long as they follow one another; any other
// byte, or the end of the part, ends the reading and what follows is ignored. No digit gives 0.
// No value at all (std::nullopt) when no digit was read and the reading stopped at "%" or "&":
// those bytes mark a number of another type, which the caller reports as a type mismatch.
std::optional<int> ReadHexPart(std::string_view part);

}  // namespace varno1
