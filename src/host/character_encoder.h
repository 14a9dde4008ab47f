// Characters written in an encoding by the system's own converter, for the companion
// program's displays: glibc's iconv on Linux, the code page functions on Windows.
#pragma once

#include <string>

namespace varno1::host {

enum class CodeSet { kGbk, kBig5, kGb18030 };

// The bytes the system gives `c` in `set` ("GBK", "BIG5-HKSCS", "GB18030"; code pages 936,
// 950, 54936); empty when the set has no form for it.
std::string EncodeCharacter(CodeSet set, char32_t c);

// `c` as the terminal shows it: in the locale's encoding on Linux (UTF-8 when the locale
// names none or plain ASCII), in the console's output code page on Windows (the system's
// code page when the output is no console). Empty when that encoding has no form for it.
std::string TerminalText(char32_t c);

}  // namespace varno1::host
