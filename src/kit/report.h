// What a subcommand says on standard error when it cannot do its work.
#pragma once

#include <ostream>
#include <string_view>

#include "kit/kit.h"

namespace varno1::kit {

// "varno1-kit SUBCOMMAND: MESSAGE" as one line; returns the usage status, 2.
inline int ReportFailure(std::ostream& err, std::string_view subcommand, std::string_view message) {
  err << "varno1-kit " << subcommand << ": " << message << "\n";
  return kUsageError;
}

}  // namespace varno1::kit
