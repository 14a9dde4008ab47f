/*
 * Keeps one lazily built table per encoding behind its own once-flag, so that asking for one
 * encoding never builds the other.
 */
#include "host/character_table.h"

#include <mutex>

namespace varno1::host {

const CharacterTable& DoubleByteTable(DoubleByteEncoding encoding) {
  static std::once_flag built[2];
  static std::unique_ptr<CharacterTable> tables[2];
  int index = encoding == DoubleByteEncoding::kGbk ? 0 : 1;
  std::call_once(built[index], [&] { tables[index] = BuildSystemCharacterTable(encoding); });
  return *tables[index];
}

}  // namespace varno1::host
