/*
 * Gives the scan its key, from the code word through ReadCode or, when that word is empty, from
 * the prompt, with the run's step set so that a failure is located where it arose.
 */
#include "tool/key.h"

#include <string_view>

#include "parse/code.h"
#include "tool/steps.h"
#include "runtime/errors.h"
#include "runtime/prompt.h"

namespace varno1 {
namespace {

constexpr std::string_view kKeyPrompt = "What character do you want to find";

Step StepOf(CodeStage stage) {
  switch (stage) {
    case CodeStage::kReadHighPart: return steps::kReadHighPart;
    case CodeStage::kReadLowPart: return steps::kReadLowPart;
    case CodeStage::kMakeHighByte: return steps::kMakeHighByte;
    case CodeStage::kMakeLowByte: break;
  }
  return steps::kMakeLowByte;
}

ByteString KeyFromCode(RunEnd& end, std::string_view code) {
  CodeReading reading = ReadCode(code);
  // The reading tells the stage it reached, so the step must be set before an error is raised
  // below; a successful reading sets its step too.
  end.SetStep(StepOf(reading.stage));
  if (reading.refusal == CodeReading::Refusal::kTypeMismatch) end.RaiseError(kTypeMismatch);
  if (reading.refusal == CodeReading::Refusal::kNotAByte) end.RaiseError(kIllegalFunctionCall);
  return reading.key;
}

}  // namespace

ByteString SetKey(Runtime& runtime, const ByteString& nei_ma) {
  if (!nei_ma.empty()) return KeyFromCode(runtime.end, nei_ma);
  runtime.end.SetStep(steps::kAskForKey);
  return ReadPromptedInput(runtime.console, runtime.end, kKeyPrompt);
}

}  // namespace varno1
