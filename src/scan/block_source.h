// The next bytes of a text, in order, handed over a block at a time.
#pragma once

#include <string_view>

namespace varno1 {

class BlockSource {
 public:
  // The next bytes, valid until the next call; empty once the text has ended. After a read
  // that failed, empty too, with error() set.
  virtual std::string_view NextBlock() = 0;
  // The system error of the read that failed; 0 while none has.
  virtual int error() const = 0;

 protected:
  ~BlockSource() = default;
};

}  // namespace varno1
