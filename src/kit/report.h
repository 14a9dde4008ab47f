// What a subcommand says on standard error when it cannot do its work, and how it ends at its
// start.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "kit/kit.h"
#include "kit/kit_arguments.h"

namespace varno1::kit {

// "varno1-kit SUBCOMMAND: MESSAGE" as one line; returns the usage status, 2.
inline int ReportFailure(std::ostream& err, std::string_view subcommand, std::string_view message) {
  err << "varno1-kit " << subcommand << ": " << message << "\n";
  return kUsageError;
}

// The status a subcommand ends with before its work: its arguments refused (reported, 2), or
// `--help` asked for and `help` shown (0). Nothing when it goes on.
inline std::optional<int> EndAtTheStart(const KitArguments& arguments, std::string_view subcommand,
                                        std::string_view help, KitStreams streams) {
  if (!arguments.ok()) return ReportFailure(streams.err, subcommand, arguments.error());
  if (!arguments.Has("--help")) return std::nullopt;
  streams.out << help;
  return 0;
}

}  // namespace varno1::kit
