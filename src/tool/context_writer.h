// Context lines assembled straight into the output channel's buffer, for a disk file, or a
// stream that gets a disk file's lines: the same bytes, the same system writes and the same
// failure locations as writing the window and the tag through the channel one by one, without
// a call per context line.
#pragma once

#include <string_view>

#include "scan/scan_engine.h"
#include "runtime/runtime.h"

namespace varno1 {

class InPlaceContextWriter final : public ScanOutput {
 public:
  explicit InPlaceContextWriter(Runtime& runtime) : ScanOutput(&room_), runtime_(runtime) {}
  InPlaceContextWriter(const InPlaceContextWriter&) = delete;
  InPlaceContextWriter& operator=(const InPlaceContextWriter&) = delete;

  void WriteContextLine(std::string_view window, std::string_view tag) override;
  void Commit() override;

 private:
  void CommitRoom(size_t open_tail);
  void Put(std::string_view bytes, Step step);

  Runtime& runtime_;
  ContextRoom room_;  // the free part of the channel's buffer that the engine has not taken
  char* start_ = nullptr;  // the start of the room, as far as it is not yet committed
  // Where the context line being put began, or `start_` when it began in an earlier room.
  char* line_start_ = nullptr;
};

}  // namespace varno1
