// Text-file channels: files and devices opened under a channel number (1..255), read line by
// line and written through a buffer. Every failure raises its numbered error through the
// common end of the run; no operation returns one.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.h"
#include "runtime/run_end.h"
#include "runtime/text_storage.h"

namespace varno1 {

class Channels final : public ChannelCloser {
 public:
  Channels(host::Host& host, RunEnd& end, TextStorage& storage);
  ~Channels() override;
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  void OpenForReading(std::string_view name, int channel);
  void OpenForAppending(std::string_view name, int channel);
  uint32_t FileLength(int channel);
  bool AtEndOfFile(int channel);
  // The next line without its line end.
  ByteString ReadLine(int channel);
  void WriteText(int channel, std::string_view text);
  void WriteTextLine(int channel, std::string_view text);
  void CloseChannel(int channel);
  void CloseAll();
  void DeleteFiles(std::string_view name);

  // For a reader that splits lines itself: the channel's unread bytes, a buffer at a time.
  // The view is valid until the next call on the channel; it is empty once the data has
  // ended, and for a disk file it stops before the first 0x1A, as taking bytes does.
  std::string_view ReadBlock(int channel);

  void CloseAllChannels() override { CloseAll(); }

 private:
  struct Record;
  host::Host& host_;
  RunEnd& end_;
  TextStorage& storage_;
  Record* first_ = nullptr;  // the list of open channels
};

}  // namespace varno1
