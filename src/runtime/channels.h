// Text-file channels: files and devices opened under a channel number, read line by line and
// written through a buffer. (Being built: only what the tool's sequence needs to compile.)
#pragma once

#include "host/host.h"
#include "runtime/run_end.h"
#include "runtime/text_storage.h"

namespace varno1 {

class Channels final : public ChannelCloser {
 public:
  Channels(host::Host& host, RunEnd& end, TextStorage& storage)
      : host_(host), end_(end), storage_(storage) {}

  void CloseAllChannels() override {}

 private:
  [[maybe_unused]] host::Host& host_;
  [[maybe_unused]] RunEnd& end_;
  [[maybe_unused]] TextStorage& storage_;
};

}  // namespace varno1
