/*
 * Tallies one feature of every context line, either the character beside the key or the tag, and
 * prints the most frequent values as a table. RunCount settles all options first, then reads the
 * whole concordance, and only then writes, so a bad option or file leaves standard output without
 * rows. MostFrequent groups by raw bytes and ranks the groups; decoding for the screen comes last
 * and has no influence on the counts. The first problem found is the one reported.
 */
#include "kit/count.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "kit/concordance.h"
#include "kit/kit_arguments.h"
#include "kit/report.h"
#include "kit/screen_text.h"

namespace varno1::kit {
namespace {

constexpr std::string_view kHelp =
    "Usage: varno1-kit count [--by right|left|tag] [--top N] [--tsv] [--encoding gbk|big5]\n"
    "                        [--key-bytes N] [--tags] OUT...\n"
    "Counts, over the concordances OUT, the characters just right (the default) or left of\n"
    "the key, or the lines of each tag (which needs --tags), and lists the N most frequent\n"
    "(--top, 20 by default, 0 for all), equal counts in the order of their bytes: the count,\n"
    "the code in hexadecimal, the character in the terminal's encoding ((none) where the\n"
    "window ends at the key). Aligned columns, or with --tsv tab-separated values.\n"
    "  --key-bytes N  the key's length (2 by default)\n"
    "  --tags         every line ends with a 4-byte tag\n";

// The help text states this default too, so the two must change together.
constexpr size_t kDefaultTop = 20;
// The largest number of nine digits, which is also the longest word NumberNamed accepts.
constexpr size_t kMostTop = 999999999;

enum class Axis { kRight, kLeft, kTag };

std::string ReadAxis(const KitArguments& arguments, bool tags, Axis& axis) {
  std::string by = arguments.Value("--by").value_or("right");
  if (by == "right") {
    axis = Axis::kRight;
  } else if (by == "left") {
    axis = Axis::kLeft;
  } else if (by == "tag") {
    axis = Axis::kTag;
    // Without --tags the `tag` view of every line is empty, and all lines would fall into one
    // group.
    if (!tags) return "--by tag needs --tags (the lines carry no tag without it)";
  } else {
    return "--by takes right, left or tag, not '" + by + "'";
  }
  return "";
}

// The view returned points into the concordance's own bytes. It is empty for a neighbour on the
// right when the window ends at the key.
std::string_view Counted(const ContextLine& line, Axis axis) {
  return axis == Axis::kRight ? line.Right(1) : axis == Axis::kLeft ? line.Left(1) : line.tag;
}

std::string Hex(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The bytes are taken as unsigned so that the shift gives an index from 0 to 15: 0xB0 gives 11
  // and 0, hence "B0".
  for (unsigned char byte : bytes) hex.append({kDigits[byte >> 4], kDigits[byte & 15]});
  return hex;
}

struct Row {
  size_t count;
  std::string code;
  std::string shown;
};

std::vector<Row> MostFrequent(std::span<const ContextLine> lines, Axis axis, size_t top, const ScreenText& screen) {
  // The keys are views, not copies, so the concordance must outlive the map and `ranked`. The rows
  // returned hold strings of their own.
  std::map<std::string_view, size_t> counts;  // ordered by bytes, the empty position first
  for (const ContextLine& line : lines) ++counts[Counted(line, axis)];
  std::vector<std::pair<std::string_view, size_t>> ranked(counts.begin(), counts.end());
  // The sort has to be stable: the map delivers the groups in byte order, and equal counts keep
  // it. Codes B0A1, B0A2 and B0A3 with counts 3, 5 and 3 come out as B0A2, B0A1, B0A3.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // Cutting after the sort keeps the highest counts; 0 means no cut.
  if (top != 0 && ranked.size() > top) ranked.resize(top);
  std::vector<Row> rows;
  for (const auto& [bytes, count] : ranked) {
    Row row{count, Hex(bytes), ""};
    if (bytes.empty()) {
      row.shown = "(none)";
    } else {
      screen.AppendRead(row.shown, bytes, false);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void WriteRows(std::ostream& out, std::span<const Row> rows, bool tsv) {
  // The starting widths are the lengths of the headings "count" and "code". As every row can only
  // widen them, width - text.size() in the padding below never goes under zero. A 4-byte tag makes
  // the code column 8 wide.
  size_t count_width = 5;
  size_t code_width = 4;
  for (const Row& row : rows) {
    count_width = std::max(count_width, std::to_string(row.count).size());
    code_width = std::max(code_width, row.code.size());
  }
  auto pad_left = [](const std::string& text, size_t width) { return std::string(width - text.size(), ' ') + text; };
  auto pad_right = [](const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); };
  if (tsv) {
    out << "count\tcode\tcharacter\n";
  } else {
    out << pad_left("count", count_width) << "  " << pad_right("code", code_width) << "  character\n";
  }
  // The character stands last and unpadded, so its width on the screen cannot shift another
  // column.
  for (const Row& row : rows) {
    std::string count = std::to_string(row.count);
    if (tsv) {
      out << count << '\t' << row.code << '\t' << row.shown << '\n';
    } else {
      out << pad_left(count, count_width) << "  " << pad_right(row.code, code_width) << "  " << row.shown << '\n';
    }
  }
}

}  // namespace

int RunCount(std::span<const std::string> words, KitStreams streams) {
  KitArguments arguments(words, {"--by", "--top", "--encoding", "--key-bytes"}, {"--tsv", "--tags"});
  // A value here means the run is already over, and it is the exit status to return.
  if (std::optional<int> ended = EndAtTheStart(arguments, "count", kHelp, streams)) return *ended;
  ConcordanceForm form;
  Axis axis = Axis::kRight;
  size_t top = kDefaultTop;
  std::string problem = ReadForm(arguments, form);
  if (problem.empty()) problem = ReadAxis(arguments, form.tags, axis);
  // --top is looked at only if nothing was wrong before it, so an earlier problem is not
  // overwritten.
  if (auto value = arguments.Value("--top"); problem.empty() && value) {
    auto number = NumberNamed(*value, kMostTop);
    if (number) top = *number;
    if (!number) problem = "--top takes a number of rows (0 for all), not '" + *value + "'";
  }
  if (problem.empty() && arguments.operands().empty()) problem = "no concordance to count (varno1-kit count --help)";
  if (!problem.empty()) return ReportFailure(streams.err, "count", problem);
  Concordance concordance = Concordance::Read(arguments.operands(), form);
  if (!concordance.ok()) return ReportFailure(streams.err, "count", concordance.error());

  ScreenText screen(form.encoding, false);
  WriteRows(streams.out, MostFrequent(concordance.lines(), axis, top, screen), arguments.Has("--tsv"));
  // Output may sit in a buffer until here, so a failed write may show in the stream's state only
  // after the flush. The test below depends on this order.
  streams.out.flush();
  return streams.out ? 0 : ReportFailure(streams.err, "count", "cannot write the counts");
}

}  // namespace varno1::kit
