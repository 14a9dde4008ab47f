/*
 * Shows stored context lines with the key in a fixed column. RunView settles the arguments and the
 * form, reads all the concordances, and builds the complete output in one string before any of it
 * is shown. That lets the same text go to the pager or, where the pager is not used, to the output
 * stream.
 */
#include "kit/view.h"

#include <optional>
#include <ostream>

#include "kit/concordance.h"
#include "kit/kit_arguments.h"
#include "kit/pager.h"
#include "kit/report.h"
#include "kit/screen_text.h"

namespace varno1::kit {
namespace {

constexpr std::string_view kHelp =
    "Usage: varno1-kit view [--encoding gbk|big5] [--key-bytes N] [--tags] OUT...\n"
    "Shows the context lines of the concordances OUT, in order, in the terminal's encoding\n"
    "with the key in one screen column on every line: each character takes as many cells as\n"
    "it has bytes (one narrower is padded), a byte of a character cut at the window's left\n"
    "or right edge is shown as < or >, a byte that is no character as ?, and the tag follows\n"
    "in brackets. On a terminal the lines go through the pager (PAGER, else less).\n"
    "  --key-bytes N  the key's length (2 by default)\n"
    "  --tags         every line ends with a 4-byte tag\n";

void AppendLine(std::string& out, const ContextLine& line, const ConcordanceForm& form, const ScreenText& screen) {
  screen.AppendLeftContext(out, line.LeftContext());
  // The key is rendered into a string of its own so that the marking can be put around it as a
  // whole.
  std::string key;
  screen.AppendRead(key, line.Key(), false);
  screen.AppendMarked(out, key, "1");
  screen.AppendRead(out, line.RightContext(), true);
  if (form.tags) {
    // A window shorter than the limit is filled up so that the tags line up: with a limit of 80
    // and a window of 76, four spaces. The window must not be longer than the limit, as the
    // subtraction is unsigned.
    out.append(form.WindowLimit() - line.window.size(), ' ');
    out.append(" [");
    screen.AppendRead(out, line.tag, false);
    out.append("]");
  }
  out.append("\n");
}

}  // namespace

int RunView(std::span<const std::string> words, KitStreams streams) {
  KitArguments arguments(words, {"--encoding", "--key-bytes"}, {"--tags"});
  if (std::optional<int> ended = EndAtTheStart(arguments, "view", kHelp, streams)) return *ended;
  ConcordanceForm form;
  std::string problem = ReadForm(arguments, form);
  // Checked only when the form was read without a problem, so the first problem found is the one
  // reported.
  if (problem.empty() && arguments.operands().empty()) problem = "no concordance to show (varno1-kit view --help)";
  if (!problem.empty()) return ReportFailure(streams.err, "view", problem);
  Concordance concordance = Concordance::Read(arguments.operands(), form);
  if (!concordance.ok()) return ReportFailure(streams.err, "view", concordance.error());

  bool paged = StandardOutputIsTerminal();
  // Marks need a terminal, so redirected output is built without them.
  ScreenText screen(form.encoding, paged && TerminalShowsMarks());
  std::string text;
  for (const ContextLine& line : concordance.lines()) AppendLine(text, line, form, screen);
  if (paged && WriteThroughPager(text)) return 0;
  streams.out << text;
  // Flushing first brings out a write error that buffering would hide from the test of the stream
  // below.
  streams.out.flush();
  return streams.out ? 0 : ReportFailure(streams.err, "view", "cannot write the lines");
}

}  // namespace varno1::kit
