// The process facet of the host: the command line, the environment, the signals from outside,
// the end of the process and the threads it starts.
//
// Thread contract: every call comes from the main thread. A thread started by StartThread
// calls nothing of this facet; of the whole host it calls only `FileHost::ReadFileAt`.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace varno1::host {

// What a signal from outside asks of the run.
enum class StopRequest {
  kNone,
  kBreak,  // the break (Ctrl-C): the break report, then death by the signal
  kEnd,    // end cleanly without a word (SIGTERM, SIGHUP), then death by the signal
};

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;

  // The text after the program name, as the command line handed it over.
  virtual std::string_view RawCommandTail() = 0;
  virtual std::optional<std::string> GetEnvironment(const char* name) = 0;
  // The break (SIGINT) and the ending signals (SIGTERM, SIGHUP) become stop requests that the
  // run takes at well-defined points; SIGQUIT and a stop (SIGTSTP) put the terminal back first,
  // and a continued process takes it over again. A broken pipe does not disturb the run.
  // Calls that wait are cut short by a stop request (`SysResult::interrupted`, kKeyInterrupted)
  // and resumed after any other signal. A signal whose handler the system refuses keeps its
  // default action.
  virtual void InstallSignalHandlers() = 0;
  // The stop request that came since the last call (an ending signal outranks the break),
  // which from then on no longer cuts waits short.
  virtual StopRequest ConsumeStopRequest() { return StopRequest::kNone; }
  // Ends the process. Every byte written before is out by then.
  [[noreturn]] void Exit(int code) {
    ExitProcess(code);
    std::abort();  // an implementation that came back has broken its contract
  }
  // Ends the process by the signal behind the stop request taken last, as if it had not been
  // handled, so that a shell sees 128 + its number; with `fallback_code` when there is none.
  [[noreturn]] void ExitByStopSignal(int fallback_code) {
    ExitBySignal(fallback_code);
    std::abort();
  }
  // Runs `work` on a thread of its own; nothing when the system has no room for another. A thread
  // dropped unjoined ends the process.
  [[nodiscard]] virtual std::optional<std::thread> StartThread(std::function<void()> work);
  // Keeps a started thread on the `index`-th of the processors the process may run on, when
  // it may run on exactly `of` of them; otherwise leaves it where the system puts it, as a host
  // that does not place threads always does.
  virtual void KeepThreadOnProcessor(std::thread& /*thread*/, int /*index*/, int /*of*/) {}

 protected:
  virtual void ExitProcess(int code) = 0;
  virtual void ExitBySignal(int fallback_code) { ExitProcess(fallback_code); }
};

}  // namespace varno1::host
