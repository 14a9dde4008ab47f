// A character's code as the tool reads its CODE word: the first two bytes of the word give the
// key's first byte, the last two its second (a word of one byte gives both), each read as a
// hexadecimal number that must come out as a byte value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varno1 {

// An optional sign, then hexadecimal digits for as long as they follow one another; any other
// byte, or the end of the part, ends the reading and what follows is ignored. No digit gives 0.
// No value at all (std::nullopt) when no digit was read and the reading stopped at "%" or "&":
// those bytes mark a number of another type, which the caller reports as a type mismatch.
std::optional<int> ReadHexPart(std::string_view part);

// The four stages of the reading, in their order.
enum class CodeStage { kReadHighPart, kReadLowPart, kMakeHighByte, kMakeLowByte };

struct CodeReading {
  std::string key;                 // the two bytes, when the reading went through
  std::string_view high_part;      // the parts of the word that were read
  std::string_view low_part;
  enum class Refusal { kNone, kTypeMismatch, kNotAByte } refusal = Refusal::kNone;
  CodeStage stage = CodeStage::kMakeLowByte;  // the stage it ended at: where a refusal came
};

// Both parts are read before either becomes a byte, so a type mismatch in the low part comes
// before a value out of range in the high part. `code` must not be empty; the parts point into it.
CodeReading ReadCode(std::string_view code);

}  // namespace varno1
