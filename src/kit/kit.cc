/*
 * Picks the subcommand named by the first word and passes it the remaining words and the streams;
 * its return value becomes the result. One table drives both the usage text and the dispatch, so a
 * new entry there is listed and can be run without further changes.
 */
#include "kit/kit.h"

#include <array>
#include <cstddef>
#include <ostream>
#include <string>

#include "kit/check.h"
#include "kit/code.h"
#include "kit/count.h"
#include "kit/sort.h"
#include "kit/view.h"

namespace varno1::kit {
namespace {

// The subcommands, in the order --help lists them.
constexpr std::array kSubcommands{
    Subcommand{"check", "what the tool will meet in a text, and what a run for a code gives", RunCheck},
    Subcommand{"code", "the codes of characters, and the characters of codes", RunCode},
    Subcommand{"sort", "sort a concordance by the characters right or left of the key", RunSort},
    Subcommand{"view", "show a concordance on the terminal, the key in one column", RunView},
    Subcommand{"count", "count the neighbours of the key, or the hits per tag", RunCount},
};

void WriteUsage(std::ostream& stream) {
  stream << "Usage: varno1-kit SUBCOMMAND [ARGUMENTS]\n"
            "       varno1-kit SUBCOMMAND --help\n\n"
            "Subcommands:\n";
  for (const Subcommand& subcommand : kSubcommands) {
    // Pads names to a column of 10: "check" gets 5 spaces. A name of 10 or more characters gets
    // one space, as the plain subtraction would give none or wrap round.
    std::size_t gap = subcommand.name.size() < 10 ? 10 - subcommand.name.size() : 1;
    stream << "  " << subcommand.name << std::string(gap, ' ') << subcommand.summary << "\n";
  }
}

}  // namespace

int RunKit(std::span<const std::string> arguments, KitStreams streams) {
  // This check must stay first, because the code below reads arguments[0]. Usage goes to the error
  // stream here, but to standard output when asked for.
  if (arguments.empty()) {
    WriteUsage(streams.err);
    return kUsageError;
  }
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    WriteUsage(streams.out);
    return 0;
  }
  for (const Subcommand& subcommand : kSubcommands) {
    // The name must match exactly; subspan(1) takes it off, so a subcommand sees only its own
    // arguments.
    if (arguments[0] == subcommand.name) return subcommand.run(arguments.subspan(1), streams);
  }
  streams.err << "varno1-kit: unknown subcommand '" << arguments[0] << "' (varno1-kit --help lists them)\n";
  return kUsageError;
}

}  // namespace varno1::kit
