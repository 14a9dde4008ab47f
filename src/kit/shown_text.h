// Bytes of a double-byte text shown on the terminal: each valid pair as its character in the
// terminal's encoding, printable ASCII as it is, any other byte as \xNN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/character_table.h"

namespace varno1::kit {

std::string ShownText(std::string_view bytes, host::DoubleByteEncoding encoding);

// 32695 as "32,695".
std::string Grouped(uint64_t number);

// A code of two bytes as four hexadecimal digits, high byte first.
std::string CodeDigits(std::string_view two_bytes);

}  // namespace varno1::kit
