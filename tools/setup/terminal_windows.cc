// The terminal in a Windows console window: the console API, on a screen
// buffer of vtrsetup's own that gives the window back as it was at the end.

#include <windows.h>

#include <algorithm>
#include <vector>

#include "terminal.h"
#include "tool_failure.h"

namespace {

// Draws in memory and copies to the screen on demand: clear() and put() change only cells_,
// place_cursor() only notes a position, and show() sends both to the window. read_key() also
// updates the size when the window changes, so rows() and columns() may differ after it returns.
class ConsoleTerminal : public Terminal {
 public:
  ConsoleTerminal() {
    input_ = ::GetStdHandle(STD_INPUT_HANDLE);
    shown_before_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails on a handle that is not a console, which is how a pipe or file is
    // detected. The input mode it yields is kept for the destructor; the output mode is not
    // needed.
    if (input_ == INVALID_HANDLE_VALUE || !::GetConsoleMode(input_, &input_mode_) ||
        shown_before_ == INVALID_HANDLE_VALUE || !::GetConsoleMode(shown_before_, &mode))
      throw ToolFailure("vtrsetup needs a console window for its input and output, not a pipe "
                        "or a file");
    output_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (output_ == INVALID_HANDLE_VALUE) throw ToolFailure("the console window cannot be used");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(shown_before_, &info);
    // The window's edges are inclusive, so Top 0 and Bottom 24 make 25 rows. The visible window is
    // measured, not the buffer, which may hold far more lines of scrollback.
    rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
    columns_ = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows_ < 1 || columns_ < 1) {
      rows_ = 25;
      columns_ = 80;
    }
    ::SetConsoleScreenBufferSize(output_, COORD{static_cast<SHORT>(columns_),
                                                static_cast<SHORT>(rows_)});
    ::SetConsoleActiveScreenBuffer(output_);
    ::SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    cells_.assign(static_cast<std::size_t>(rows_) * columns_, blank());
  }

  // The earlier buffer is made active again before this object's own is closed.
  ~ConsoleTerminal() override {
    ::SetConsoleActiveScreenBuffer(shown_before_);
    ::SetConsoleMode(input_, input_mode_);
    ::CloseHandle(output_);
  }

  int rows() override { return rows_; }
  int columns() override { return columns_; }
  void clear() override { cells_.assign(cells_.size(), blank()); }

  // Text outside the grid is clipped: at column -2 the first two characters are dropped and the
  // third lands in column 0. Foreground 7 on background 1 gives the attribute 0x17.
  void put(int row, int column, std::u32string_view text, int foreground,
           int background) override {
    if (row < 0 || row >= rows_) return;
    for (char32_t c : text) {
      if (column >= columns_) break;
      if (column >= 0) {
        CHAR_INFO& cell = cells_[static_cast<std::size_t>(row) * columns_ + column];
        // A cell holds one UTF-16 unit, so characters above 0xFFFF, like control characters,
        // become a question mark.
        cell.Char.UnicodeChar = c < 0x20 || c > 0xFFFF ? L'?' : static_cast<WCHAR>(c);
        // Console attributes order their colours as the PC palette does.
        cell.Attributes = static_cast<WORD>((foreground & 15) | ((background & 15) << 4));
      }
      ++column;
    }
  }

  void place_cursor(int row, int column, bool visible) override {
    // COORD takes X first, hence column before row.
    cursor_ = COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)};
    cursor_visible_ = visible;
  }

  void show() override {
    const COORD size{static_cast<SHORT>(columns_), static_cast<SHORT>(rows_)};
    // The region's edges are inclusive, unlike the counts in size. It cannot be const because the
    // call writes back the rectangle it used.
    SMALL_RECT region{0, 0, static_cast<SHORT>(columns_ - 1), static_cast<SHORT>(rows_ - 1)};
    ::WriteConsoleOutputW(output_, cells_.data(), size, COORD{0, 0}, &region);
    CONSOLE_CURSOR_INFO cursor{25, cursor_visible_ ? TRUE : FALSE};
    ::SetConsoleCursorInfo(output_, &cursor);
    if (cursor_visible_) ::SetConsoleCursorPosition(output_, cursor_);
  }

  // Blocks until an event maps to a Key; other events are consumed and skipped.
  Key read_key() override {
    for (;;) {
      INPUT_RECORD record{};
      DWORD read = 0;
      if (!::ReadConsoleInputW(input_, &record, 1, &read))
        throw ToolFailure("the console window's input cannot be read");
      if (read == 0) continue;
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        // The window was resized: draw on what it shows now.
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (::GetConsoleScreenBufferInfo(output_, &info)) {
          rows_ = std::max(1, info.srWindow.Bottom - info.srWindow.Top + 1);
          columns_ = std::max(1, info.srWindow.Right - info.srWindow.Left + 1);
          // The new grid starts blank, so the caller has to draw everything again after kResize.
          cells_.assign(static_cast<std::size_t>(rows_) * columns_, blank());
        }
        return {Key::kResize};
      }
      // Key releases are dropped, or each press would count twice.
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const bool shift = (key.dwControlKeyState & SHIFT_PRESSED) != 0;
      // Virtual key codes are tested before characters because Enter, Tab, Escape and Backspace
      // also carry control characters.
      switch (key.wVirtualKeyCode) {
        case VK_UP: return {shift ? Key::kShiftUp : Key::kUp};
        case VK_DOWN: return {shift ? Key::kShiftDown : Key::kDown};
        case VK_LEFT: return {Key::kLeft};
        case VK_RIGHT: return {Key::kRight};
        case VK_HOME: return {Key::kHome};
        case VK_END: return {Key::kEnd};
        case VK_PRIOR: return {Key::kPageUp};
        case VK_NEXT: return {Key::kPageDown};
        case VK_DELETE: return {Key::kDelete};
        case VK_INSERT: return {Key::kInsert};
        case VK_F1: return {Key::kF1};
        case VK_F2: return {Key::kF2};
        case VK_F3: return {Key::kF3};
        case VK_F10: return {Key::kF10};
        case VK_TAB: return {shift ? Key::kBackTab : Key::kTab};
        case VK_RETURN: return {Key::kEnter};
        case VK_ESCAPE: return {Key::kEscape};
        case VK_BACK: return {Key::kBackspace};
        default: break;
      }
      const WCHAR c = key.uChar.UnicodeChar;
      if (c == 0x13) return {Key::kSave};  // Ctrl-S
      if (c == 0x15) return {Key::kClear};  // Ctrl-U
      // Ctrl-C arrives here as a character because the constructor's input mode leaves out
      // ENABLE_PROCESSED_INPUT.
      if (c == 0x11 || c == 0x03) return {Key::kQuit};  // Ctrl-Q, Ctrl-C
      // Surrogate halves are ignored, as one alone is not a character. Keys without a character,
      // such as Shift, give 0 and are skipped too.
      if (c >= 0x20 && (c < 0xD800 || c > 0xDFFF)) return {Key::kCharacter, c};
    }
  }

 private:
  static CHAR_INFO blank() {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = L' ';
    cell.Attributes = 7;
    return cell;
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE shown_before_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  DWORD input_mode_ = 0;
  int rows_ = 25;
  int columns_ = 80;
  // Row by row, rows_ times columns_ cells: with 80 columns, row 2, column 5 is index 165. Both
  // sizes must change together with it.
  std::vector<CHAR_INFO> cells_;
  COORD cursor_{0, 0};
  bool cursor_visible_ = false;
};

}  // namespace

std::unique_ptr<Terminal> open_terminal() { return std::make_unique<ConsoleTerminal>(); }
