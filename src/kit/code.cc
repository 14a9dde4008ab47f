/*
 * Turns characters into their double-byte codes, and codes back into characters. RunCode parses
 * the words, settles the encoding and hands the operands to one of two loops, which write one line
 * per character or per code. Both loops carry on after an item without an answer and remember it
 * as status 1. Text that is not UTF-8 ends the character loop at once with the usage status, after
 * the lines already written.
 */
#include "kit/code.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "host/character_encoder.h"
#include "kit/kit_arguments.h"
#include "kit/shown_text.h"
#include "kit/tool_code.h"
#include "kit/utf8.h"
#include "parse/code.h"

namespace varno1::kit {
namespace {

// The usage lines at the top appear again in RunCode's error message, so a change of syntax has to
// be made in both.
constexpr std::string_view kHelp =
    "Usage: varno1-kit code CHAR...\n"
    "       varno1-kit code --reverse [--encoding gbk|big5] CODE...\n"
    "\n"
    "Shows each character of the CHAR operands with its code in GBK and in Big5 (and in\n"
    "GB18030 where its two-byte form differs from GBK's), high byte first, ready to give\n"
    "varno1 as its CODE. With --reverse, shows the character of each CODE, read as the tool\n"
    "reads it, in GBK or Big5 (GBK unless --encoding says big5).\n"
    "\n"
    "Exit status: 0 every character has a code, or every code a character; 1 some have none;\n"
    "2 a usage error.\n";

// Gives the code's digits only when the encoding takes exactly two bytes. A character that takes
// one byte, or four as GB18030 allows, gives the empty string, which ShowCodes prints as "-".
std::string CodeIn(host::CodeSet set, char32_t c) {
  std::string bytes = host::EncodeCharacter(set, c);
  return bytes.size() == 2 ? CodeDigits(bytes) : "";
}

// One line for a character: it, its scalar value, its codes.
bool ShowCodes(std::ostream& out, char32_t c) {
  std::string gbk = CodeIn(host::CodeSet::kGbk, c);
  std::string big5 = CodeIn(host::CodeSet::kBig5, c);
  std::string gb18030 = CodeIn(host::CodeSet::kGb18030, c);
  char scalar[16];
  std::snprintf(scalar, sizeof scalar, "U+%04X", static_cast<unsigned>(c));
  out << host::OnTerminal(c).bytes << " " << scalar << " GBK " << (gbk.empty() ? "-" : gbk) << " Big5 "
      << (big5.empty() ? "-" : big5);
  // GB18030 gets a column only when it adds something: a two-byte code that differs from GBK's, or
  // one where GBK has none.
  if (!gb18030.empty() && gb18030 != gbk) out << " GB18030 " << gb18030;
  out << "\n";
  // A character whose only two-byte code is in GB18030 still counts as having none, so it makes
  // the status 1.
  return !gbk.empty() || !big5.empty();
}

int ShowCharacters(const std::vector<std::string>& operands, KitStreams streams) {
  int status = 0;
  for (const std::string& operand : operands) {
    // The loop has no step of its own: ReadUtf8 has to move `at` past the character it reads, so
    // one operand may hold several characters.
    for (size_t at = 0; at < operand.size();) {
      std::optional<char32_t> c = ReadUtf8(operand, at);
      if (!c) {
        streams.err << "varno1-kit code: '" << operand << "' is not UTF-8 text\n";
        return kUsageError;
      }
      if (!ShowCodes(streams.out, *c)) status = 1;
    }
  }
  return status;
}

int ShowCharactersOfCodes(const std::vector<std::string>& operands,
                          host::DoubleByteEncoding encoding, KitStreams streams) {
  int status = 0;
  const host::CharacterTable& table = host::DoubleByteTable(encoding);
  std::string_view label = encoding == host::DoubleByteEncoding::kGbk ? "GBK" : "Big5";
  for (const std::string& operand : operands) {
    ToolCode code = TakeCode(operand);
    // ReadCode sees only a word that is not empty; an empty one is refused below, together with
    // the words ReadCode itself refuses.
    CodeReading reading = code.word.empty() ? CodeReading{} : ReadCode(code.word);
    if (code.word.empty() || reading.refusal != CodeReading::Refusal::kNone) {
      streams.out << operand << " the tool refuses as a code\n";
      status = 1;
      continue;
    }
    std::string digits = CodeDigits(reading.key);
    streams.out << code.word;
    // A word that is not four digits is still looked up by the key the tool reads from it, but the
    // status becomes 1 even if that key has a character.
    if (!IsFourDigits(code.word)) {
      streams.out << " (the tool reads " << digits << ")";
      status = 1;
    }
    // The table is indexed by the pair, high byte first: bytes B0 and A1 give index 0xB0A1.
    // Without the casts, a signed char above 0x7F would be sign-extended and spoil the index.
    char32_t c = table[static_cast<unsigned char>(reading.key[0]) << 8 |
                       static_cast<unsigned char>(reading.key[1])];
    std::string shown = c != 0 ? host::OnTerminal(c).bytes : "";
    if (c == 0) {
      streams.out << " no character in " << label << "\n";
      status = 1;
    } else {
      // If OnTerminal gives no bytes for the character, the key itself is shown through ShownText.
      streams.out << " " << (shown.empty() ? ShownText(reading.key, encoding) : shown) << "\n";
    }
  }
  return status;
}

}  // namespace

int RunCode(std::span<const std::string> arguments, KitStreams streams) {
  KitArguments read(arguments, {"--encoding"}, {"--reverse"});
  // Help is answered before the encoding and the operands are checked, so it needs neither, but
  // the words must have parsed.
  if (read.ok() && read.Has("--help")) {
    streams.out << kHelp;
    return 0;
  }
  host::DoubleByteEncoding encoding = host::DoubleByteEncoding::kGbk;
  std::string error = read.ok() ? ReadEncoding(read, encoding) : read.error();
  // Without --reverse every encoding is printed, so the option would have no effect; it is refused
  // rather than ignored.
  if (error.empty() && read.Value("--encoding") && !read.Has("--reverse")) {
    error = "--encoding goes with --reverse";
  }
  if (error.empty() && read.operands().empty()) error = "code takes one or more operands";
  if (!error.empty()) {
    streams.err << "varno1-kit code: " << error << "\n"
                << "Usage: varno1-kit code CHAR...\n"
                << "       varno1-kit code --reverse [--encoding gbk|big5] CODE...\n";
    return kUsageError;
  }
  if (read.Has("--reverse")) return ShowCharactersOfCodes(read.operands(), encoding, streams);
  return ShowCharacters(read.operands(), streams);
}

}  // namespace varno1::kit
