/*
 * Tells in advance what the tool will do with a text and an optional code, as printed lines and an
 * exit status. RunCheck reads the arguments, probes the file, has ReportCode turn CODE into a
 * search key and passes the key to CheckText, whose result feeds the remaining report functions.
 * They write through Report: Line states a fact, while Finding and Failure also raise the status
 * to 1 or 3. The lines are gathered in a string that reaches the output only at the end, so a
 * failed read leaves just the error message.
 */
#include "kit/check.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "kit/kit_arguments.h"
#include "kit/report.h"
#include "kit/shown_text.h"
#include "kit/text_check.h"
#include "kit/tool_code.h"
#include "parse/code.h"
#include "scan/padded_line.h"

namespace varno1::kit {
namespace {

// kHelp promises these numbers to the user, so a changed value must be changed there too.
constexpr int kFindings = 1;
constexpr int kRunFails = 3;

constexpr std::string_view kHelp =
    "Usage: varno1-kit check [--encoding gbk|big5] TEXT [CODE]\n"
    "\n"
    "Says what varno1 will meet in TEXT: its line ends, the bytes invalid in GBK, Big5 and\n"
    "UTF-8, where a 0x1A ends it, its marker lines, the lines a single-byte character shifts\n"
    "and the lines too long for the tool. With CODE, read as the tool reads it: the context\n"
    "lines a run writes, those that do not stand on the character, and the occurrences of the\n"
    "character that it skips. The text is read as GBK unless --encoding says big5.\n"
    "\n"
    "Exit status: 0 nothing that changes what the run gives; 1 findings that make the\n"
    "result differ from what a reader expects; 3 the run will end with an error report;\n"
    "2 a usage or input error of the kit.\n";

std::string_view EncodingLabel(host::DoubleByteEncoding encoding) {
  return encoding == host::DoubleByteEncoding::kGbk ? "GBK" : "Big5";
}

// Only nouns with a plain plural fit: a count of 1 gives "1 byte", 0 and 2 give "0 bytes" and "2
// bytes".
std::string Counted(uint64_t count, std::string_view noun) {
  return Grouped(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string Lines(const LineList& list) {
  std::string text = list.first.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < list.first.size(); ++i) text += (i ? ", " : "") + Grouped(list.first[i]);
  // The dots need both a full list and a count beyond it; a list shorter than kShown gets none
  // even when the count is higher.
  return list.count > list.first.size() && list.first.size() == LineList::kShown ? text + ", ..." : text;
}

class Report {
 public:
  Report(std::ostream& out, host::DoubleByteEncoding encoding) : out_(out), encoding_(encoding) {}
  void Line(const std::string& text) { out_ << text << "\n"; }
  void Finding(const std::string& text) {
    // The maximum keeps an earlier 3: a finding after a failure does not lower the status.
    status_ = std::max(status_, kFindings);
    Line(text);
  }
  void Failure(const std::string& text) {
    status_ = kRunFails;
    Line(text);
  }
  int status() const { return status_; }
  host::DoubleByteEncoding encoding() const { return encoding_; }

 private:
  std::ostream& out_;
  host::DoubleByteEncoding encoding_;
  int status_ = 0;
};

// What the tool makes of CODE; the key it searches for, empty when it refuses the code.
std::string ReportCode(Report& report, const std::string& operand) {
  ToolCode code = TakeCode(operand);
  if (code.word.empty()) {
    // An empty key goes back here and for both refusals below, and RunCheck then leaves ReportKey
    // out.
    report.Finding("CODE: the tool takes an empty CODE as none and asks for the character");
    return {};
  }
  std::string shown = "CODE " + code.word;
  if (code.cut) shown += " (the tool takes the word up to the first space or comma)";
  CodeReading reading = ReadCode(code.word);
  if (reading.refusal == CodeReading::Refusal::kTypeMismatch) {
    report.Failure(shown + ": the run ends with error 13 (Type mismatch): a part starts with % or &");
    return {};
  }
  if (reading.refusal == CodeReading::Refusal::kNotAByte) {
    report.Failure(shown + ": the run ends with error 5 (Illegal function call): a part is no byte value");
    return {};
  }
  std::string digits = CodeDigits(reading.key);
  // Other spellings do not stop the run, so the key the tool makes of them is shown and the check
  // goes on with it.
  if (!IsFourDigits(code.word)) {
    report.Finding(shown + " is not four hexadecimal digits: the tool reads it as " + digits +
                   " (\"" + std::string(reading.high_part) + "\" and \"" +
                   std::string(reading.low_part) + "\")");
  }
  // Made unsigned first, since a signed char would turn a byte such as 0xB0 negative and spoil the
  // index: bytes B0 A1 give 0xB0A1.
  auto lead = static_cast<unsigned char>(reading.key[0]);
  auto trail = static_cast<unsigned char>(reading.key[1]);
  char32_t c = host::DoubleByteTable(report.encoding())[lead << 8 | trail];
  std::string label(EncodingLabel(report.encoding()));
  // Zero marks a pair with no character. The key is still returned, so its occurrences in the text
  // are still reported.
  if (c == 0) {
    report.Finding("Key " + digits + " is no character in " + label);
  } else {
    report.Line("Key " + digits + ": " + ShownText(reading.key, report.encoding()) + " in " + label);
  }
  return reading.key;
}

void ReportLineEnds(Report& report, const SurveyFindings& found) {
  report.Line("Lines: " + Grouped(found.lines) + " as the tool cuts them; the longest " +
              Grouped(found.longest) + " bytes");
  // Each comparison adds 0 or 1, so this is the number of line-end forms present, from 0 to 3. A
  // text with none gets no line about them.
  int kinds = (found.cr_lf.count != 0) + (found.cr_only.count != 0) + (found.lfs != 0);
  if (kinds == 0) return;
  // Pure CR LF leaves the status alone; any lone CR or LF makes the whole line a finding.
  if (found.cr_only.count == 0 && found.lfs == 0) {
    report.Line("Line ends: CR LF");
    return;
  }
  std::string text = std::string("Line ends: ") + (kinds > 1 ? "mixed: " : "");
  std::string parts;
  if (found.cr_lf.count != 0) parts += Grouped(found.cr_lf.count) + " CR LF";
  if (found.cr_only.count != 0) {
    parts += (parts.empty() ? "" : ", ") + Grouped(found.cr_only.count) + " CR only (" +
             Lines(found.cr_only) + "): the tool ends a line there as at a CR LF";
  }
  // lfs counts the bytes and lf_only the lines they lie in; as a LF ends no line for the tool, one
  // line can hold several.
  if (found.lfs != 0) {
    parts += (parts.empty() ? "" : ", ") + Grouped(found.lfs) + " LF only, in " +
             Grouped(found.lf_only.count) + " of the tool's lines (" + Lines(found.lf_only) +
             "): a LF alone is text to the tool, which ends a line only at a CR (sed 's/$/\\r/' adds one)";
  }
  report.Finding(text + parts);
}

void ReportEncodings(Report& report, const SurveyFindings& found) {
  struct Named {
    int index;
    std::string name;
  };
  const Named named[] = {
      {kGbkIndex, "GBK, as " + std::string(host::DoubleByteTableName(host::DoubleByteEncoding::kGbk)) + " reads it"},
      {kBig5Index, "Big5, as " + std::string(host::DoubleByteTableName(host::DoubleByteEncoding::kBig5)) + " reads it"},
      {kUtf8Index, "UTF-8"}};
  int chosen = report.encoding() == host::DoubleByteEncoding::kGbk ? kGbkIndex : kBig5Index;
  // All three encodings are shown, but only bytes invalid in the one the text is read as make a
  // finding; the others are for information.
  for (const Named& encoding : named) {
    std::string text = "Invalid in " + encoding.name + ": ";
    if (found.invalid[encoding.index] == 0) {
      report.Line(text + "none");
      continue;
    }
    text += Counted(found.invalid[encoding.index], "byte") + " in " +
            Counted(found.invalid_lines[encoding.index].count, "line") + " (" +
            Lines(found.invalid_lines[encoding.index]) + ")";
    if (encoding.index == chosen) {
      report.Finding(text);
    } else {
      report.Line(text);
    }
  }
  // The hint needs both signs: plain ASCII is valid in all three encodings and gets no advice.
  if (found.invalid[chosen] != 0 && found.invalid[kUtf8Index] == 0) {
    report.Line(std::string("The text reads as UTF-8: iconv -f UTF-8 -t ") +
                (chosen == kGbkIndex ? "GBK" : "BIG5") + " makes it one the tool can read");
  }
}

void ReportStructure(Report& report, const TextCheck& check) {
  const SurveyFindings& found = check.survey;
  if (check.end_mark) {
    report.Finding("A 0x1A at byte " + Grouped(*check.end_mark) + " (line " + Grouped(found.lines) +
                   ") ends the text: the tool reads nothing after it");
  }
  // NUL bytes are reported without raising the status, unlike everything else this function
  // reports.
  if (found.nuls != 0) report.Line("NUL bytes: " + Grouped(found.nuls) + ", dropped by the tool");
  if (found.markers.count != 0) {
    std::string tags;
    for (const MarkerLine& marker : found.first_markers) {
      tags += (tags.empty() ? "" : ", ") + Grouped(marker.line) + " \"" +
              ShownText(marker.tag, report.encoding()) + "\"";
    }
    report.Finding("Marker lines: " + Grouped(found.markers.count) +
                   " (lines and tags: " + tags + "): each line beginning with \"a\" puts its bytes 3 to 6"
                   " at the end of every context line after it");
  }
  if (found.shifted.count != 0) {
    report.Finding("Shifted lines: " + Grouped(found.shifted.count) + " (" + Lines(found.shifted) +
                   "): a single-byte character moves the characters after it to even positions,"
                   " where the tool finds nothing");
  }
  if (found.too_long) {
    // The one failure among these: it sets the status to 3 whatever findings came before.
    report.Failure("Line " + Grouped(found.too_long->line) + " has " + Grouped(found.too_long->length) +
                   " bytes, more than the " + Grouped(kMaxScannedLine) +
                   " the tool takes: the run ends there with error 5 (Illegal function call)");
  }
}

void ReportKey(Report& report, const TextCheck& check) {
  const KeyFindings& key = check.survey.key_scanned;
  // The total comes from check.written, taken as 0 when it has no value, while the line numbers
  // come from the survey.
  std::string written = "Written: " + Counted(check.written.value_or(0), "context line");
  if (key.written.count != 0) written += " (" + Lines(key.written) + ")";
  report.Line(written);
  std::string label(EncodingLabel(report.encoding()));
  if (key.not_character.count != 0) {
    report.Finding("Not the character: " + Grouped(key.not_character.count) + " (" +
                   Lines(key.not_character) + "): bytes that straddle two characters when the line is read in " +
                   label);
  } else {
    report.Line("Not the character: none");
  }
  // With 2 of 12 occurrences skipped the line begins "Skipped: 2 of 12"; with none skipped it
  // still names the total, and the status stays.
  if (key.skipped.count != 0) {
    report.Finding("Skipped: " + Grouped(key.skipped.count) + " of " + Grouped(key.characters) +
                   " occurrences of the character (" + Lines(key.skipped) + "): nothing is written for them");
  } else {
    report.Line("Skipped: none of " + Grouped(key.characters) + " occurrences of the character");
  }
}

}  // namespace

int RunCheck(std::span<const std::string> arguments, KitStreams streams) {
  KitArguments read(arguments, {"--encoding"}, {});
  // Help is answered before the operands are counted, so it needs no TEXT.
  if (read.ok() && read.Has("--help")) {
    streams.out << kHelp;
    return 0;
  }
  host::DoubleByteEncoding encoding = host::DoubleByteEncoding::kGbk;
  // The first error wins: bad arguments, then the encoding, then the number of operands.
  std::string error = read.ok() ? ReadEncoding(read, encoding) : read.error();
  if (error.empty() && (read.operands().empty() || read.operands().size() > 2)) {
    error = "check takes TEXT and an optional CODE";
  }
  if (!error.empty()) {
    streams.err << "varno1-kit check: " << error << "\n"
                << "Usage: varno1-kit check [--encoding gbk|big5] TEXT [CODE]\n";
    return kUsageError;
  }
  const std::string& path = read.operands()[0];
  std::optional<TextFileInfo> info = ProbeTextFile(path, error);
  if (!info) return ReportFailure(streams.err, "check", error);
  std::ostringstream text;
  Report report(text, encoding);
  report.Line("Text: " + path + ", read as " + std::string(EncodingLabel(encoding)));
  std::string key;
  bool with_code = read.operands().size() == 2;
  // CODE is judged before the text, so that its verdict is reported for an empty text as well.
  if (with_code) key = ReportCode(report, read.operands()[1]);
  // A size of 0 is taken as emptiness only for a disk file; anything else goes on to be read. The
  // status keeps a 3 from ReportCode.
  if (info->disk_file && info->size == 0) {
    report.Finding("The text is empty: the tool deletes it, says \"File not found\" and writes nothing");
    streams.out << text.str();
    return report.status();
  }
  TextCheck check = CheckText(path, *info, encoding, key);
  if (check.read_failed) {
    streams.err << "varno1-kit check: reading '" << path << "' failed\n";
    return kUsageError;
  }
  ReportLineEnds(report, check.survey);
  ReportEncodings(report, check.survey);
  ReportStructure(report, check);
  if (!key.empty()) ReportKey(report, check);
  streams.out << text.str();
  return report.status();
}

}  // namespace varno1::kit
