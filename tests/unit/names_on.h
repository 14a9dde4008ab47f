// The name interpreter of a run on a test's host, and the check of what it makes of a name:
// a full path, or the run's end with a refusal.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/console.h"
#include "runtime/names.h"
#include "runtime/run_end.h"
#include "unit/fake_host.h"
#include "unit/whole_run.h"

namespace varno1::testing {

// A host whose working directory is `current`, so that full paths can be written out.
class HostInWork : public FakeHost {
 public:
  host::SysResult CurrentDirectory(std::string& path) override {
    path = current;
    return host::SysResult::Value(0);
  }
  std::string current = "/work";
};

// The names of a run on the host `Names`, its console started.
template <typename Names>
struct NamesOn {
  NamesOn() { console.Start(); }

  Names host;
  Console console{host};
  RunEnd end{host, console};
  NameInterpreter names{host, end};
};

// What `names` makes of `name` for `use`: a file (no device word) of `full_path`, or, when
// `full_path` is empty, the run's end with `refusal`. Returns the name when it was not refused.
inline std::optional<InterpretedName> ExpectFullPath(NameInterpreter& names, const std::string& name,
                                                     NameUse use, const std::string& full_path,
                                                     int refusal) {
  std::optional<InterpretedName> interpreted;
  std::optional<RunEnded> ended = EndOf([&] { interpreted = names.Interpret(name, use); });
  if (ended) {
    EXPECT_EQ(ended->exit_code, refusal) << name;
    EXPECT_TRUE(full_path.empty()) << name << ": refused with " << ended->exit_code;
    return std::nullopt;
  }
  EXPECT_EQ(interpreted->device, Device::kNone) << name;
  EXPECT_EQ(interpreted->disk.full_path, full_path) << name;
  return interpreted;
}

}  // namespace varno1::testing
