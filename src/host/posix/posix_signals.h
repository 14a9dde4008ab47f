// The signals a run handles on a POSIX host, and the terminal state their handlers share with
// the main thread.
//
// Handlers run on the main thread only: every thread the tool starts blocks the handled signals
// (`HandledSignalsBlocked`). They talk to the main thread through lock-free atomic flags. The
// main thread changes the keyboard's settings with the handled signals blocked, so a handler
// never meets them half changed, and it marks its writes to the terminal (`TerminalWrite`): a
// handler writes nothing in the middle of one; a stop or a quit that comes then is carried out
// when the write is done. The continue handler writes nothing at all: it notes that the display
// must be taken again, which the main thread does before it next draws.
//
// The terminal is touched only while the process group is its foreground group: from the
// background a change of its settings would stop the process (SIGTTOU) and its control
// sequences would land on the screen of whatever runs in the foreground.
#pragma once

#include <signal.h>

namespace varno1::host::posix {

enum class KeyboardMode { kAsFound, kQuiet, kRaw };

// Puts the display settings back, leaving the text and the cursor where they stand.
inline constexpr char kDisplayReset[] = "\0337\033[r\0338\033[?7h\033[0 q\033[?25h";

// Each handler that the system refuses leaves its signal as it was. True when every signal that
// ends or stops the run puts the terminal back.
bool InstallHandlers();

// While one lives, the calling thread has the handled signals blocked, and so has every thread
// it starts (for good: a thread keeps the mask it started with).
class HandledSignalsBlocked {
 public:
  HandledSignalsBlocked();
  ~HandledSignalsBlocked();
  HandledSignalsBlocked(const HandledSignalsBlocked&) = delete;
  HandledSignalsBlocked& operator=(const HandledSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// --- stop requests
// The signal behind the stop request not taken yet (an ending signal outranks the break), 0 for
// none. Taking one marks the run as stopping.
int TakeStopSignal();
bool StopRequested();
// A stop request waits or was taken: the run is ending by a signal.
bool Stopping();
// Whether the process was continued after a stop since the last call.
bool TakeResumed();
// The signal again, with its default action.
void RaiseByDefault(int signal_number);

// --- the terminal
// Whether the process group is the terminal's foreground group; also when `fd` is not the
// controlling terminal, which has no background.
bool InForeground(int fd);

// The keyboard at `fd` gets the settings of `mode`, derived from those it had when the run first
// found it in the foreground: now when the run is in the foreground, else when it is brought
// there. False when the terminal refused them (nothing changed).
bool SetKeyboardMode(int fd, KeyboardMode mode);

// The display at `fd` has the run's settings, or (-1) no longer: a stop puts them back.
void NoteDisplayTaken(int fd);
// Whether the display may have lost the run's settings or what it showed (a stop, a continue)
// since the last call; DisplayLost only looks.
bool TakeDisplayLost();
bool DisplayLost();

// Marks a write of the main thread to the terminal for as long as it lives.
class TerminalWrite {
 public:
  TerminalWrite();
  ~TerminalWrite();
  TerminalWrite(const TerminalWrite&) = delete;
  TerminalWrite& operator=(const TerminalWrite&) = delete;
};

}  // namespace varno1::host::posix
