// The one writer of context lines onto the output channel, for every way of scanning. In place
// (a disk file, or a stream that gets a disk file's lines, which hold no 0x1A) the engine
// assembles them straight in the channel's buffer; otherwise each goes through the channel's
// text writes, which leave out what a device is not sent. Lines kept by the threads are
// appended whole. Either way the same bytes, the same system writes and the same failure
// locations as writing the window and the tag through the channel one by one: a write is
// located at the part of the line (see scan/context_line.h) of the byte that sets it off.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/buffer_writer.h"
#include "runtime/runtime.h"
#include "scan/scan_engine.h"

namespace varno1 {

class ContextWriter final : public ScanOutput {
 public:
  ContextWriter(Runtime& runtime, bool in_place);
  ContextWriter(const ContextWriter&) = delete;
  ContextWriter& operator=(const ContextWriter&) = delete;

  void WriteContextLine(std::string_view window, std::string_view tag) override;
  void Commit() override;
  // Appends context lines laid out as an AssemblyCursor lays them out, `notes` their notes; in
  // place only.
  void WriteKeptLines(std::string_view lines, std::span<const uint8_t> notes);

 private:
  void WriteThroughChannel(std::string_view window, std::string_view tag);
  void CommitAssembled(size_t open_tail);
  void Put(std::string_view bytes, Step step);

  Runtime& runtime_;
  BufferWriter buffer_;
  AssemblyCursor assembly_;  // the free part of the channel's buffer that the engine has not taken
  char* start_ = nullptr;  // where the assembled bytes not yet committed begin
  // Where the context line being put began, or `start_` when it began in an earlier space of
  // the buffer.
  char* line_start_ = nullptr;
};

}  // namespace varno1
