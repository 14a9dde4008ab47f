// Where appending to a disk file starts: the text goes on from the end of the file's data.
#pragma once

#include "runtime/channel_record.h"
#include "runtime/open_channels.h"

namespace varno1 {

// Places a disk file just opened for appending at the first 0x1A among its last 128 bytes, or
// else at its end. Nothing is ever cut off: old bytes after the new text stay. The bytes looked
// at pass through the channel's buffer before any text is put there.
void PlaceAppendPosition(OpenChannels& open, ChannelRecord& record);

}  // namespace varno1
