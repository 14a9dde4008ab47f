#include "e2e/run_tool.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <signal.h>
#include <stdexcept>
#include <string_view>

#include "support/child_end.h"

namespace varno1::testing {

std::string ToolBinary() { return VARNO1_BINARY; }
std::string ToolLauncher() { return VARNO1_LAUNCHER; }

std::string WorkingDrive() { return ToolLauncher().empty() ? "c" : "z"; }

std::vector<std::string> ToolInvocation(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{ToolBinary()};
  if (std::string launcher = ToolLauncher(); !launcher.empty()) command.insert(command.begin(), launcher);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::vector<std::string> ToolEnvironment(const std::map<std::string, std::string>& environment) {
  std::vector<std::string> env;
  for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
  // Without a launcher the tool gets exactly the variables the test gave, and nothing from the
  // test's own environment.
  if (ToolLauncher().empty()) return env;
  // The emulator needs to find itself and its prefix; the tool sees these besides its own.
  for (const char* name : {"PATH", "HOME", "WINEPREFIX"}) {
    // A variable set by the test wins over the inherited one, so no name is passed twice.
    if (const char* value = getenv(name); value != nullptr && !environment.contains(name)) {
      env.push_back(std::string(name) + "=" + value);
    }
  }
  return env;
}
std::string SourceDir() { return VARNO1_SOURCE_DIR; }

ToolResult TempDir::Run(const ToolRun& run) const { return Start(run).Wait(); }

namespace {

// The smallest text the tool may scan on threads: more than one block of its reads.
constexpr off_t kThreadedText = 128 * 1024 + 1;

// A run of the tool that may scan its text on threads belongs to a test that ThreadSanitizer's
// stage runs: under CTest (which tells a test its labels) a test without the label fails.
void ExpectLabelledWhenThreaded(const std::string& directory, const ToolRun& run) {
  const char* labels = std::getenv("VARNO1_TEST_LABELS");
  if (labels == nullptr || run.arguments.empty()) return;
  if (std::string_view(labels).find("threads") != std::string_view::npos) return;
  struct stat st;
  if (stat((directory + "/" + run.arguments.front()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  EXPECT_LT(st.st_size, kThreadedText)
      << "this test runs the tool on a text it may scan on threads: give its file the threads "
         "label (varno1_label_files in tests/CMakeLists.txt)";
}

}  // namespace

StartedTool TempDir::Start(const ToolRun& run) const {
  std::string stdin_path = Path(".stdin");
  std::string stdout_path = Path(".stdout");
  Write(".stdin", run.stdin_bytes);

  std::vector<std::string> args = ToolInvocation(run.arguments);
  if (!run.launched.empty()) {
    args.assign({ToolLauncher()});
    args.insert(args.end(), run.launched.begin(), run.launched.end());
  }
  std::string binary = args.front();
  std::vector<std::string> env = ToolEnvironment(run.environment);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string directory = run.directory.empty() ? path() : Path(run.directory);
  ExpectLabelledWhenThreaded(directory, run);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();
    int in = run.stdin_fd >= 0 ? run.stdin_fd : open(stdin_path.c_str(), O_RDONLY);
    int out = run.stdout_fd >= 0 ? run.stdout_fd : open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || chdir(directory.c_str()) != 0) _exit(250);
    dup2(in, 0);
    dup2(out, 1);
    if (run.stdin_closed) close(0);
    if (run.stdout_closed) close(1);
    if (run.file_size_limit >= 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {static_cast<rlim_t>(run.file_size_limit), static_cast<rlim_t>(run.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (run.address_space_limit >= 0) {
      struct rlimit limit {static_cast<rlim_t>(run.address_space_limit), static_cast<rlim_t>(run.address_space_limit)};
      setrlimit(RLIMIT_AS, &limit);
    }
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(251);
  }
  return StartedTool(*this, pid, run.stdout_fd < 0);
}

namespace {

// The system reads a process made, from its I/O counters; -1 when they cannot be read.
long ReadCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = 0;
  while (io >> name >> value) {
    if (name == "syscr:") return value;
  }
  return -1;
}

}  // namespace

// The process is looked at once it has ended and before it is reaped, so that its counters
// are still there.
ToolResult StartedTool::Wait() {
  AwaitChildEnd(pid_, "the tool's run");
  ToolResult result;
  result.read_calls = ReadCalls(pid_);
  int status = 0;
  waitpid(pid_, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (captured_) result.stdout_bytes = dir_.Read(".stdout");
  // The tool writes before it ends, whichever way, and never ends with 1; Wine's loader ends so
  // when it could not start it. scripts/wine-tests reads this line.
  if (!ToolLauncher().empty() && captured_ && result.exit_code == 1 && result.stdout_bytes.empty()) {
    std::cerr << "Wine did not start the tool: exit 1 and no output\n";
  }
  std::error_code ignored;
  std::filesystem::remove(dir_.Path(".stdin"), ignored);
  std::filesystem::remove(dir_.Path(".stdout"), ignored);
  return result;
}

}  // namespace varno1::testing
