/*
 * Turns the raw command tail into capital text, cuts it into words, and prints the banner and
 * usage text; the banner reads the tail for itself through ReadCommandTail.
 */
#include "tool/arguments.h"

#include "parse/parse.h"

namespace varno1 {

ByteString ReadCommandTail(std::string_view raw, const TextStorage& storage) {
  size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string_view rest = raw.substr(start);
  // The explicit length 2 keeps the NUL in the set; a plain literal would end at it and only a CR
  // would stop the tail.
  size_t end = rest.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string_view::npos) rest = rest.substr(0, end);
  storage.CheckLength(rest.size());
  ByteString tail(rest);
  for (char& c : tail) {
    // 'a' is 0x61 and becomes 0x41, 'A'; bytes outside a-z stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return tail;
}

Arguments SplitArguments(ByteString tail) {
  constexpr std::string_view kSeparators = " ,";
  Arguments arguments;
  ParseWord(tail, kSeparators, arguments.in_file_name);
  ParseWord(tail, kSeparators, arguments.out_file_name);
  ParseWord(tail, kSeparators, arguments.nei_ma);
  return arguments;
}

void WriteBanner(Console& console, host::ProcessHost& host, const TextStorage& storage) {
  console.WriteTextLine("");
  console.WriteText("VARNO1IN ");
  console.WriteTextLine(ReadCommandTail(host.RawCommandTail(), storage));
  console.WriteTextLine("");
}

void WriteUsage(Console& console) {
  console.WriteTextLine("");
  console.WriteTextLine("Usage: VARNO1 inFileName.ext outFileName.ext NeiMa");
  console.WriteTextLine("Will ask for input if no NeiMa specified");
}

}  // namespace varno1
