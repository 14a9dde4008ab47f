#include "host/posix/posix_signals.h"

#include <pthread.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace varno1::host::posix {
namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handlers share only lock-free flags with the main thread");

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGALRM};

// How often a run in the background looks whether it is in the foreground now.
constexpr suseconds_t kForegroundLookMicroseconds = 100000;

// The stop request not taken yet: the signal behind it, 0 for none; and whether one was taken.
std::atomic<int> g_stop_signal{0};
std::atomic<bool> g_stop_taken{false};
// A continue, noted for the reader of keys, which then has the line redrawn.
std::atomic<bool> g_resumed{false};

// The keyboard whose settings are the run's (-1: none) and the mode it is to be in. The
// settings found are valid once g_keyboard_found is set; only code that runs with the handled
// signals blocked, or a handler, reads or writes them.
std::atomic<int> g_keyboard_fd{-1};
std::atomic<int> g_keyboard_mode{static_cast<int>(KeyboardMode::kAsFound)};
std::atomic<bool> g_keyboard_found{false};
struct termios g_keyboard_before;

// The display that has the run's settings (-1: none), and whether it may have lost them.
std::atomic<int> g_display_fd{-1};
std::atomic<bool> g_display_lost{false};

// A timer looks for the foreground (its handler is in place when g_looks_possible is set).
std::atomic<bool> g_looks_possible{false};
std::atomic<bool> g_looking{false};

// The main thread writes to the terminal; a stop or a quit that came meanwhile waits here.
std::atomic<bool> g_terminal_write{false};
std::atomic<int> g_deferred_signal{0};

// The settings of the run, derived from those found: echo off throughout, and while keys are
// read no line editing, no signal keys, no flow control and no translation either.
struct termios SettingsFor(const struct termios& found, KeyboardMode mode) {
  struct termios settings = found;
  if (mode == KeyboardMode::kAsFound) return settings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (mode == KeyboardMode::kQuiet) return settings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// A shell that brings a running job to the foreground sends it nothing, so a run that waits
// for the foreground with its keyboard settings looks for it now and then. Async-signal-safe
// (one system call, only when the state changes).
void LookForForeground(bool look) {
  if (!g_looks_possible.load() || g_looking.exchange(look) == look) return;
  struct itimerval timer {};
  if (look) timer.it_interval.tv_usec = timer.it_value.tv_usec = kForegroundLookMicroseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// Async-signal-safe; from a handler or with the handled signals blocked. The settings of the
// mode asked for, in force when the run is in the foreground; the settings found are kept the
// first time it is.
bool ApplyKeyboardMode() {
  int fd = g_keyboard_fd.load();
  bool waiting = fd >= 0 && !InForeground(fd);
  LookForForeground(waiting);
  if (fd < 0 || waiting) return true;
  if (!g_keyboard_found.load()) {
    if (tcgetattr(fd, &g_keyboard_before) != 0) return false;
    g_keyboard_found.store(true);
  }
  struct termios settings = SettingsFor(g_keyboard_before, static_cast<KeyboardMode>(g_keyboard_mode.load()));
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

void WriteFromHandler(int fd, const char* bytes, size_t size) {
  ssize_t ignored = write(fd, bytes, size);
  (void)ignored;  // a handler has no one to tell
}

// Async-signal-safe: the terminal as it was found, where the run may touch it.
void PutTerminalBack() {
  int keyboard = g_keyboard_fd.load();
  if (keyboard >= 0 && g_keyboard_found.load() && InForeground(keyboard)) {
    tcsetattr(keyboard, TCSANOW, &g_keyboard_before);
  }
  int display = g_display_fd.exchange(-1);
  if (display >= 0 && InForeground(display)) WriteFromHandler(display, kDisplayReset, sizeof kDisplayReset - 1);
  g_display_lost.store(true);
}

void NoteStopRequest(int signal_number) {
  // An ending signal outranks the break; the first of either kind is kept.
  int seen = g_stop_signal.load();
  while ((seen == 0 || (seen == SIGINT && signal_number != SIGINT)) &&
         !g_stop_signal.compare_exchange_weak(seen, signal_number)) {
  }
}

void SetDefaultAction(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting call returns, and the request is taken
  return sigaction(signal_number, &action, nullptr) == 0;
}

void StopProcess(int signal_number);

// The process stops with the terminal put back; once it is continued, the handler is in place
// for the next stop.
void StopNow(int signal_number) {
  PutTerminalBack();
  RaiseByDefault(signal_number);  // stops here until continued
  Handle(signal_number, StopProcess);
}

void QuitNow(int signal_number) {
  PutTerminalBack();
  RaiseByDefault(signal_number);
}

// A stop or a quit during a write of the main thread to the terminal waits for its end.
void Defer(int signal_number) {
  int seen = g_deferred_signal.load();
  if (seen != SIGQUIT) g_deferred_signal.store(signal_number);
}

void StopProcess(int signal_number) {
  int saved_errno = errno;
  if (g_terminal_write.load()) {
    Defer(signal_number);
  } else {
    StopNow(signal_number);
  }
  errno = saved_errno;
}

void QuitProcess(int signal_number) {
  if (g_terminal_write.load()) {
    Defer(signal_number);
    return;
  }
  QuitNow(signal_number);
}

// The keyboard takes the run's settings again; the display is taken again when next drawn on.
void ContinueProcess(int) {
  int saved_errno = errno;
  ApplyKeyboardMode();
  g_display_lost.store(true);
  g_resumed.store(true);
  errno = saved_errno;
}

void LookedForForeground(int) {
  int saved_errno = errno;
  ApplyKeyboardMode();
  errno = saved_errno;
}

bool Ignore(int signal_number) { return Handle(signal_number, SIG_IGN); }

// A shell starts a command in the background with the keyboard's signals ignored, so that
// they reach only the command in the foreground: such a signal stays ignored.
bool IgnoredFromTheStart(int signal_number) {
  struct sigaction found {};
  return sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
}

}  // namespace

bool InstallHandlers() {
  bool guarded = Ignore(SIGPIPE);
  // A file-size limit then shows as a short write (disk full), not as a killed process.
  guarded = Ignore(SIGXFSZ) && guarded;
  guarded = (IgnoredFromTheStart(SIGINT) || Handle(SIGINT, NoteStopRequest)) && guarded;
  for (int signal_number : {SIGTERM, SIGHUP}) guarded = Handle(signal_number, NoteStopRequest) && guarded;
  guarded = (IgnoredFromTheStart(SIGQUIT) || Handle(SIGQUIT, QuitProcess)) && guarded;
  guarded = Handle(SIGTSTP, StopProcess) && guarded;
  g_looks_possible.store(Handle(SIGALRM, LookedForForeground));
  return Handle(SIGCONT, ContinueProcess) && guarded;
}

HandledSignalsBlocked::HandledSignalsBlocked() {
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal_number : kHandledSignals) sigaddset(&handled, signal_number);
  pthread_sigmask(SIG_BLOCK, &handled, &before_);
}

HandledSignalsBlocked::~HandledSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int TakeStopSignal() {
  int signal_number = g_stop_signal.exchange(0);
  if (signal_number != 0) g_stop_taken.store(true);
  return signal_number;
}

bool StopRequested() { return g_stop_signal.load() != 0; }

bool Stopping() { return StopRequested() || g_stop_taken.load(); }

bool TakeResumed() { return g_resumed.exchange(false); }

void RaiseByDefault(int signal_number) {
  SetDefaultAction(signal_number);
  Unblock(signal_number);
  raise(signal_number);
}

bool InForeground(int fd) {
  pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

bool SetKeyboardMode(int fd, KeyboardMode mode) {
  HandledSignalsBlocked blocked;
  int fd_before = g_keyboard_fd.exchange(fd);
  int mode_before = g_keyboard_mode.exchange(static_cast<int>(mode));
  // Settings never found need no putting back.
  bool taken = (mode == KeyboardMode::kAsFound && !g_keyboard_found.load()) || ApplyKeyboardMode();
  if (!taken) {
    g_keyboard_fd.store(fd_before);
    g_keyboard_mode.store(mode_before);
    return false;
  }
  if (mode == KeyboardMode::kAsFound) {
    g_keyboard_fd.store(-1);
    LookForForeground(false);
  }
  return true;
}

void NoteDisplayTaken(int fd) { g_display_fd.store(fd); }

bool TakeDisplayLost() { return g_display_lost.exchange(false); }

bool DisplayLost() { return g_display_lost.load(); }

TerminalWrite::TerminalWrite() { g_terminal_write.store(true); }

TerminalWrite::~TerminalWrite() {
  g_terminal_write.store(false);
  int deferred = g_deferred_signal.exchange(0);
  if (deferred == SIGQUIT) {
    QuitNow(deferred);
  } else if (deferred != 0) {
    StopNow(deferred);
  }
}

}  // namespace varno1::host::posix
