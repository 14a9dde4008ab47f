// The double-byte encodings as the system's own converter reads them, for the companion
// program's checks and displays. The tool itself never converts: it works on bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace varno1::host {

enum class DoubleByteEncoding { kGbk, kBig5 };

// Every two-byte code of the encoding (lead byte << 8 | trail byte) with the Unicode scalar
// value the system reads it as; 0 where the system reads no single character there (an
// invalid pair, or one that decodes to a sequence of several). On Linux glibc's iconv converts
// ("GBK", "BIG5-HKSCS"); on Windows the code page functions (936, 950). Built on first use;
// safe to call from any thread.
using CharacterTable = std::array<char32_t, 65536>;
const CharacterTable& DoubleByteTable(DoubleByteEncoding encoding);

// The name of the system's table, for reports: "GBK (glibc iconv)", "code page 936", ...
std::string_view DoubleByteTableName(DoubleByteEncoding encoding);

// Each system's file: the table read off the system's converter, every entry looked up anew.
std::unique_ptr<CharacterTable> BuildSystemCharacterTable(DoubleByteEncoding encoding);

}  // namespace varno1::host
