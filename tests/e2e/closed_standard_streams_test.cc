// Standard input or output closed when the tool starts (`<&-`, `>&-`): no file the tool opens
// takes their place, so the input file is never read as the keyboard and the output file is
// never taken for standard output's.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/stream_helpers.h"

namespace varno1::testing {
namespace {

struct Closed {
  bool input = false;
  bool output = false;
};

// Runs the tool in `dir` with the streams of `closed` closed and standard output, when open, to
// the file `stdout`; gives the exit code.
int RunWithClosed(const TempDir& dir, const std::vector<std::string>& arguments, Closed closed) {
  std::vector<std::string> words = ToolInvocation(arguments);
  std::vector<std::string> environment = ToolEnvironment({});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string captured = dir.Path("stdout");
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setsid();
    int out = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(dir.path().c_str()) != 0 || dup2(out, STDOUT_FILENO) < 0) _exit(250);
    close(out);
    if (closed.input) close(STDIN_FILENO);
    if (closed.output) close(STDOUT_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(251);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// As with an empty standard input: the prompt meets its end, and the input's first line is not
// taken for the answer.
TEST(ClosedStandardStreams, InputClosedWithoutCodeIsInputPastEnd) {
  TempDir dir;
  dir.Write("in.txt", "ab first line\r\nxyab\r\n");
  EXPECT_EQ(RunWithClosed(dir, {"in.txt", "out.txt"}, {.input = true}), 62);
  EXPECT_EQ(dir.Read("stdout"), Banner("IN.TXT OUT.TXT") + "What character do you want to find? " +
                                    Report("Input past end of file", "0182"));
  EXPECT_EQ(dir.Read("OUT.TXT"), "");
}

TEST(ClosedStandardStreams, InputAndOutputClosedWithCodeWriteTheContextLines) {
  TempDir dir;
  std::string text = "\xB5\xC4 one\r\n";
  dir.Write("one.txt", text);
  EXPECT_EQ(RunWithClosed(dir, {"one.txt", "out.txt", "B5C4"}, {.input = true, .output = true}), 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), OutputFromFile(text, "B5C4"));
  EXPECT_FALSE(dir.Read("OUT.TXT").empty());
}

}  // namespace
}  // namespace varno1::testing
