// The tool's steps that can fail. Each has its own offset; a failure deep inside the runtime is
// located at the step of the tool that started the chain.
#pragma once

#include "runtime/location.h"

namespace varno1 {

inline constexpr Module kParseModule{"PARSE   ", 0x1C52};

namespace steps {
inline constexpr Step kStart = kStartStep;
inline constexpr Step kReadCommandTail{&kMainModule, 0x0024};
inline constexpr Step kTakeWords{&kMainModule, 0x0047};
inline constexpr Step kWriteUsage{&kMainModule, 0x0069};
inline constexpr Step kOpenInput{&kMainModule, 0x008C};
inline constexpr Step kMeasureInput{&kMainModule, 0x00A1};
inline constexpr Step kCloseEmptyInput{&kMainModule, 0x00B8};
inline constexpr Step kDeleteEmptyInput{&kMainModule, 0x00CE};
inline constexpr Step kReportEmptyInput{&kMainModule, 0x00E5};
inline constexpr Step kOpenOutput{&kMainModule, 0x0103};
inline constexpr Step kReadHighPart{&kMainModule, 0x0127};
inline constexpr Step kReadLowPart{&kMainModule, 0x013B};
inline constexpr Step kMakeHighByte{&kMainModule, 0x0150};
inline constexpr Step kMakeLowByte{&kMainModule, 0x0164};
inline constexpr Step kAskForKey{&kMainModule, 0x0182};
inline constexpr Step kWriteProgress{&kMainModule, 0x01A0};
inline constexpr Step kTestEndOfInput{&kMainModule, 0x01B6};
inline constexpr Step kReadInputLine{&kMainModule, 0x01CB};
inline constexpr Step kPadLine{&kMainModule, 0x01E2};
inline constexpr Step kWriteWindow{&kMainModule, 0x020F};
inline constexpr Step kWriteTag{&kMainModule, 0x0226};
inline constexpr Step kCloseFiles{&kMainModule, 0x0248};
inline constexpr Step kEndRun{&kMainModule, 0x025C};
// Where a failure inside the word splitter would be located. Its words are plain strings,
// outside the text storage, so it meets no failure and the tool never sets this step; it stays
// as the one step of a module other than the main one, whose reports the tests hold.
inline constexpr Step kParseWord{&kParseModule, 0x0031};
}  // namespace steps

}  // namespace varno1
