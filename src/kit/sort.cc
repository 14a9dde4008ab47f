/*
 * Carries out the sort command. The words become a line form and a sort axis, the concordances are
 * read whole, characters get ranks by bytes or by a locale's collation, and the records are
 * written in the order those ranks give. Each stage uses what the one before it made, and the
 * first problem ends the run with one report. An output file is opened last, because it may be one
 * of the inputs.
 */
#include "kit/sort.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>

#include "kit/concordance.h"
#include "kit/kit_arguments.h"
#include "kit/report.h"
#include "kit/sort_order.h"

namespace varno1::kit {
namespace {

constexpr std::string_view kHelp =
    "Usage: varno1-kit sort [-r N | -l N] [--locale NAME] [--encoding gbk|big5] [--key-bytes N]\n"
    "                       [--tags] [-o FILE] OUT...\n"
    "Writes the context lines of the concordances OUT, in order, sorted by the N-th character\n"
    "right (-r, the default, N 1) or left (-l) of the key, then the following ones outward;\n"
    "lines that agree keep their order. Characters go by their bytes (the encoding's code\n"
    "order), or with --locale by that system locale's collation of the characters the\n"
    "encoding reads (gbk by default). Each record is written whole, with its CR LF, to\n"
    "standard output or to FILE (which may be one of the OUT: all are read first).\n"
    "  --key-bytes N  the key's length (2 by default)\n"
    "  --tags         every line ends with a 4-byte tag\n";

constexpr size_t kFarthestPosition = 99999;

// Reads -r and -l into `axis`; the sentence for standard error, or empty.
std::string ReadAxis(const KitArguments& arguments, SortAxis& axis) {
  // One axis holds a single direction, so the two options exclude each other.
  if (arguments.Has("-r") && arguments.Has("-l")) return "-r and -l cannot both be given";
  // With neither option this is false and the lookup below asks for -r, which is absent too, so
  // the axis keeps its default: position 1 to the right.
  axis.left = arguments.Has("-l");
  std::string option = axis.left ? "-l" : "-r";
  if (auto value = arguments.Value(option)) {
    auto number = NumberNamed(*value, kFarthestPosition);
    if (!number || *number == 0) return option + " takes a position from 1, not '" + *value + "'";
    axis.first = *number;
  }
  return "";
}

bool WriteLines(std::ostream& out, std::span<const ContextLine> lines, std::span<const size_t> order) {
  for (size_t i : order) out << lines[i].record;
  // Output is buffered, so a full disk may show only at the flush; the stream's state is tested
  // after it.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int RunSort(std::span<const std::string> words, KitStreams streams) {
  KitArguments arguments(words, {"-r", "-l", "--locale", "--encoding", "--key-bytes", "-o"}, {"--tags"});
  if (std::optional<int> ended = EndAtTheStart(arguments, "sort", kHelp, streams)) return *ended;
  ConcordanceForm form;
  SortAxis axis;
  // An empty sentence means no problem so far. Each later check runs only then, so the first
  // problem found is the one reported.
  std::string problem = ReadForm(arguments, form);
  if (problem.empty()) problem = ReadAxis(arguments, axis);
  if (problem.empty() && arguments.operands().empty()) problem = "no concordance to sort (varno1-kit sort --help)";
  if (!problem.empty()) return ReportFailure(streams.err, "sort", problem);

  // Stays null without --locale, and that null selects the byte order below.
  std::unique_ptr<Collation> collation;
  if (auto name = arguments.Value("--locale")) {
    collation = Collation::Open(*name);
    if (!collation) return ReportFailure(streams.err, "sort", "the system has no locale '" + *name + "'");
  }
  Concordance concordance = Concordance::Read(arguments.operands(), form);
  if (!concordance.ok()) return ReportFailure(streams.err, "sort", concordance.error());
  const std::vector<ContextLine>& lines = concordance.lines();
  CharacterRanks ranks = collation ? CharacterRanks::ByCollation(lines, axis, *collation,
                                                                 host::DoubleByteTable(form.encoding))
                                   : CharacterRanks::ByBytes();
  std::vector<size_t> order = SortedOrder(lines, axis, ranks);

  auto output = arguments.Value("-o");
  if (!output) {
    if (!WriteLines(streams.out, lines, order)) return ReportFailure(streams.err, "sort", "cannot write the lines");
    return 0;
  }
  // Truncating here would destroy an input named again after -o, had the concordances not been
  // read already. Binary mode keeps a CR LF as it is on Windows, where text mode would write CR CR
  // LF.
  std::ofstream file(*output, std::ios::binary | std::ios::trunc);
  if (!file) return ReportFailure(streams.err, "sort", "cannot write '" + *output + "': " + std::strerror(errno));
  if (!WriteLines(file, lines, order)) return ReportFailure(streams.err, "sort", "cannot write '" + *output + "'");
  return 0;
}

}  // namespace varno1::kit
