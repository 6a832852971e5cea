// vtrsetup run on a pseudo-terminal: keys in, the screen (through the
// project's terminal emulation) and the saved vantrell.cfg out.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board_file.h"
#include "cp437_text.h"
#include "example_board.h"
#include "host_values_file.h"
#include "screen/screen.h"
#include "test_support.h"

using namespace std::string_literals;

namespace {

// Runs the setup program as a child on a pseudo-terminal and checks what it draws and what it
// leaves on disk. A test puts a board in a temporary directory and starts a SetupRun there. It
// then alternates between waiting for a text on the emulated screen and typing keys, because a key
// sent too early can meet the wrong screen. All output read so far gathers in one string, and the
// screen is worked out anew from it whenever it is looked at. Saved files are mostly compared
// after the child has ended, byte for byte, and some tests also run the door on the result.
constexpr int kRows = 25;
constexpr int kColumns = 80;

// Keys as xterm sends them with the keypad in application mode.
const std::string kUp = "\x1bOA", kDown = "\x1bOB", kLeft = "\x1bOD", kRight = "\x1bOC",
                  kHome = "\x1bOH", kEnd = "\x1bOF", kF1 = "\x1bOP", kF2 = "\x1bOQ",
                  kF3 = "\x1bOR", kShiftUp = "\x1b[1;2A", kEsc = "\x1b", kQuit = "\x11",
                  kTab = "\t", kEnter = "\r", kBackspace = "\x7f", kClear = "\x15",
                  kDelete = "\x1b[3~";

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged while it is used. The closing null pointer is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// vtrsetup on a 80x25 pseudo-terminal in `directory`.
class SetupRun {
 public:
  // Forks the program with the pseudo-terminal as its standard input, output and error; the parent
  // keeps the other end in terminal_. `environment` is the child's whole environment, not an
  // addition to the test's own, so TERM and LANG are exactly what a test gives.
  explicit SetupRun(const std::string& directory, std::vector<std::string> arguments = {},
                    std::vector<std::string> environment = {"TERM=xterm", "LANG=C.UTF-8"},
                    int rows = kRows, int columns = kColumns)
      : rows_(rows), columns_(columns) {
    arguments.insert(arguments.begin(), VTRSETUP_BINARY);
    // Taken only after the insert above, which may move the strings and leave earlier pointers
    // dangling. Both lists are also built before the fork, so the child has nothing to allocate.
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    // The size is handed to forkpty, so it is already set when the program first asks for it.
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("no pseudo-terminal");
    if (pid_ == 0) {
      // The child leaves through _exit, so it never runs on into the test runner's code or flushes
      // its copied buffers. Status 126 means the directory could not be entered, 127 that the
      // program could not be started.
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~SetupRun() {
    // The child is still running here only when a test left early, for example through a failed
    // ASSERT. After finish() pid_ is -1, and a kill of -1 would signal every process the user may
    // reach, hence the check.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(terminal_);
  }

  // Types `keys` once the screen shows `ready` (a key typed before the
  // program reads it would be taken all the same, but an Esc and the key
  // after it would run together into one sequence).
  void type(const std::string& keys) {
    // A write to the terminal may take only part of the keys, so the loop goes on from the first
    // byte not yet written.
    for (std::size_t written = 0; written < keys.size();) {
      const ssize_t n = ::write(terminal_, keys.data() + written, keys.size() - written);
      // A signal that interrupts the write before any byte went out is no failure: the same bytes
      // are tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("cannot type");
      written += static_cast<std::size_t>(n);
    }
  }

  // Reads the program's output until its screen shows `text` (on one row,
  // or wrapped over rows); false when it does not within 10 seconds of
  // silence, or the program ends first.
  bool wait_for(const std::string& text) {
    // A text that depends on columns is found in the rows as they stand, a wrapped message in the
    // joined words. The screen is searched, not the raw output, so text since drawn over no longer
    // counts. A text that is already showing matches at once, without a read.
    return wait_until([&] {
      return screen_text().find(text) != std::string::npos ||
             screen_words().find(text) != std::string::npos;
    });
  }

  // The screen's rows, each without the blanks at its ends, joined by one
  // blank: a message wrapped over rows reads as one line.
  std::string screen_words() const {
    std::string words;
    std::istringstream rows(screen_text());
    for (std::string row; std::getline(rows, row);) {
      // Blank rows are skipped, so two parts of a message with an empty row between them still
      // join with a single blank.
      const std::size_t first = row.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      // Blanks inside a row stay as they are. For the row "  a b  " first is 2 and the last
      // non-blank is at 4, so 4 + 1 - 2 = 3 characters are taken: "a b".
      words += (words.empty() ? "" : " ") + row.substr(first, row.find_last_not_of(' ') + 1 - first);
    }
    return words;
  }

  // The same until `done` is true of what was read.
  template <typename Done>
  bool wait_until(Done done) {
    for (;;) {
      // `done` is tried before the first read, because an earlier wait may already have read the
      // output it looks for; reading first could then sit out the whole 10 seconds.
      if (done()) return true;
      // No more output will come in this wait, so the last look at the screen decides the result.
      if (!read_some()) return done();
    }
  }

  // Waits for the program to end; its exit status, or 128 + SIGKILL when it
  // writes nothing for 10 seconds and has not ended.
  int finish() {
    // The output is read to its end before waiting for the child: a program blocked on a full
    // terminal buffer would never exit. What is read here still reaches output_, so a failed check
    // can show the last screen.
    while (read_some()) {
    }
    // Only a timeout sets silent_. When the terminal closed instead, the child is ending by itself
    // and its own status is wanted.
    if (silent_) ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The child is reaped and its number may be given to another process, so the destructor must
    // not signal it.
    pid_ = -1;
    // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137, which no test takes for a normal
    // exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Replays everything written since the start on an empty screen of this run's size. Nothing is
  // kept between calls, so a Screen taken earlier does not change as more output is read.
  Screen screen() const { return render_screen(output_, rows_, columns_); }
  const std::string& output() const { return output_; }

  // Each row ends in a line feed, so a text searched for here can match only within one row.
  std::string screen_text() const {
    const Screen shown = screen();
    std::string text;
    for (int row = 0; row < rows_; ++row) text += row_text(shown, row) + "\n";
    return text;
  }

 private:
  // Appends one read of at most 8192 bytes to output_. Returns false when nothing came for 10
  // seconds or the terminal has closed; silent_ tells the two apart.
  bool read_some() {
    for (;;) {
      struct pollfd wait{terminal_, POLLIN, 0};
      // The 10 seconds start anew with every call, so they limit the silence and not the length of
      // the run. A slow program that keeps drawing is not cut off.
      const int ready = ::poll(&wait, 1, 10000);
      if (ready < 0 && errno == EINTR) continue;
      // poll returns 0 only on a timeout. Any other outcome clears the flag, so it speaks of the
      // latest wait alone.
      silent_ = ready == 0;
      if (ready <= 0) return false;
      char buffer[8192];
      const ssize_t got = ::read(terminal_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // Linux reports a terminal whose program has ended as a read error (EIO) rather than as end
      // of file, so both mean that the output is complete.
      if (got <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
  }

  int rows_ = kRows;
  int columns_ = kColumns;
  // The running child, or -1 when there is none left to kill or wait for.
  pid_t pid_ = -1;
  int terminal_ = -1;
  // True when the last read_some gave up after 10 seconds without output; finish() then kills the
  // child instead of waiting for it.
  bool silent_ = false;
  // The raw bytes from the program's start on, escape sequences included. They must not be
  // trimmed, since every screen is rebuilt from the first byte.
  std::string output_;
};

// Runs vtrsetup in `directory`, types each step's keys once its text is on
// the screen, and quits.
void run_steps(const std::string& directory,
               const std::vector<std::pair<std::string, std::string>>& steps) {
  // The last step has to make the program quit, because finish() waits for its end. A failed
  // ASSERT returns from this function only: the destructor then kills the program and the calling
  // test goes on to its own checks.
  SetupRun run(directory);
  for (const auto& [ready, keys] : steps) {
    ASSERT_TRUE(run.wait_for(ready)) << "waited for \"" << ready << "\"; the screen:\n"
                                     << run.screen_text();
    run.type(keys);
  }
  EXPECT_EQ(0, run.finish()) << run.screen_text();
}

// The example board in a directory of its own, with `level` on door line 11.
void install_board(const TempDir& board, const std::string& level = "20") {
  install_example(board);
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines[10] = level;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

// The example's configuration with level 30's description `description`.
std::string saved_description(const std::string& bytes, const std::string& description) {
  std::vector<std::string> lines = split_lines(bytes);
  // Level 30's record is the fourth line, after the sysop, the board name and the colour prefix.
  // Bytes 0 to 2 are the key with its length byte, so the description's length byte is at 3. That
  // byte and the 14 letters of "Trusted Member" make the 15 bytes replaced.
  lines[3].replace(3, 15, std::string(1, static_cast<char>(description.size())) + description);
  return join_lines(lines);
}

TEST(Setup, OpenedAndSavedUnchangedIsTheSameFile) {
  // A record with bytes after its last field (never read by the door), a
  // NUL the door's reader drops, a last line without its CR LF, a Ctrl-Z and
  // what follows it: all kept.
  const std::string odd =
      "Mara Quill\r\nThe Lantern\0 Room\r\nDISPLAY\\\r\n"
      "\x02" "10\x04Newb\x01" "5\x02" "30\x01" "0junk\r\n"
      "\x02" "20\x0eRegular Member\x02" "25\x02" "60\x01" "1\x01" "3\x1a tail"s;
  // The s suffix on `odd` makes it a std::string that keeps its embedded NUL; a plain literal
  // would be cut there. In its first record the last length byte is 1 and covers only the "0", so
  // "junk" lies outside every field.
  const std::string files[] = {example_file("vantrell.cfg"), odd};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(visible(bytes));
    TempDir board(false);
    write_file(board / "vantrell.cfg", bytes);
    // F2 saves even though nothing was changed, so the file really is written again before it is
    // compared.
    run_steps(board.path(), {{"Levels", kF2}, {"Saved vantrell.cfg", kQuit}});
    EXPECT_EQ(visible(bytes), visible(read_file(board / "vantrell.cfg").value_or("<missing>")));
  }
}

TEST(Setup, AChangeKeepsTheBytesOfEverythingElse) {
  const std::string bytes =
      "Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n"
      "\x02" "10\x04Newb\x01" "5\x02" "30\x01" "0junk\r\n"
      "\x02" "20\x0eRegular Member\x02" "25\x02" "60\x01" "1\x01" "3";
  TempDir board(false);
  write_file(board / "vantrell.cfg", bytes);
  // This test calls the board code directly, without a terminal. `opened` is left alone and a copy
  // is edited, since board_bytes is given both.
  OpenedBoard opened = open_board(board / "vantrell.cfg");
  Board edited = opened.Contents;
  edited.Levels[1].Description.Bytes = "Member";
  // Only the edited record is written anew: its length byte goes from 14 to 6 and its line now
  // ends in CR LF, which the file had left out. The untouched record keeps its "junk".
  EXPECT_EQ(visible("Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n"
                    "\x02" "10\x04Newb\x01" "5\x02" "30\x01" "0junk\r\n"
                    "\x02" "20\x06Member\x02" "25\x02" "60\x01" "1\x01" "3\r\n"),
            visible(board_bytes(opened, edited)));
  // The records in another order: each keeps its bytes.
  std::swap(edited.Levels[0], edited.Levels[1]);
  EXPECT_EQ(visible("Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n"
                    "\x02" "20\x06Member\x02" "25\x02" "60\x01" "1\x01" "3\r\n"
                    "\x02" "10\x04Newb\x01" "5\x02" "30\x01" "0junk\r\n"),
            visible(board_bytes(opened, edited)));
}

TEST(Setup, AnInvalidFieldIsRefusedWithItsCauseAndNotSaved) {
  struct Case {
    const char* why;
    std::string keys;   // typed at the end of the description of level 20
    std::string cause;  // shown on the screen
    bool saveable;      // the text typed is refused, the rest may be saved
  };
  // "Regular Member" has 14 characters, and 12 letters more make 26, which is 0x1A, the Ctrl-Z.
  // The other case types the three UTF-8 bytes of U+20AC.
  const Case cases[] = {
      {"26 bytes: a Ctrl-Z length byte", "abcdefghijkl", "(27 or 25 bytes; it has 26)", false},
      {"no code page 437 form", "\xe2\x82\xac", "U+20AC has no form there", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_board(board);
    const std::string before = example_file("vantrell.cfg");
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    // The list opens with level 30 chosen, so one Down reaches level 20 and Enter opens its
    // record.
    run.type(kDown + kEnter);
    ASSERT_TRUE(run.wait_for("Enforced downloads"));
    // End puts the cursor behind the old text. Without it the first typed character would replace
    // the whole description and the length would not come to 26.
    run.type(kDown + kEnter + kEnd + c.keys);
    ASSERT_TRUE(run.wait_for(c.cause)) << run.screen_text();
    // F2 is pressed while the field is still being edited, so the save has to deal with the text
    // typed so far.
    run.type(kF2);
    if (c.saveable) {
      ASSERT_TRUE(run.wait_for("Saved")) << run.screen_text();
      run.type(kQuit);
    } else {
      ASSERT_TRUE(run.wait_for("Not saved")) << run.screen_text();
      // Quitting asks first; n leaves without saving.
      run.type(kQuit);
      ASSERT_TRUE(run.wait_for("The changes are not saved")) << run.screen_text();
      run.type("n");
    }
    EXPECT_EQ(0, run.finish());
    // Both cases end with the old bytes: in one nothing was saved, in the other the refused
    // character never entered the description and the save wrote the same record.
    EXPECT_EQ(visible(before), visible(read_file(board / "vantrell.cfg").value_or("")));
  }
}

TEST(Setup, ARecordCopiedAndOneDeleted) {
  // The example's records are 30, 20, 10. The last copied and its copy given
  // the key 40, the first deleted, saved on quitting: 20, 10, 40, each as it
  // stood.
  TempDir board(false);
  install_board(board);
  // Two Downs reach level 10, the third record, and c copies it. The copy is chosen next: two
  // Backspaces take its "10" away, "40" is typed, and Esc goes back to the list. Three Ups lead
  // from the fourth record to the first, which d deletes.
  run_steps(board.path(), {{"Levels", kDown + kDown + "c"},
                           {"Copied", kEnter},
                           {"Enforced downloads", kEnter + "\x7f\x7f" + "40" + kEnter + kEsc},
                           {"40       New caller", kUp + kUp + kUp + "d"},
                           // The question stands on the screen before it is answered.
                           {"Delete the record of level \"30\", record 1 of 4?", "y"},
                           // Quitting asks first; y saves, then quits.
                           {"Deleted", kQuit},
                           {"The changes are not saved", "y"}});
  const std::vector<std::string> lines = split_lines(example_file("vantrell.cfg"));
  // Three lines about the board and three records. The indexes below rely on this count, so the
  // test stops here if the example has changed.
  ASSERT_EQ(6u, lines.size());
  std::string forty = lines[5];
  // Byte 0 is the key's length byte. It stays 2, because "40" is as long as "10".
  forty.replace(1, 2, "40");
  EXPECT_EQ(visible(join_lines({lines[0], lines[1], lines[2], lines[4], lines[5], forty})),
            visible(read_file(board / "vantrell.cfg").value_or("")));
}

TEST(Setup, AWarningDoesNotStopTheSave) {
  // A description that makes line 8 pass 80 columns: told in yellow, saved.
  TempDir board(false);
  install_board(board);
  // Together with the 14 characters of "Regular Member" this makes 54, well over the 31 that fit.
  const std::string longer(40, 'x');
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("Levels"));
  run.type(kDown + kEnter);
  ASSERT_TRUE(run.wait_for("Enforced downloads"));
  run.type(kDown + kEnter + kEnd + longer + kEnter);
  ASSERT_TRUE(run.wait_for("(54 characters) to at most 31 characters: it makes line"))
      << run.screen_text();
  bool yellow = false;
  const Screen shown = run.screen();
  // Row 3, counted from 0, is the description's row. One visible character in colour 14 is enough;
  // blank cells are left out because their foreground colour cannot be seen.
  for (int column = 0; column < kColumns; ++column)
    yellow = yellow || (shown.at(3, column).Foreground == 14 && !shown.at(3, column).Text.empty() &&
                        shown.at(3, column).Text != U" ");
  EXPECT_TRUE(yellow) << run.screen_text();
  run.type(kF2);
  ASSERT_TRUE(run.wait_for("Saved")) << run.screen_text();
  run.type(kQuit);
  EXPECT_EQ(0, run.finish());
  std::vector<std::string> lines = split_lines(example_file("vantrell.cfg"));
  // Index 4 is level 20's record. The old length byte and 14 letters, 15 bytes from position 3,
  // give way to the length byte 54 and the longer text.
  lines[4].replace(3, 15, std::string(1, static_cast<char>(14 + 40)) + "Regular Member" + longer);
  EXPECT_EQ(visible(join_lines(lines)), visible(read_file(board / "vantrell.cfg").value_or("")));
}

TEST(Setup, TheLastRecordServesUnknownLevels) {
  // The example's records are 30, 20, 10; level 10 moved up, 20 is last and
  // serves level 99.
  TempDir board(false);
  // No record has the key 99, so this caller is served by whichever record stands last.
  install_board(board, "99");
  // Two Downs choose level 10 and Shift-Up moves it above level 20, giving 30, 10, 20. The awaited
  // row proves that the mark for unknown levels has moved to level 20 before F2 saves.
  run_steps(board.path(), {{"Levels", kDown + kDown + kShiftUp},
                           {"20       Regular Member            25    60    1 to 3     + unknown levels",
                            kF2},
                           {"Saved", kQuit}});
  // The door itself runs on the saved file, so the new order is checked by its effect on a caller
  // and not just by the screen.
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  const std::string colour = read_file(board / "display/99SEC.CLR").value_or("");
  EXPECT_NE(std::string::npos, colour.find("Regular Member"));

  // The counter-check: on the unchanged example the same caller gets level 10's description, so
  // the result above comes from the move.
  TempDir shipped(false);
  install_board(shipped, "99");
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, shipped.path()).Status);
  EXPECT_NE(std::string::npos,
            read_file(shipped / "display/99SEC.CLR").value_or("").find("New caller"));
}

// A door file whose caller has the preview's sample values.
void install_sample_caller(const TempDir& board) {
  install_example(board);
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  // The preview is filled with these sample values. The door has to get the same ones from its own
  // input file, or its output would differ from the preview in the texts alone.
  const HostValues values = sample_host_values();
  lines[6] = values.at(0x11);
  // The caller's level matches the record chosen in the preview, so both use level 20's
  // description and limits.
  lines[10] = "20";
  lines[11] = values.at(0x0A);
  lines[12] = values.at(0x0B);
  lines[28] = values.at(0x17);
  lines[29] = values.at(0x18);
  lines[31] = values.at(0x06);
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

TEST(Setup, ThePreviewIsWhatTheDoorWrites) {
  // Each code set, level 20 chosen; the preview shows the screen's lines 2
  // to 13 from row 10 on.
  for (DisplayCodes codes : kDisplayCodeSets) {
    SCOPED_TRACE(display_codes_name(codes));
    TempDir board(false);
    install_sample_caller(board);
    const std::string name = display_codes_name(codes);
    ASSERT_EQ(0, run_program(VANTRELL_BINARY, {"--codes", name}, board.path()).Status);
    const std::string written = read_file(board / "display/20SEC.CLR").value_or("");
    // The door's file holds display codes that a host would fill in. They are expanded with the
    // sample values and then drawn on a screen, so that two screens can be compared cell by cell.
    const Screen door = render_screen(expand_codes_for_screen(written, codes, sample_host_values()),
                                      kRows, kColumns);

    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    run.type(kDown);
    // F3 goes on to the next code set, so a set needs as many presses as there are sets before it:
    // none for the first, two for the third.
    std::string presses;
    for (DisplayCodes c : kDisplayCodeSets) {
      if (c == codes) break;
      presses += kF3;
    }
    run.type(presses);
    ASSERT_TRUE(run.wait_for("level 20, " + name + " codes")) << run.screen_text();
    // The screen is drawn row by row: every row of the preview in place.
    run.wait_until([&] {
      const Screen now = run.screen();
      for (int row = 1; row <= 12; ++row)
        if (row_text(door, row) != row_text(now, 8 + row)) return false;
      return true;
    });
    const Screen shown = run.screen();
    for (int row = 1; row <= 12; ++row) {
      SCOPED_TRACE("line " + std::to_string(row + 1));
      EXPECT_EQ(row_text(door, row), row_text(shown, 8 + row));
      for (int column = 0; column < kColumns; ++column) {
        const ScreenCell& want = door.at(row, column);
        const ScreenCell& got = shown.at(8 + row, column);
        // Colours are compared only where the door shows a character; cells that are empty or
        // blank are passed over.
        if (want.Text.empty() || want.Text == U" ") continue;
        EXPECT_EQ(want.Foreground, got.Foreground) << "column " << column;
        EXPECT_EQ(want.Background, got.Background) << "column " << column;
      }
    }
    run.type(kQuit);
    EXPECT_EQ(0, run.finish());
  }
}

TEST(Setup, TypingUpdatesThePreview) {
  TempDir board(false);
  install_board(board);
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("Levels"));
  // No Enter follows the "!", so the preview has to show text that is still being edited.
  run.type(kDown + kEnter + kDown + kEnter + kEnd + "!");
  EXPECT_TRUE(run.wait_for("Sec. Lev. Description  : Regular Member!")) << run.screen_text();
  run.type(kEsc);  // the edit undone
  // The two blanks after "Member" matter: without them the text would also match while the "!" is
  // still on the screen.
  EXPECT_TRUE(run.wait_for("Description  : Regular Member  ")) << run.screen_text();
  // With the edit undone there is no change left, so quitting asks nothing and the run ends at
  // once.
  run.type(kQuit);
  EXPECT_EQ(0, run.finish());
}

TEST(Setup, AReadOnlyFileIsNotReplaced) {
  TempDir board(false);
  install_board(board);
  ::chmod((board / "vantrell.cfg").c_str(), 0444);
  // Taken after the chmod, so the comparison at the end covers the board directory as the program
  // found it.
  const auto before = snapshot(board.path());
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("Levels"));
  // Something has to be changed first: the test also checks that the refused save leaves the
  // change unsaved, so that quitting still asks.
  run.type(kTab + kTab + kTab + kEnter + "x" + kEnter + kF2);
  ASSERT_TRUE(run.wait_for("read-only")) << run.screen_text();
  run.type(kQuit);
  ASSERT_TRUE(run.wait_for("The changes are not saved"));
  run.type("n");
  EXPECT_EQ(0, run.finish());
  EXPECT_EQ(before, snapshot(board.path()));
}

TEST(Setup, KeysOnF1AndQuestionMark) {
  TempDir board(false);
  install_board(board);
  // Each key gets a program of its own, so the second cannot pass on help that the first one left
  // on the screen.
  for (const std::string& key : {kF1, std::string("?")}) {
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    run.type(key);
    EXPECT_TRUE(run.wait_for("F2, Ctrl-S       save vantrell.cfg")) << run.screen_text();
    EXPECT_TRUE(run.wait_for("F1, ?            these keys")) << run.screen_text();
    // The mark "…" stands for cut text, so the help has to fit the screen whole.
    EXPECT_EQ(std::string::npos, run.screen_text().find("…")) << run.screen_text();
    run.type(" ");
    run.type(kQuit);
    EXPECT_EQ(0, run.finish());
  }
}

TEST(Setup, EachQuitKeyQuits) {
  TempDir board(false);
  install_board(board);
  // Ctrl-Q, Ctrl-C, F10 and Esc. Ctrl-C must arrive as a key: had the terminal turned it into
  // SIGINT and ended the program, finish() would give 128 + 2 = 130 instead of 0.
  for (const std::string& key : {kQuit, std::string("\x03"), std::string("\x1b[21~"), kEsc}) {
    SCOPED_TRACE(visible(key));
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    run.type(key);
    EXPECT_EQ(0, run.finish()) << run.screen_text();
  }
}

TEST(Setup, LineDrawingAsTheConsoleChooses) {
  // UTF-8 on the sysop's own terminal; code page 437 bytes where the locale
  // is not UTF-8 or the terminal is one a host gives its callers.
  struct Case {
    std::vector<std::string> environment;
    bool utf8;
  };
  const Case cases[] = {
      {{"TERM=xterm", "LANG=C.UTF-8"}, true},
      {{"TERM=xterm", "LANG=C"}, false},
      {{"TERM=ansi", "LANG=C.UTF-8"}, false},
  };
  TempDir board(false);
  install_board(board);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.front() + " " + c.environment.back());
    SetupRun run(board.path(), {}, c.environment);
    // The raw output is searched instead of the emulated screen, since the bytes sent are what
    // this test is about.
    ASSERT_TRUE(run.wait_until([&] { return run.output().find("Levels") != std::string::npos; }));
    run.type(kQuit);
    EXPECT_EQ(0, run.finish());
    // These three bytes are U+2500, the horizontal line, in UTF-8. Code page 437 has the same line
    // as the single byte 0xC4, looked for below three times in a row.
    const bool utf8_lines = run.output().find("\xe2\x94\x80") != std::string::npos;
    EXPECT_EQ(c.utf8, utf8_lines);
    if (c.environment.front() == "TERM=ansi") {
      EXPECT_NE(std::string::npos, run.output().find("\xc4\xc4\xc4"));
    }
  }
}

TEST(Setup, TheExampleBoardMadeFromNothing) {
  TempDir board(false);
  std::filesystem::create_directory(board / "display");
  // The directory has no vantrell.cfg, so the program has to start with an empty board.
  write_file(board / "SFDOORS.DAT", example_file("SFDOORS.DAT"));
  // Builds the keys for one new record, field by field from the key on, and ends with Esc, which
  // leads back to the list where the next "a" is typed. In the uploads field a Backspace comes
  // before the digit, to clear a character already there.
  auto level = [](const std::string& key, const std::string& description,
                  const std::string& downloads, const std::string& minutes,
                  const std::string& uploads, const std::string& ratio_downloads) {
    std::string keys = key + kDown + description + kDown + downloads + kDown + minutes + kDown +
                       kEnter + "\x7f" + uploads + kEnter;
    // Level 10 has uploads of 0 and no ratio, so its empty text leaves the last field untouched.
    if (!ratio_downloads.empty()) keys += kDown + ratio_downloads + kEnter;
    return keys + kEsc;
  };
  // Each new record is awaited in the list before the next key, so "a" cannot land in a field of
  // the record before it as a letter.
  run_steps(board.path(),
            {{"a new board", "Mara Quill" + kDown + "The Lantern Room" + kDown + "DISPLAY\\" +
                                 kEnter + kTab},
             {"No level yet", "a"},
             {"Level key", level("30", "Trusted Member", "100", "120", "1", "5")},
             {"30       Trusted", "a"},
             {"Level key", level("20", "Regular Member", "25", "60", "1", "3")},
             {"20       Regular", "a"},
             {"Level key", level("10", "New caller, not yet verified", "5", "30", "0", "")},
             {"10       New caller", kF2},
             {"Saved", kQuit}});
  EXPECT_EQ(visible(example_file("vantrell.cfg")),
            visible(read_file(board / "vantrell.cfg").value_or("<missing>")));
  // The door writes on it what it writes on the shipped example.
  TempDir shipped(false);
  install_example(shipped);
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, shipped.path()).Status);
  // The saved file already equals the example; this also compares what the door makes of each
  // board.
  EXPECT_EQ(snapshot(shipped / "display"), snapshot(board / "display"));
}

// The board saved after `keys` typed on the record of level 20 (the
// example's second), from its first field.
Board saved_after(const std::string& keys) {
  TempDir board(false);
  install_board(board);
  SetupRun run(board.path());
  // EXPECT is used in this function because ASSERT needs a function that returns nothing, and this
  // one returns the board.
  EXPECT_TRUE(run.wait_for("Levels"));
  run.type(kDown + kEnter);
  EXPECT_TRUE(run.wait_for("Enforced downloads"));
  // Enter ends the edit before F2 saves, so `keys` may stop in the middle of a field.
  run.type(keys + kEnter + kF2);
  EXPECT_TRUE(run.wait_for("Saved vantrell.cfg")) << run.screen_text();
  run.type(kQuit);
  EXPECT_EQ(0, run.finish());
  // The board is read back from the saved file, not from the screen, and is returned by value, as
  // the directory belongs to this function.
  return open_board(board / "vantrell.cfg").Contents;
}

TEST(Setup, TypingReplacesTheFieldsTextAndTheKeysEditIt) {
  // Level 20's download limit is 25, its ratio 1 to 3.
  const std::string limit = kDown + kDown;
  struct Case {
    const char* why;
    std::string keys;
    std::string download_limit;
    // The defaults are level 20's own ratio, so a case that names only a limit also checks that
    // the ratio was left alone.
    std::string uploads = "1";
    std::string downloads = "3";
  };
  // A first digit replaces the selected text, while a cursor key drops the selection: End then 7
  // makes 25 into 257, Home then 1 makes 125. After Left the cursor stands between 2 and 5, so
  // Backspace removes the 2 and typing 4 gives 45. Four Downs reach the uploads; eight go past the
  // last field, which five already reach, and stay there.
  const Case cases[] = {
      {"a digit typed on the field", limit + "7", "7"},
      {"Enter, then a digit", limit + kEnter + "7", "7"},
      {"End keeps the text", limit + kEnd + "7", "257"},
      {"Home keeps it too", limit + kHome + "1", "125"},
      {"Left, then Backspace", limit + kEnter + kLeft + kBackspace + "4", "45"},
      {"Right at the end", limit + kRight + "0", "250"},
      {"Backspace edits the old text", limit + kBackspace, "2"},
      {"Delete takes the selected text", limit + kDelete + "9", "9"},
      {"Ctrl-U clears", limit + kEnd + kClear + "30", "30"},
      {"a letter is refused in a number field", limit + "a", "25"},
      {"letters among digits", limit + "1x2", "12"},
      {"the enforced uploads replaced, not 11", kDown + kDown + kDown + kDown + "2", "25", "2"},
      {"Down stays at the last field", std::string() + kDown + kDown + kDown + kDown + kDown +
                                           kDown + kDown + kDown + "5",
       "25", "1", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Board saved = saved_after(c.keys);
    ASSERT_EQ(3u, saved.Levels.size());
    // The order of the records is unchanged, so level 20 is still the second.
    const BoardLevel& level = saved.Levels[1];
    EXPECT_EQ("20", level.Key.Bytes);
    EXPECT_EQ(c.download_limit, level.DownloadLimit.Bytes);
    EXPECT_EQ(c.uploads, level.EnforcedUploads.Bytes);
    EXPECT_EQ(c.downloads, level.EnforcedDownloads.Bytes);
  }
}

TEST(Setup, TheChosenFieldShowsItsTextSelectedAndRefusesLetters) {
  TempDir board(false);
  install_board(board);
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("Levels"));
  run.type(kDown + kEnter + kDown + kDown);
  // The limit's "25" stands out from the rest of the field: typing replaces it.
  ASSERT_TRUE(run.wait_until([&] { return run.screen().at(4, 20).Background == 3; }))
      << run.screen_text();
  const Screen shown = run.screen();
  // Field texts start at column 20, and row 4 is the download limit. The "2" and "5" fill columns
  // 20 and 21 on the selection's background 3; column 22 is the first cell after them and has the
  // field's background 1.
  EXPECT_EQ(U"2", shown.at(4, 20).Text);
  EXPECT_EQ(3, shown.at(4, 21).Background);
  EXPECT_EQ(1, shown.at(4, 22).Background);
  run.type("a");
  EXPECT_TRUE(run.wait_for("Type digits only here: the download limit is a number of files"))
      << run.screen_text();
  run.type(kEsc + kQuit);
  EXPECT_EQ(0, run.finish());
}

TEST(Setup, TheFieldScrollsSoTheCursorIsSeen) {
  // 32 characters typed after "Trusted Member" and taken back: the field
  // shows the whole text again, the cursor after it.
  TempDir board(false);
  install_board(board);
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("Levels"));
  // 14 + 32 = 46 characters do not fit the field, so its front moves out of view: "Trusted Mem" is
  // hidden and "ber" leads the row.
  run.type(kEnter + kDown + kEnd + std::string(32, 'x'));
  ASSERT_TRUE(run.wait_for("Description        berxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"))
      << run.screen_text();
  std::string back;
  for (int i = 0; i < 32; ++i) back += kBackspace;
  run.type(back);
  EXPECT_TRUE(run.wait_until([&] {
    // Position 0 ties the text to the start of the row, and the three blanks at its end show that
    // no "x" was left behind.
    return row_text(run.screen(), 3).find(" Description        Trusted Member   ") == 0;
  })) << run.screen_text();
  run.type(kEsc + kQuit);
  EXPECT_EQ(0, run.finish());
}

TEST(Setup, EveryQuestionStandsWithItsAnswersUntilAnswered) {
  // Keys that are no answer leave the question on the screen; Esc answers
  // "keep" or "go back".
  struct Case {
    const char* why;
    std::string keys;      // from the list, level 30 chosen
    std::string question;  // shown with its answers
    std::string answers;
  };
  // The two deletes reach the question by different keys, and each checks a different answer line.
  // The last case changes level 30's description first, as quitting asks only when something is
  // unsaved.
  const Case cases[] = {
      {"delete", "d", "Delete the record of level \"30\", record 1 of 3?", "y  Delete it"},
      {"Del", "\x1b[3~", "Delete the record of level \"30\", record 1 of 3?", "n or Esc  Keep it"},
      {"quit unsaved", kEnter + kDown + kEnd + "!" + kEnter + kQuit,
       "The changes are not saved. Save them before quitting?", "n  Quit without saving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_board(board);
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    run.type(c.keys);
    ASSERT_TRUE(run.wait_for(c.question)) << run.screen_text();
    EXPECT_TRUE(run.wait_for(c.answers)) << run.screen_text();
    // No answer: Down does not choose level 20, nor F3 the next codes.
    run.type(kUp + "x" + kDown + kF3);
    run.type(kEsc);
    // The question must be gone from the joined words, since a long question may be spread over
    // rows.
    ASSERT_TRUE(run.wait_until([&] { return run.screen_words().find(c.question) == std::string::npos; }))
        << run.screen_text();
    // Still the first code set, so the F3 typed at the question was not carried out behind it.
    EXPECT_NE(std::string::npos, run.screen_text().find("classic codes")) << run.screen_text();
    if (c.why != std::string("quit unsaved")) {
      EXPECT_TRUE(run.wait_for("Kept")) << run.screen_text();
      // Row 3 is the first record of the list, and background 1 shows it is still the chosen one,
      // so Down had no effect either.
      EXPECT_EQ(1, run.screen().at(3, 6).Background) << run.screen_text();
    }
    run.type(kQuit);
    // The wait also tells whether the question came. After the kept deletes nothing is unsaved, so
    // the program ends and the wait returns false; only the changed description needs the n.
    if (run.wait_for("The changes are not saved")) run.type("n");
    EXPECT_EQ(0, run.finish());
    EXPECT_EQ(visible(example_file("vantrell.cfg")),
              visible(read_file(board / "vantrell.cfg").value_or("")));
  }
}

TEST(Setup, AFileChangedOnDiskIsNotReplacedWithoutAsking) {
  // Changed here or not: the outside change is kept unless y is answered.
  for (const bool changed_here : {false, true}) {
    SCOPED_TRACE(changed_here ? "changed here too" : "unchanged here");
    TempDir board(false);
    install_board(board);
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    if (changed_here) run.type(kEnter + kDown + kEnd + "!" + kEnter);
    std::vector<std::string> lines = split_lines(example_file("vantrell.cfg"));
    lines[0] = "Someone Else";
    const std::string outside = join_lines(lines);
    // Written after the list has appeared, so the program has already opened the old file and has
    // to notice the difference when it saves.
    write_file(board / "vantrell.cfg", outside);
    run.type(kF2);
    ASSERT_TRUE(run.wait_for("vantrell.cfg was changed on disk since vtrsetup opened it"))
        << run.screen_text();
    ASSERT_TRUE(run.wait_for("y  Replace it")) << run.screen_text();
    run.type(kEsc);
    ASSERT_TRUE(run.wait_for("Not saved: vantrell.cfg is left as it is on disk")) << run.screen_text();
    EXPECT_EQ(visible(outside), visible(read_file(board / "vantrell.cfg").value_or("")));
    // Saying no once does not accept the outside change: the next F2 has to ask again.
    run.type(kF2);
    ASSERT_TRUE(run.wait_for("y  Replace it")) << run.screen_text();
    run.type("y");
    ASSERT_TRUE(run.wait_for("Saved vantrell.cfg")) << run.screen_text();
    run.type(kQuit);
    EXPECT_EQ(0, run.finish());
    // After y the file is the program's own version, so "Someone Else" is gone and the sysop's
    // line is the example's again.
    std::string mine = example_file("vantrell.cfg");
    if (changed_here) mine = saved_description(mine, "Trusted Member!");
    EXPECT_EQ(visible(mine), visible(read_file(board / "vantrell.cfg").value_or("")));
  }
}

TEST(Setup, QuittingAsksAboutAnOutsideChangeBeforeSaving) {
  // y to save and quit, then y to replace the file changed on disk.
  TempDir board(false);
  install_board(board);
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("Levels"));
  run.type(kEnter + kDown + kEnd + "!" + kEnter);
  // The outside write has to wait until the edit has been taken, so that both changes exist when
  // Ctrl-Q is pressed.
  ASSERT_TRUE(run.wait_for("changed, not saved"));
  write_file(board / "vantrell.cfg", "Someone Else\r\n");
  // Two questions follow in turn: whether to save, then whether to replace the changed file. Each
  // y is typed only once its own question is showing.
  run.type(kQuit);
  ASSERT_TRUE(run.wait_for("The changes are not saved")) << run.screen_text();
  run.type("y");
  ASSERT_TRUE(run.wait_for("vantrell.cfg was changed on disk since vtrsetup opened it"))
      << run.screen_text();
  run.type("y");
  // No further key is sent: the second y has to finish both the save and the quit begun before it.
  EXPECT_EQ(0, run.finish());
  EXPECT_EQ(visible(saved_description(example_file("vantrell.cfg"), "Trusted Member!")),
            visible(read_file(board / "vantrell.cfg").value_or("")));
}

TEST(Setup, AFileOfLineFeedsAloneOpensAndIsSavedWithCrLf) {
  // The same configuration twice: `lf` is what the program opens, `cr_lf` what it has to save.
  const auto [cr_lf, lf] = line_feed_length_config();
  TempDir board(false);
  install_board(board);
  write_file(board / "vantrell.cfg", lf);
  SetupRun run(board.path());
  ASSERT_TRUE(run.wait_for("F2 saves vantrell.cfg with CR LF line ends: its lines end in a line "
                           "feed alone"))
      << run.screen_text();
  // "Ten chars!" is 10 characters long, so its length byte is 10, itself a line feed. The row
  // shows that this byte was read as a length and not as the end of a line.
  EXPECT_TRUE(run.wait_for("20       Ten chars!")) << run.screen_text();
  // The converted line ends count as a change before any key is typed, so the file would not be
  // left unconverted without a question.
  EXPECT_TRUE(run.wait_for("changed, not saved")) << run.screen_text();
  run.type(kF2);
  ASSERT_TRUE(run.wait_for("Saved vantrell.cfg")) << run.screen_text();
  run.type(kQuit);
  EXPECT_EQ(0, run.finish());
  EXPECT_EQ(visible(cr_lf), visible(read_file(board / "vantrell.cfg").value_or("")));
  EXPECT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
}

TEST(Setup, AColourPrefixThatMakesNoColourFileNameStopsTheSave) {
  struct Case {
    std::string prefix;
    std::string fix;
  };
  const Case cases[] = {
      {"TEXT", "end the colour prefix with \\ (\"TEXT\\\") so that the colour files go in the "
               "directory \"TEXT\": as it stands every caller gets the failure report"},
      {"a long path", "shorten the colour prefix (129 characters): it is too long"},
  };
  // Each case is copied because the long prefix is put in its place below.
  for (Case c : cases) {
    SCOPED_TRACE(c.prefix);
    if (c.prefix == "a long path") {
      c.prefix.clear();
      // 43 times 3 characters make 129, the number the message gives.
      for (int i = 0; i < 43; ++i) c.prefix += "AB\\";
    }
    TempDir board(false);
    install_board(board);
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    // Shift-Tab goes from the list back to the fields about the board, and two Downs reach the
    // third, the colour prefix.
    run.type("\x1b[Z" + kDown + kDown + c.prefix + kEnter);
    // Four characters are enough to see that the prefix was taken; the long one is too wide to
    // look for whole.
    ASSERT_TRUE(run.wait_for("Colour prefix      " + c.prefix.substr(0, 4))) << run.screen_text();
    EXPECT_TRUE(run.wait_for(c.fix)) << run.screen_text();
    run.type(kF2);
    // The reason for the refused save is the same advice that stood there before F2, so the sysop
    // reads one wording in both places.
    EXPECT_TRUE(run.wait_for("Not saved: " + c.fix)) << run.screen_text();
    run.type(kTab);  // the list tells it too
    EXPECT_TRUE(run.wait_for("+ unknown levels")) << run.screen_text();
    EXPECT_TRUE(run.wait_for(c.fix)) << run.screen_text();
    run.type(kQuit);
    ASSERT_TRUE(run.wait_for("The changes are not saved")) << run.screen_text();
    run.type("n");
    EXPECT_EQ(0, run.finish());
    EXPECT_EQ(visible(example_file("vantrell.cfg")),
              visible(read_file(board / "vantrell.cfg").value_or("")));
  }
}

TEST(Setup, MessagesAreWholeAndSayWhatToDoFirst) {
  // Each screen's words are read whole: no message cut with "…", the key
  // of a new level never shown as "".
  struct Case {
    const char* why;
    std::string keys;  // from the list
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"the list", "", {"3   10       New caller, not yet veri… 5     30    none       + unknown levels"}},
      {"a new level", "a" + kUp,
       {"give the level its key (the security level it is for): an empty text would have a "
        "length byte of 0, a NUL, which the door's reader drops",
        "Caller's screen, level (no key yet), classic codes"}},
      {"the description of a new level",
       "a40" + kDown,
       {"give the description of level \"40\" at least one character: an empty text would have "
        "a length byte of 0"}},
      {"26 bytes", kDown + kEnter + kDown + kEnd + "abcdefghijkl",
       {"make the description of level \"20\" one character longer or shorter (27 or 25 bytes; "
        "it has 26): a length byte of 26 is a Ctrl-Z, where the door's reader ends the file"}},
      {"the width warning at once, the limits still empty",
       "a40" + kDown + std::string(59, 'w'),
       {"shorten the description of level \"40\" (59 characters) to at most 31 characters: it "
        "makes line 8 of both display files 108 columns wide, 28 more than the caller's 80-column "
        "screen, where the line wraps and breaks up the display"}},
      {"the preview's title", kF3,
       {"── Caller's screen, level 30, synchronet codes (F3), sample values ──"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_board(board);
    SetupRun run(board.path());
    ASSERT_TRUE(run.wait_for("Levels"));
    run.type(c.keys);
    for (const std::string& text : c.shown) EXPECT_TRUE(run.wait_for(text)) << run.screen_text();
    const std::string words = run.screen_words();
    EXPECT_EQ(std::string::npos, words.find("level \"\"")) << words;
    // A field may show the start of a long text; nothing else is cut.
    for (int row = 8; row < kRows; ++row)
      EXPECT_EQ(std::string::npos, row_text(run.screen(), row).find("…")) << run.screen_text();
    // The screens need different numbers of Escs to leave. In the unchanged list the first one
    // already quits, so all three keys go out in a single write, before the program can have
    // ended.
    run.type(kEsc + kEsc + kQuit);
    // The question comes only in the cases that changed something; in the others the program ends
    // and the wait returns false.
    if (run.wait_for("The changes are not saved")) run.type("n");
    EXPECT_EQ(0, run.finish());
  }
}

TEST(Setup, ATerminalTooSmallIsToldTheSize) {
  TempDir board(false);
  install_board(board);
  SetupRun run(board.path(), {}, {"TERM=xterm", "LANG=C.UTF-8"}, 20, 60);
  // The message is wider than 60 columns, so it is found in the joined words. It gives columns
  // before rows, while the constructor takes rows first.
  EXPECT_TRUE(run.wait_for("vtrsetup needs a terminal of at least 80x25 (80 columns, 25 rows); "
                           "this one is 60x20"))
      << run.screen_text();
  // In the list d would ask to delete a record and wait for the answer; here the Ctrl-Q after it
  // has to end the program at once.
  run.type("d" + kQuit);
  EXPECT_EQ(0, run.finish());
  EXPECT_EQ(visible(example_file("vantrell.cfg")),
            visible(read_file(board / "vantrell.cfg").value_or("")));

  // 80x24 still shows every screen, one row short of the preview, and says so.
  SetupRun short_run(board.path(), {}, {"TERM=xterm", "LANG=C.UTF-8"}, 24, 80);
  EXPECT_TRUE(short_run.wait_for("This terminal has 24 rows; 80x25 shows the whole preview"))
      << short_run.screen_text();
  EXPECT_TRUE(short_run.wait_for("+ unknown levels")) << short_run.screen_text();
  short_run.type(kQuit);
  EXPECT_EQ(0, short_run.finish());
}

TEST(Setup, NoTerminalOrABadArgument) {
  TempDir board(false);
  // run_program is used here in place of SetupRun, so the program finds no terminal to draw on.
  const ProgramRun piped = run_program(VTRSETUP_BINARY, {}, board.path());
  EXPECT_EQ(1, piped.Status);
  EXPECT_NE(std::string::npos, piped.Err.find("vtrsetup needs a terminal")) << piped.Err;
  // Giving up without a terminal must not leave an empty configuration behind.
  EXPECT_FALSE(std::filesystem::exists(board / "vantrell.cfg"));
  const ProgramRun usage = run_program(VTRSETUP_BINARY, {"--bogus"}, board.path());
  // A wrong option gives 2, while a start that fails for another reason gives 1.
  EXPECT_EQ(2, usage.Status);
  write_file(board / "BOARD.txt", example_file("BOARD.txt"));
  const ProgramRun text = run_program(VTRSETUP_BINARY, {"BOARD.txt"}, board.path());
  EXPECT_EQ(1, text.Status);
  // This run has no terminal either, yet the message is about the file, so the file is looked at
  // before the terminal.
  EXPECT_NE(std::string::npos, text.Err.find("is a board text")) << text.Err;
}

// vantrell.cfg is opened as the door opens it: another user's link to it in a
// sticky directory everyone may write is not followed, and the failure names
// the link before any screen is drawn; root's own link is followed.
TEST(Setup, AnotherUsersLinkToTheConfigurationIsNotFollowed) {
  // Only root may give a link to another user, so under any other account the test is skipped and
  // not failed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  for (const bool others : {true, false}) {
    SCOPED_TRACE(others ? "another user's link" : "root's link");
    TempDir board(false);
    std::filesystem::create_directories(board / "secret");
    write_file(board / "secret/vantrell.cfg", example_file("vantrell.cfg"));
    ASSERT_EQ(0, ::chmod((board / "secret/vantrell.cfg").c_str(), 0600));
    std::filesystem::create_directories(board / "public");
    // Mode 01777 is a directory everyone may write with the sticky bit set, as /tmp usually is.
    // chmod sets it exactly, whatever the umask.
    ASSERT_EQ(0, ::chmod((board / "public").c_str(), 01777));
    std::filesystem::create_symlink("../secret/vantrell.cfg", board / "public/vantrell.cfg");
    if (others) {
      // lchown changes the owner of the link itself; chown would follow it and change the file in
      // "secret". The number 65534 serves as a user other than root.
      ASSERT_EQ(0, ::lchown((board / "public/vantrell.cfg").c_str(), 65534, 65534));
    }
    const ProgramRun run = run_program(VTRSETUP_BINARY, {"public/vantrell.cfg"}, board.path());
    // Both runs end with 1, so only the messages below can tell a refused link from a followed
    // one.
    EXPECT_EQ(1, run.Status);
    // Followed, the file is read and only the missing terminal stops it.
    EXPECT_EQ(others, run.Err.find("public/vantrell.cfg is a link in a sticky directory") !=
                          std::string::npos)
        << run.Err;
    EXPECT_EQ(!others, run.Err.find("vtrsetup needs a terminal") != std::string::npos) << run.Err;
  }
}

}  // namespace
