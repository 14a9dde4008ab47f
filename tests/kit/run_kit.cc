/*
 * Runs a program in a child process and hands back its exit status and its two output streams. The
 * streams are files in a scratch directory made for each run: the input is written before the fork
 * and the outputs are read after the child has ended, so no pipe can fill up and stall the run.
 * RunKitBinary puts the kit's path before the arguments and leaves the rest to RunProgram.
 */
#include "kit/run_kit.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "support/child_end.h"
#include "support/temporary_directory.h"

namespace varno1::testing {

KitResult RunKitBinary(const std::vector<std::string>& arguments, const std::string& stdin_bytes,
                       const std::string& directory) {
  std::vector<std::string> command{VARNO1_KIT_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(command, stdin_bytes, directory);
}

KitResult RunProgram(std::vector<std::string> command, const std::string& stdin_bytes,
                     const std::string& directory) {
  TemporaryDirectory streams("v1k");  // the program's standard streams
  streams.Write("in", stdin_bytes);

  if (std::string launcher = VARNO1_LAUNCHER; !launcher.empty()) command.insert(command.begin(), launcher);
  std::vector<char*> argv;
  // These pointers lead into the strings of command, so the launcher must already be in front: a
  // later insert could move them.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open(streams.Path("in").c_str(), O_RDONLY);
    int out = open(streams.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(streams.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 250 stands for a failed setup and 251 for a failed execv. _exit skips the exit handlers and
    // buffered output copied from the parent.
    if (in < 0 || out < 0 || err < 0 || (!directory.empty() && chdir(directory.c_str()) != 0)) _exit(250);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(251);
  }
  AwaitChildEnd(pid, "the program's run");
  int status = 0;
  waitpid(pid, &status, 0);
  KitResult result;
  // A program killed by signal 9 gives 128 + 9 = 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = streams.Read("out");
  result.err = streams.Read("err");
  // The programs write before they end with 1; Wine's loader ends so, silent, when it could not
  // start one. scripts/wine-tests reads this line.
  if (!std::string(VARNO1_LAUNCHER).empty() && result.exit_code == 1 && result.out.empty() && result.err.empty()) {
    std::cerr << "Wine did not start the tool: exit 1 and no output\n";
  }
  return result;
}

}  // namespace varno1::testing
