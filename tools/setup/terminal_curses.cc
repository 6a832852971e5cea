// The terminal on a POSIX system: ncurses (its wide-character library).

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include <ncurses.h>

#include "console/console.h"
#include "base/cp437.h"
#include "terminal.h"
#include "tool_failure.h"

namespace {

// PC palette numbers 0 to 7 as curses numbers its colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Line drawing on a terminal that takes code page 437: the terminal's own
// alternate characters, which its terminfo entry maps to its bytes.
chtype line_drawing(char32_t c) {
  // The ACS_ names read a table that curses fills in when the screen is set up, so this works only
  // after newterm has succeeded. A character with no entry, such as 'é' or '═', comes out as '?',
  // which still takes one cell and keeps the columns aligned.
  switch (c) {
    case U'─': return ACS_HLINE;
    case U'│': return ACS_VLINE;
    case U'┌': return ACS_ULCORNER;
    case U'┐': return ACS_URCORNER;
    case U'└': return ACS_LLCORNER;
    case U'┘': return ACS_LRCORNER;
    case U'├': return ACS_LTEE;
    case U'┤': return ACS_RTEE;
    case U'┬': return ACS_TTEE;
    case U'┴': return ACS_BTEE;
    case U'┼': return ACS_PLUS;
    case U'░': return ACS_BOARD;
    case U'▒': return ACS_CKBOARD;
    case U'█': return ACS_BLOCK;
    case U'·': return ACS_BULLET;
    case U'°': return ACS_DEGREE;
    case U'±': return ACS_PLMINUS;
    default: return '?';
  }
}

// Drawing goes through the curses globals (stdscr, LINES, COLS), so only one object should exist
// at a time. Output collects in the curses buffer until show() sends it.
class CursesTerminal : public Terminal {
 public:
  CursesTerminal() {
    // Code page 437 or UTF-8, as the door's console would write to this
    // terminal; curses takes the locale's character set.
    if (::isatty(0) == 0 || ::isatty(1) == 0)
      throw ToolFailure("vtrsetup needs a terminal for its input and output, not a pipe or a file");
    utf8_ = open_console(1, ConsoleCharset::kByTerminal).Utf8;
    // Must come before newterm, because curses takes its character handling from the locale in
    // force when it starts.
    if (utf8_) std::setlocale(LC_ALL, "");
    // newterm, unlike initscr, returns to the program on an unknown TERM.
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      const char* term = std::getenv("TERM");
      throw ToolFailure(std::string("the terminal type TERM=") + (term != nullptr ? term : "") +
                        " is not known to this system's terminfo; set TERM to the terminal's "
                        "type (xterm, linux, ansi)");
    }
    // Raw mode also hands over Ctrl-S, Ctrl-Q and Ctrl-C as plain bytes, which read_key needs for
    // saving and quitting. With nonl, Enter arrives as '\r' untranslated.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // An Escape byte may also begin a function key's sequence; curses waits this many milliseconds
    // for the rest before reporting Escape by itself.
    set_escdelay(25);
    if (has_colors()) {
      // COLORS and COLOR_PAIRS have their values only after this call.
      start_color();
      // Sixteen colours on sixteen need 256 pairs, plus pair 0, which is reserved for the
      // terminal's default.
      sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 257;
      made_.assign(static_cast<std::size_t>(sixteen_ ? 257 : 64), false);
    }
  }
  // endwin puts the terminal's modes back and has to run while the screen still exists.
  ~CursesTerminal() override {
    endwin();
    delscreen(screen_);
  }

  // Curses updates LINES and COLS when the window changes, so callers should ask again after a
  // kResize key.
  int rows() override { return LINES; }
  int columns() override { return COLS; }
  // erase only blanks the buffer; the curses clear would also force a complete repaint at the next
  // refresh.
  void clear() override { erase(); }

  void put(int row, int column, std::u32string_view text, int foreground,
           int background) override {
    if (row < 0 || row >= LINES) return;
    const auto [pair, bold] = colour_pair(foreground, background);
    for (char32_t c : text) {
      if (column >= COLS) break;
      // Characters left of the screen are skipped but still counted: text put at column -2 shows
      // from its third character, at column 0.
      if (column >= 0) {
        // Curses would act on a control character, a newline for instance moving the cursor, so it
        // is replaced by a visible one.
        if (c < 0x20 || c == 0x7F) c = U'?';
        if (utf8_) {
          const wchar_t chars[2] = {static_cast<wchar_t>(c), L'\0'};
          cchar_t cell;
          setcchar(&cell, chars, bold ? A_BOLD : A_NORMAL, pair, nullptr);
          mvadd_wch(row, column, &cell);
        } else {
          const chtype shown = c < 0x80 ? static_cast<chtype>(c) : line_drawing(c);
          mvaddch(row, column, shown | (bold ? A_BOLD : A_NORMAL) | COLOR_PAIR(pair));
        }
      }
      ++column;
    }
  }

  // Only remembered here, since each later put moves the curses cursor; show() applies it.
  void place_cursor(int row, int column, bool visible) override {
    cursor_row_ = row;
    cursor_column_ = column;
    cursor_visible_ = visible;
  }

  void show() override {
    curs_set(cursor_visible_ ? 1 : 0);
    if (cursor_visible_) move(cursor_row_, cursor_column_);
    refresh();
  }

  Key read_key() override {
    for (;;) {
      int code = 0;
      bool function = false;
      if (utf8_) {
        wint_t c = 0;
        const int got = get_wch(&c);
        if (got == ERR) continue;
        // The return value tells keys from characters, as their numbers overlap: 259 is both
        // KEY_UP and the letter U+0103. In the byte branch below, key codes lie above every byte
        // value, so a comparison is enough.
        function = got == KEY_CODE_YES;
        code = static_cast<int>(c);
      } else {
        code = getch();
        if (code == ERR) continue;
        function = code >= KEY_MIN;
      }
      if (function) {
        switch (code) {
          case KEY_UP: return {Key::kUp};
          case KEY_DOWN: return {Key::kDown};
          case KEY_LEFT: return {Key::kLeft};
          case KEY_RIGHT: return {Key::kRight};
          case KEY_HOME: return {Key::kHome};
          case KEY_END: return {Key::kEnd};
          case KEY_PPAGE: return {Key::kPageUp};
          case KEY_NPAGE: return {Key::kPageDown};
          case KEY_ENTER: return {Key::kEnter};
          case KEY_BACKSPACE: return {Key::kBackspace};
          case KEY_DC: return {Key::kDelete};
          case KEY_IC: return {Key::kInsert};
          case KEY_BTAB: return {Key::kBackTab};
          case KEY_SR: return {Key::kShiftUp};
          case KEY_SF: return {Key::kShiftDown};
          case KEY_RESIZE: return {Key::kResize};
          default:
            if (code == KEY_F(1)) return {Key::kF1};
            if (code == KEY_F(2)) return {Key::kF2};
            if (code == KEY_F(3)) return {Key::kF3};
            if (code == KEY_F(10)) return {Key::kF10};
            // Continues the outer loop: a key without a mapping is dropped and the wait goes on.
            continue;
        }
      }
      switch (code) {
        case 0x1B: return {Key::kEscape};
        case '\t': return {Key::kTab};
        case '\r':
        case '\n': return {Key::kEnter};
        case 0x08:
        case 0x7F: return {Key::kBackspace};
        case 0x13: return {Key::kSave};  // Ctrl-S
        case 0x15: return {Key::kClear};  // Ctrl-U
        case 0x11:                       // Ctrl-Q
        case 0x03: return {Key::kQuit};  // Ctrl-C, which raw mode leaves to the program
        default: break;
      }
      if (code < 0x20) continue;
      if (!utf8_ && code >= 0x80 && code <= 0xFF)
        return {Key::kCharacter, cp437_to_unicode(static_cast<unsigned char>(code))};
      return {Key::kCharacter, static_cast<char32_t>(code)};
    }
  }

 private:
  // The curses colour pair of a PC foreground and background, and whether
  // the foreground needs bold to be bright.
  std::pair<short, bool> colour_pair(int foreground, int background) {
    // made_ stays empty on a terminal without colours, leaving bold as the only distinction.
    if (made_.empty()) return {0, foreground >= 8};
    const int fg = foreground & 15;
    const int bg = background & 15;
    if (sixteen_) {
      // Runs from 1 to 256, clear of pair 0. White (15) on blue (1) gives 15 * 16 + 1 + 1 = 242,
      // made from curses colours 15 and 4.
      const short pair = static_cast<short>(fg * 16 + bg + 1);
      if (!made_[pair]) {
        init_pair(pair, static_cast<short>(kCursesColour[fg & 7] + (fg & 8)),
                  static_cast<short>(kCursesColour[bg & 7] + (bg & 8)));
        made_[pair] = true;
      }
      return {pair, false};
    }
    // Eight colours: pair 0 is the terminal's own (grey on black).
    const short pair = static_cast<short>((fg & 7) * 8 + (bg & 7));
    if (pair != 0 && pair < COLOR_PAIRS && !made_[pair]) {
      init_pair(pair, kCursesColour[fg & 7], kCursesColour[bg & 7]);
      made_[pair] = true;
    }
    // A background loses its brightness here, and a pair beyond the terminal's limit falls back to
    // pair 0.
    return {pair < COLOR_PAIRS ? pair : static_cast<short>(0), fg >= 8};
  }

  SCREEN* screen_ = nullptr;
  bool utf8_ = false;
  bool sixteen_ = false;
  // Indexed by pair number; true once init_pair has defined that pair, so each is set up on first
  // use.
  std::vector<bool> made_;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = false;
};

}  // namespace

std::unique_ptr<Terminal> open_terminal() { return std::make_unique<CursesTerminal>(); }
