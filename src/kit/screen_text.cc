/*
 * Renders double-byte text so that each input byte fills one screen cell. The readings walk the
 * bytes from the left, look each pair up in the encoding's table, and send it through a cache of
 * rendered pairs that const methods fill as they go. What cannot be shown becomes a one-cell
 * placeholder per byte.
 */
#include "kit/screen_text.h"

#include "host/character_encoder.h"

namespace varno1::kit {
namespace {

unsigned Byte(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

bool Printable(unsigned byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

ScreenText::ScreenText(host::DoubleByteEncoding encoding, bool marked)
    : table_(host::DoubleByteTable(encoding)), marked_(marked), pairs_(65536), made_(65536) {}

void ScreenText::AppendMarked(std::string& out, std::string_view text, std::string_view code) const {
  if (marked_) out.append("\x1b[").append(code).append("m");
  out.append(text);
  if (marked_) out.append("\x1b[0m");
}

void ScreenText::AppendPlaceholder(std::string& out, char glyph) const {
  AppendMarked(out, std::string_view(&glyph, 1), "7");
}

void ScreenText::AppendPair(std::string& out, unsigned pair) const {
  // An empty entry in pairs_ is also a result, so made_ is what tells a pair already tried from
  // one not yet looked up.
  if (!made_[pair]) {
    made_[pair] = true;
    host::TerminalCharacter shown = host::OnTerminal(table_[pair]);
    if (!shown.bytes.empty() && shown.cells >= 0 && shown.cells <= 2) {
      // A character one cell wide gets one space, one of no width gets two; a width of -1 leaves
      // the entry empty and shows as two placeholders.
      pairs_[pair] = shown.bytes + std::string(static_cast<size_t>(2 - shown.cells), ' ');
    }
  }
  if (!pairs_[pair].empty()) {
    out.append(pairs_[pair]);
  } else {
    AppendPlaceholder(out, '?');
    AppendPlaceholder(out, '?');
  }
}

bool ScreenText::ReadsWhole(std::string_view bytes) const {
  for (size_t at = 0; at < bytes.size();) {
    if (Byte(bytes, at) < 0x80) {
      ++at;
    } else if (at + 1 < bytes.size() && table_[Byte(bytes, at) << 8 | Byte(bytes, at + 1)] != 0) {
      at += 2;
    } else {
      return false;
    }
  }
  return true;
}

void ScreenText::AppendRead(std::string& out, std::string_view bytes, bool cut_at_end) const {
  for (size_t at = 0; at < bytes.size();) {
    unsigned byte = Byte(bytes, at);
    if (byte < 0x80) {
      if (Printable(byte)) {
        out.push_back(static_cast<char>(byte));
      } else {
        AppendPlaceholder(out, '?');
      }
      // Testing for the last byte first keeps the pair lookup below from reading past the end.
      ++at;
    } else if (at + 1 == bytes.size()) {
      AppendPlaceholder(out, cut_at_end ? '>' : '?');
      ++at;
    } else if (unsigned pair = byte << 8 | Byte(bytes, at + 1); table_[pair] != 0) {
      AppendPair(out, pair);
      at += 2;
    } else {
      AppendPlaceholder(out, '?');
      // Only one byte is skipped, since the next may itself start a character.
      ++at;
    }
  }
}

void ScreenText::AppendLeftContext(std::string& out, std::string_view bytes) const {
  // A first byte below 0x40 is not taken for the rest of a cut character. A lone 0xB0 does not
  // read whole, but the empty rest does, so it shows as `<`.
  if (!ReadsWhole(bytes) && !bytes.empty() && Byte(bytes, 0) >= 0x40 && ReadsWhole(bytes.substr(1))) {
    AppendPlaceholder(out, '<');
    AppendRead(out, bytes.substr(1), false);
    return;
  }
  AppendRead(out, bytes, false);
}

}  // namespace varno1::kit
