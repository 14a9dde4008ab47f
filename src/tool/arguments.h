// The command line: the command tail as the tool reads it, the banner, the three words and the
// usage text.
#pragma once

#include <string_view>

#include "runtime/console.h"
#include "runtime/text_storage.h"

namespace varno1 {

struct Arguments {
  ByteString in_file_name;
  ByteString out_file_name;
  ByteString nei_ma;  // the character's code in hexadecimal digits; empty: ask for it
};

// Leading spaces skipped, letters a-z as capitals, up to the first CR or NUL. A tail longer
// than a byte string may be ends the run with error 5.
ByteString ReadCommandTail(std::string_view raw, const TextStorage& storage);

// The three words of the tail, taken at spaces and commas; whatever follows is ignored.
Arguments SplitArguments(ByteString tail);

// The banner: an empty line, "VARNO1IN " and the tail, an empty line. The tail is read only
// once "VARNO1IN " stands on the screen.
void WriteBanner(Console& console, host::ProcessHost& host, const TextStorage& storage);
void WriteUsage(Console& console);

}  // namespace varno1
