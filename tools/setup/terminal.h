#ifndef VANTRELL_TOOLS_SETUP_TERMINAL_H_
#define VANTRELL_TOOLS_SETUP_TERMINAL_H_

#include <memory>
#include <string_view>

// The full screen vtrsetup draws on: ncurses on a POSIX terminal, the console
// API in a Windows console window. Colours are PC palette numbers 0 to 15;
// text is Unicode, drawn as the terminal takes it (code page 437 line drawing
// on a host's line or where the locale is no UTF-8, as the door's console
// chooses).

struct Key {
  enum Kind {
    kNone, kCharacter, kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown,
    kEnter, kEscape, kTab, kBackTab, kBackspace, kDelete, kInsert, kShiftUp, kShiftDown,
    kF1, kF2, kF3, kF10, kSave, kQuit, kClear, kResize,
  };
  Kind Type = kNone;
  char32_t Character = 0;  // for kCharacter
  // kSave is Ctrl-S, kQuit Ctrl-Q or Ctrl-C, kClear Ctrl-U.
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual int rows() = 0;
  virtual int columns() = 0;
  virtual void clear() = 0;
  // Writes `text` from (row, column) on, cut at the right edge.
  virtual void put(int row, int column, std::u32string_view text, int foreground,
                   int background) = 0;
  // Where the cursor stands once shown; hidden when `visible` is false.
  virtual void place_cursor(int row, int column, bool visible) = 0;
  // Brings the screen up to date with what was put since the last time.
  virtual void show() = 0;
  // Waits for the next key.
  virtual Key read_key() = 0;
};

// Takes over the terminal (standard input and output) until the object goes.
// Throws ToolFailure when there is none.
std::unique_ptr<Terminal> open_terminal();

#endif
