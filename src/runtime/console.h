// The console's output side: clearing the screen and writing texts, either onto the display
// (through the tool's own cursor model) or into redirected standard output (CR and LF as
// CR LF, with a column counter for the fit rule). While the display is not the run's to draw
// on, text for it goes to the terminal as to redirected output, as plain lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.h"

namespace varno1 {

// The display as a grid of W columns and H rows, of which rows 1..H-1 are the text view and
// row H stays blank. The cursor column runs from 1 to W+1: W+1 only right after a byte was
// placed in column W. The model goes on while the display is not the run's to draw on (the
// run is in the background, say); nothing is drawn then.
class Display {
 public:
  explicit Display(host::TerminalHost& host) : host_(host) {}

  void Start(int width, int height);
  bool present() const { return present_; }
  int width() const { return width_; }
  int last_row() const { return height_ - 1; }
  int row() const { return row_; }
  int column() const { return column_; }
  // How many times the text view has scrolled; lets a caller follow text it placed earlier.
  uint64_t scrolls() const { return scrolls_; }
  // Whether the display may be drawn on now. One taken anew puts the cursor at the start of a
  // fresh line, the text view's last row, and counts in takes(): what was drawn before is
  // no longer where the model had it.
  bool Held();
  uint64_t takes() const { return takes_; }

  void Clear();
  // One byte by the display table: commands act, other bytes are shown at the cursor.
  void WriteByte(uint8_t byte);
  void ShowByte(uint8_t byte);  // shown as a cell whatever its value
  void LineEnd();
  void MoveTo(int row, int column);
  // Makes the host's visible cursor stand where the model's does.
  void PlaceCursor();

 private:
  host::TerminalHost& host_;
  bool present_ = false;
  int width_ = 80;
  int height_ = 25;
  int row_ = 1;
  int column_ = 1;
  uint64_t scrolls_ = 0;
  uint64_t takes_ = 0;
};

class Console {
 public:
  explicit Console(host::Host& host) : host_(host), display_(host) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Notes the redirections and the display size and takes the display over for the run.
  void Start();
  // Puts the display and the keyboard back as they were; harmless when never started.
  void Finish();

  bool OutputRedirected() const { return output_redirected_; }
  bool InputRedirected() const { return input_redirected_; }
  int width() const { return display_.width(); }
  Display& display() { return display_; }
  host::Host& host() { return host_; }

  void ClearScreen();
  void WriteText(std::string_view text);      // the fit rule, then the bytes
  void WriteTextLine(std::string_view text);  // the fit rule, the bytes, a line end
  // Bytes at the current position with no fit rule (a prompt).
  void WriteBytes(std::string_view text);
  void WriteByte(uint8_t byte);
  void WriteLineEnd() { WriteByte(13); }
  void Beep() { host_.Beep(); }

  // The display cursor column, or the column counter of redirected output.
  int CurrentColumn() const;

 private:
  bool DrawsOnDisplay();
  void ApplyFitRule(size_t length);
  void WriteRedirectedByte(uint8_t byte);

  host::Host& host_;
  Display display_;
  bool started_ = false;
  bool output_redirected_ = false;
  bool input_redirected_ = false;
  bool draws_on_display_ = false;
  int column_counter_ = 1;
};

}  // namespace varno1
