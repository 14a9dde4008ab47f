// Runs the built varno1 binary the way a user's shell would, with no controlling terminal (a new
// session), in a short temporary directory, with standard input from bytes and standard output
// captured; everything is compared byte for byte.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace varno1::testing {

struct ToolRun {
  std::vector<std::string> arguments;       // after the program name
  std::string stdin_bytes;                  // standard input (a file)
  std::map<std::string, std::string> environment;  // the whole environment of the run
  long file_size_limit = -1;                // RLIMIT_FSIZE in bytes; -1 leaves it alone
  long address_space_limit = -1;            // RLIMIT_AS in bytes; -1 leaves it alone
  std::string directory;                    // where it runs, inside the temporary directory
  // What the launcher starts in place of the tool (Windows' command interpreter with a command
  // line that names the tool, say); empty: the tool with `arguments`.
  std::vector<std::string> launched;
  // Descriptors of the test's own to use as standard input or output instead of the bytes
  // above and the captured file (a pipe, say); -1 for those.
  int stdin_fd = -1;
  int stdout_fd = -1;
  // Standard input or output closed when the tool starts, as `<&-` and `>&-` leave them.
  bool stdin_closed = false;
  bool stdout_closed = false;
};

struct ToolResult {
  int exit_code = -1;  // 128 + n when killed by signal n
  std::string stdout_bytes;
  long read_calls = -1;  // the system reads the process made (syscr), when the system tells
};

class TempDir;

// A run started and not yet waited for.
class StartedTool {
 public:
  StartedTool(const TempDir& dir, pid_t pid, bool captured) : dir_(dir), pid_(pid), captured_(captured) {}
  pid_t pid() const { return pid_; }
  ToolResult Wait();

 private:
  const TempDir& dir_;
  pid_t pid_;
  bool captured_;
};

// A temporary directory that the tool runs in.
class TempDir : public TemporaryDirectory {
 public:
  // Runs the tool with this directory as its working directory.
  ToolResult Run(const ToolRun& run) const;
  // The same, with the test going on while it runs.
  StartedTool Start(const ToolRun& run) const;
};

std::string ToolBinary();
// What starts the binary (an emulator such as Wine), or empty when it runs itself.
std::string ToolLauncher();
// The drive letter (lower case) that the tool's working directory is on: c on a host without
// drives of its own, z under Wine, which maps Z: to the root.
std::string WorkingDrive();
// The command line that runs the tool with these arguments, its launcher first when it has one.
std::vector<std::string> ToolInvocation(const std::vector<std::string>& arguments);
// A run's environment: `environment`, and under a launcher what the launcher needs besides.
std::vector<std::string> ToolEnvironment(const std::map<std::string, std::string>& environment);
std::string SourceDir();

}  // namespace varno1::testing
