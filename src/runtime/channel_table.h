// The records of the open channels, owned, in the order the channels were opened: closing
// them all goes in that order, and so does the flush of the output streams before a stream
// is read.
#pragma once

#include <memory>
#include <vector>

#include "runtime/channel_record.h"

namespace varno1 {

inline constexpr int kMaxChannelNumber = 255;

class ChannelTable {
 public:
  using Records = std::vector<std::unique_ptr<ChannelRecord>>;

  // Room for a record of every channel number is set aside here, so that adding one never
  // asks the system for memory.
  ChannelTable() { records_.reserve(kMaxChannelNumber); }

  // Nothing when the channel is not open.
  ChannelRecord* Find(int number) const;
  // The first disk file open under this full path or, when one is given, this identity.
  ChannelRecord* FindDiskFile(const ByteString& full_path, const FileIdentity* identity) const;
  // The channel opened first; nothing when none is open.
  ChannelRecord* First() const { return records_.empty() ? nullptr : records_.front().get(); }

  ChannelRecord& Add(std::unique_ptr<ChannelRecord> record);
  // Frees a record of the table.
  void Remove(const ChannelRecord& record);

  Records::const_iterator begin() const { return records_.begin(); }
  Records::const_iterator end() const { return records_.end(); }

 private:
  Records records_;
};

}  // namespace varno1
