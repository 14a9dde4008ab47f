// Everything one run of the tool needs from its run-time support, wired together.
#pragma once

#include <cstddef>

#include "host/host.h"
#include "runtime/channel_table.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "runtime/text_storage.h"

namespace varno1 {

struct Runtime {
  explicit Runtime(host::Host& h, size_t text_storage = kDefaultTextStorage)
      : host(h), console(h), end(h, console), storage(end, text_storage), channels(h, end, storage) {
    end.RegisterCloser(&channels);
  }
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  host::Host& host;
  Console console;
  RunEnd end;
  TextStorage storage;
  ChannelTable channels;
};

}  // namespace varno1
