// varno1-kit: the companion program that checks a text before a run and reads a concordance
// after it. Each subcommand is a function over its arguments and the program's streams that
// returns the exit status; the kit's own usage and input errors are status 2.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace varno1::kit {

// The streams a subcommand writes to. Both are binary: bytes go out as they are.
struct KitStreams {
  std::ostream& out;
  std::ostream& err;
};

inline constexpr int kUsageError = 2;

struct Subcommand {
  std::string_view name;
  std::string_view summary;  // one line for the kit's --help
  int (*run)(std::span<const std::string> arguments, KitStreams streams);
};

// Runs the subcommand named by the first argument with the arguments after it.
int RunKit(std::span<const std::string> arguments, KitStreams streams);

}  // namespace varno1::kit
