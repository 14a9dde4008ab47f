// Bytes of a concordance shown on the terminal so that every character takes as many screen
// cells as it has bytes: the key then stands in one column on every line. A character the
// terminal shows narrower (a width of 1, as the East Asian ambiguous ones have in most
// locales) is padded with spaces; a byte of a character cut at the window's left edge is
// shown as `<`, at its right edge as `>`, and a byte that starts no character of the encoding
// (or no printable one) as `?`. Marked, the placeholders are in reverse video, so that they
// cannot pass for the text's own `<`, `>` and `?`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/character_table.h"

namespace varno1::kit {

class ScreenText {
 public:
  ScreenText(host::DoubleByteEncoding encoding, bool marked);

  // The bytes read from their first byte: a byte below 0x80 is a character of one byte, a
  // byte that starts a valid pair with the next one a character of two; a last byte of 0x80
  // or above is a character cut at the right edge when `cut_at_end`, else one that starts
  // none.
  void AppendRead(std::string& out, std::string_view bytes, bool cut_at_end) const;
  // The bytes before the key: read from their first byte when that reading comes out whole at
  // the key, else from the second, the first being the rest of a character cut at the left
  // edge (when that reading does come out whole).
  void AppendLeftContext(std::string& out, std::string_view bytes) const;
  // Text of the kit's own, between SGR `code` and its reset when marked.
  void AppendMarked(std::string& out, std::string_view text, std::string_view code) const;

 private:
  bool ReadsWhole(std::string_view bytes) const;
  void AppendPair(std::string& out, unsigned pair) const;
  void AppendPlaceholder(std::string& out, char glyph) const;

  const host::CharacterTable& table_;
  bool marked_;
  // Each pair as shown, made on first use; empty when it is no character shown in two cells.
  mutable std::vector<std::string> pairs_;
  mutable std::vector<bool> made_;
};

}  // namespace varno1::kit
