// The one text item that prompted input takes from a typed line.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/text_storage.h"

namespace varno1 {

// Leading blanks skipped; a quoted item runs to the next double quote (or the line's end), an
// unquoted one to the first comma (or the line's end) without its trailing blanks. Only blanks
// may follow the item; anything else (a comma, text after the closing quote) refuses the line,
// and std::nullopt asks for it again.
std::optional<ByteString> ParseTextItem(std::string_view line);

}  // namespace varno1
