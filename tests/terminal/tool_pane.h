// What the terminal tests share about the tool in a pane: the check that the terminal is
// handed back as it was found.
#pragma once

#include <gtest/gtest.h>

#include "terminal/tmux_session.h"

namespace varno1::testing {

// A wait that is meant to run out: the tool should still be waiting for a key after it.
inline constexpr milliseconds kStillWaiting{400};

// Once the tool has ended, whichever way: auto-wrap on, the cursor shown, the scroll region
// the whole pane, and the tty modes as they were before the run.
inline void ExpectTerminalPutBack(const TmuxSession& session) {
  EXPECT_EQ(session.Format("#{wrap_flag}"), "1") << "auto-wrap left off";
  EXPECT_EQ(session.Format("#{cursor_flag}"), "1") << "cursor left hidden";
  EXPECT_EQ(session.Format("#{scroll_region_upper}"), "0");
  EXPECT_EQ(session.Format("#{scroll_region_lower}"), "24") << "scroll region not reset";
  TmuxSession::TtyModes modes = session.Modes();
  EXPECT_FALSE(modes.before.empty());
  EXPECT_EQ(modes.after, modes.before) << "tty modes changed by the run";
}

}  // namespace varno1::testing
