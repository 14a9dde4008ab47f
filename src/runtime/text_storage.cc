/*
 * Turns an excess length or size into a run-ending error; no usage is tallied, so Require needs
 * the caller's total.
 */
#include "runtime/text_storage.h"

#include "runtime/errors.h"

namespace varno1 {

void TextStorage::CheckLength(size_t length) const {
  if (length > kMaxStringLength) end_.RaiseError(kIllegalFunctionCall);
}

void TextStorage::Require(size_t bytes) const {
  if (bytes > budget_) RaiseOutOfSpace();
}

void TextStorage::RaiseOutOfSpace() const { end_.RaiseError(kOutOfStringSpace); }

}  // namespace varno1
