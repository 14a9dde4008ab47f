#include "scan/kept_rooms.h"

#include <new>

namespace varno1 {

KeptRooms::KeptRooms(int count, size_t capacity) {
  try {
    rooms_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) rooms_.push_back(std::make_unique<KeptRoom>(capacity));
  } catch (const std::bad_alloc&) {
    // The scan goes on with the rooms made so far.
  }
}

KeptRoom* KeptRooms::RoomFor(uint64_t block) const {
  if (rooms_.empty() || block >= written_.load() + rooms_.size()) return nullptr;
  return rooms_[block % rooms_.size()].get();
}

}  // namespace varno1
