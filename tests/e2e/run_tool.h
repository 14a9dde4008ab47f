// Runs the built varno1 binary the way a user's shell would, with no controlling terminal (a new
// session), in a short temporary directory, with standard input from bytes and standard output
// captured; everything is compared byte for byte.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace varno1::testing {

struct ToolRun {
  std::vector<std::string> arguments;       // after the program name
  std::string stdin_bytes;                  // standard input (a file)
  std::map<std::string, std::string> environment;  // the whole environment of the run
  long file_size_limit = -1;                // RLIMIT_FSIZE in bytes; -1 leaves it alone
  std::string directory;                    // where it runs, inside the temporary directory
};

struct ToolResult {
  int exit_code = -1;  // 128 + n when killed by signal n
  std::string stdout_bytes;
};

// A temporary directory that is removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Runs the tool with this directory as its working directory.
  ToolResult Run(const ToolRun& run) const;

 private:
  std::string path_;
};

std::string ToolBinary();
// What starts the binary (an emulator such as Wine), or empty when it runs itself.
std::string ToolLauncher();
// The command line that runs the tool with these arguments, its launcher first when it has one.
std::vector<std::string> ToolInvocation(const std::vector<std::string>& arguments);
// A run's environment: `environment`, and under a launcher what the launcher needs besides.
std::vector<std::string> ToolEnvironment(const std::map<std::string, std::string>& environment);
std::string SourceDir();

}  // namespace varno1::testing
