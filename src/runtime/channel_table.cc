/*
 * Looks up records by a linear search of the owning vector and erases them by address. Growth and
 * erasure move only the owning pointers, so a record handed out stays in place until it is removed
 * itself.
 */
#include "runtime/channel_table.h"

#include <algorithm>
#include <utility>

namespace varno1 {

ChannelRecord* ChannelTable::Find(int number) const {
  auto found = std::find_if(records_.begin(), records_.end(),
                            [number](const auto& record) { return record->number == number; });
  return found == records_.end() ? nullptr : found->get();
}

ChannelRecord* ChannelTable::FindDiskFile(const ByteString& full_path, const FileIdentity* identity) const {
  auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& record) {
    return record->disk_file() &&
           (record->full_path == full_path || (identity != nullptr && record->identity == *identity));
  });
  return found == records_.end() ? nullptr : found->get();
}

ChannelRecord& ChannelTable::Add(std::unique_ptr<ChannelRecord> record) {
  records_.push_back(std::move(record));
  return *records_.back();
}

void ChannelTable::Remove(const ChannelRecord& record) {
  // Frees the record, so `record` dangles afterwards; CloseChannel copies the handle out first.
  std::erase_if(records_, [&record](const auto& held) { return held.get() == &record; });
}

}  // namespace varno1
