// The message catalogue: every text the run-time reports can print, under its message number.
#pragma once

#include <cstdint>
#include <string_view>

namespace varno1 {

// Report codes other than the numbered errors 1..255.
inline constexpr uint16_t kStringSpaceCorrupt = 0x9000;
inline constexpr uint16_t kOutOfStackSpace = 0x9007;
inline constexpr uint16_t kBreakCode = 0x800D;
inline constexpr uint16_t kRequiresNewerSystem = 0x9800;
inline constexpr uint16_t kStartupOutOfMemory = 0x9801;
inline constexpr uint16_t kMemoryArenaError = 0x9802;
inline constexpr uint16_t kFarHeapCorrupt = 0x9803;

// A numbered error n is looked up under 0x1000 + n.
inline constexpr uint16_t ErrorMessageNumber(int error) { return static_cast<uint16_t>(0x1000 + error); }

// The text under a message number; "Unprintable error" for a number without one.
std::string_view LookUpMessage(uint16_t message_number);

}  // namespace varno1
