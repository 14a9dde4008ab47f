// Prompted input: the prompt with "? ", one line typed and edited at the keyboard (or read from
// redirected standard input), and the text item taken from it; a line with more than one item
// is answered with "Redo from start" and the prompt comes again.
#pragma once

#include <string_view>

#include "runtime/console.h"
#include "runtime/run_end.h"
#include "runtime/text_storage.h"

namespace varno1 {

// Returns only with a text item (0 to 255 bytes). The break key ends the run with the break
// report; redirected input that ends before a CR ends it with error 62.
ByteString ReadPromptedInput(Console& console, RunEnd& end, std::string_view prompt);

}  // namespace varno1
