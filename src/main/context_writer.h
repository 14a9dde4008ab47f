// Context lines assembled straight into the output channel's buffer, for a disk file: the
// same bytes, the same system writes and the same failure locations as writing the window and
// the tag through the channel one by one, without a call per context line.
#pragma once

#include <cstring>
#include <string_view>

#include "runtime/runtime.h"

namespace varno1 {

class InPlaceContextWriter {
 public:
  explicit InPlaceContextWriter(Runtime& runtime) : runtime_(runtime) {}
  InPlaceContextWriter(const InPlaceContextWriter&) = delete;
  InPlaceContextWriter& operator=(const InPlaceContextWriter&) = delete;

  void Write(std::string_view window, std::string_view tag) {
    size_t size = window.size() + tag.size() + 2;
    if (static_cast<size_t>(end_ - cursor_) < size) {
      WriteAcrossBufferEnd(window, tag);
      return;
    }
    std::memcpy(cursor_, window.data(), window.size());
    std::memcpy(cursor_ + window.size(), tag.data(), tag.size());
    cursor_ += size;
    cursor_[-2] = '\r';
    cursor_[-1] = '\n';
  }
  // Counts what was assembled as written; due before anything that may end the run.
  void Commit();

 private:
  void WriteAcrossBufferEnd(std::string_view window, std::string_view tag);
  void Put(std::string_view bytes, Step step);

  Runtime& runtime_;
  char* start_ = nullptr;  // the channel's free space, as far as it is not yet committed
  char* cursor_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace varno1
