// Runs the built door with --log and checks the line it appends, and that the
// run is otherwise byte for byte the run without --log, whatever the log does.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "example_board.h"
#include "test_support.h"

namespace {

const std::string kLog = "node.log";

// The log's lines, each without its line end; a last line without one is kept
// as it is.
std::vector<std::string> log_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start) + "<no line end>");
  return lines;
}

// A log line without its time, which must be "YYYY-MM-DD HH:MM:SS ".
std::string without_time(const std::string& line) {
  const std::string shape = "dddd-dd-dd dd:dd:dd ";
  bool fits = line.size() > shape.size();
  for (std::size_t i = 0; fits && i < shape.size(); ++i)
    fits = shape[i] == 'd' ? line[i] >= '0' && line[i] <= '9' : line[i] == shape[i];
  if (!fits) return "<no time in> " + line;
  return line.substr(shape.size());
}

// What a run leaves: its console, status and every file of the board but the log.
struct Outcome {
  ProgramRun Run;
  std::map<std::string, std::string> Board;
};

using Prepare = std::function<void(const TempDir&)>;

Outcome run_on(const Prepare& prepare, const std::vector<std::string>& arguments,
               rlim_t file_size_limit = kNoFileSizeLimit) {
  TempDir board(false);
  install_example(board);
  prepare(board);
  Outcome outcome;
  outcome.Run = run_program(VANTRELL_BINARY, arguments, board.path(), file_size_limit);
  outcome.Board = snapshot(board.path());
  outcome.Board.erase(kLog);
  return outcome;
}

// Runs the door on a board made by `prepare`, once without and once with
// `--log node.log`, expects both runs to be alike, and returns the log.
std::string logged_run(const Prepare& prepare, int status,
                       rlim_t file_size_limit = kNoFileSizeLimit) {
  const Outcome plain = run_on(prepare, {}, file_size_limit);
  TempDir board(false);
  install_example(board);
  prepare(board);
  const ProgramRun run =
      run_program(VANTRELL_BINARY, {"--log", kLog}, board.path(), file_size_limit);
  std::map<std::string, std::string> after = snapshot(board.path());
  const std::string log = after[kLog];
  after.erase(kLog);
  EXPECT_EQ(status, run.Status);
  EXPECT_EQ(plain.Run.Status, run.Status);
  EXPECT_EQ(visible(plain.Run.Out), visible(run.Out));
  EXPECT_EQ(plain.Run.Err, run.Err);
  EXPECT_EQ(plain.Board, after);
  return log;
}

void set_door_line(const TempDir& board, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(number - 1) = text;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

TEST(DoorLog, ACompleteRunNamesTheLevelAndBothFiles) {
  const std::string log = logged_run([](const TempDir&) {}, 0);
  const std::vector<std::string> lines = log_lines(log);
  ASSERT_EQ(1u, lines.size()) << log;
  EXPECT_EQ("vantrell " VANTRELL_VERSION " 20 wrote display/20SEC.CLR, display/SEC.BBS; door "
            "file SFDOORS.DAT",
            without_time(lines[0]));

  // An empty level is shown as such, not as "-" (no door file read), and the
  // record it got instead of its own is named.
  const std::string empty_level =
      logged_run([](const TempDir& b) { set_door_line(b, 11, ""); }, 0);
  EXPECT_EQ("vantrell " VANTRELL_VERSION " \"\" wrote display/SEC.CLR, display/SEC.BBS; door file "
            "SFDOORS.DAT; no record has the key \"\", so the last one (key \"10\", vantrell.cfg line "
            "6) is used\n",
            without_time(empty_level));
}

TEST(DoorLog, AFailedRunSaysWhy) {
  struct Case {
    const char* why;
    Prepare prepare;
    std::string line;  // after the time and the version; %d is the board's directory
  };
  const Case cases[] = {
      {"no door file", [](const TempDir& b) { std::filesystem::remove(b / "SFDOORS.DAT"); },
       "- failed: SFDOORS.DAT is not in the board directory %d (looked for in any letter case)"},
      {"a short door file",
       [](const TempDir& b) {
         std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
         lines.resize(12);
         write_file(b / "SFDOORS.DAT", join_lines(lines));
       },
       "- failed: SFDOORS.DAT ends after line 12; the door reads 34 lines"},
      {"no configuration", [](const TempDir& b) { std::filesystem::remove(b / "vantrell.cfg"); },
       "20 failed: VANTRELL.CFG is not in the board directory %d (looked for in any letter "
       "case); build it there from a board text with vantrell-config build BOARD.txt; door file "
       "SFDOORS.DAT"},
      {"a configuration of two lines",
       [](const TempDir& b) { write_file(b / "vantrell.cfg", "Mara Quill\r\nThe Lantern Room\r\n"); },
       "20 failed: vantrell.cfg ends after line 2; the door reads 3 lines before the level "
       "records; door file SFDOORS.DAT"},
      {"uploads out of range", [](const TempDir& b) { set_door_line(b, 12, "40000"); },
       "20 failed: SFDOORS.DAT line 12 (uploads) \"40000\": outside -32768..32767 after "
       "rounding; with --native the door reads counts from -2147483648 to 2147483647; door file "
       "SFDOORS.DAT"},
      {"no display directory", [](const TempDir& b) { std::filesystem::remove(b / "display"); },
       "20 failed: display file directory \"DISPLAY\" not found in %d; make it with mkdir -p "
       "%d/DISPLAY; door file SFDOORS.DAT"},
      {"a control byte in the level, escaped", [](const TempDir& b) { set_door_line(b, 11, "2\x01"); },
       "2\\x01 failed: display file name \"DISPLAY\\2\\x01sec.clr\" refused: it holds the "
       "control byte \"\\x01\"; door file SFDOORS.DAT; no record has the key \"2\\x01\", so the "
       "last one (key \"10\", vantrell.cfg line 6) is used"},
      {"a record cut short",
       [](const TempDir& b) {
         write_file(b / "vantrell.cfg", join_lines({"Mara Quill", "The Lantern Room", "DISPLAY\\",
                                                    std::string("\x02" "20\x09Regular")}));
       },
       "20 failed: vantrell.cfg line 4 field 2 (the description): its length byte 9 points past "
       "the end of the level record; door file SFDOORS.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string board_directory;
    const std::string log = logged_run(
        [&](const TempDir& b) {
          board_directory = std::filesystem::canonical(b.path()).string();
          c.prepare(b);
        },
        1);
    std::string expected = "vantrell " VANTRELL_VERSION " " + c.line;
    for (std::size_t at; (at = expected.find("%d")) != std::string::npos;)
      expected.replace(at, 2, board_directory);
    const std::vector<std::string> lines = log_lines(log);
    ASSERT_EQ(1u, lines.size()) << log;
    EXPECT_EQ(expected, without_time(lines[0]));
  }
}

TEST(DoorLog, AFailedWriteGivesTheSystemsReason) {
  // The first display file passes the limit: the run fails with the system's text.
  const std::string log = logged_run([](const TempDir&) {}, 1, 512);
  const std::vector<std::string> lines = log_lines(log);
  ASSERT_EQ(1u, lines.size()) << log;
  EXPECT_EQ("vantrell " VANTRELL_VERSION " 20 failed: ./display/20SEC.CLR: write failed: File "
            "too large; door file SFDOORS.DAT",
            without_time(lines[0]));
}

TEST(DoorLog, AppendsToAnExistingLogAndMakesANewOneReadable) {
  TempDir board(false);
  install_example(board);
  write_file(board / kLog, "an older line\n");
  EXPECT_EQ(0, run_program(VANTRELL_BINARY, {"--log=" + kLog}, board.path()).Status);
  EXPECT_EQ(0, run_program(VANTRELL_BINARY, {"--log", kLog}, board.path()).Status);
  const std::vector<std::string> lines = log_lines(read_file(board / kLog).value_or(""));
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("an older line", lines[0]);

  EXPECT_EQ(0, run_program(VANTRELL_BINARY, {"--log", "new.log"}, board.path()).Status);
  struct stat st;
  ASSERT_EQ(0, ::stat((board / "new.log").c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 07777);  // 0644 less the umask 022 the test runs under
}

// A log that cannot be opened or written leaves the run as it is without one.
TEST(DoorLog, ALogThatCannotBeWrittenChangesNothingElse) {
  struct Case {
    const char* why;
    std::string log;
    Prepare prepare;
    int status;
    rlim_t file_size_limit;
  };
  const std::string filler(8192, 'x');
  // A terminal: the door must neither write to it nor take it as its own.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(0, ::grantpt(terminal));
  ASSERT_EQ(0, ::unlockpt(terminal));
  const std::string terminal_name = ::ptsname(terminal);
  const Case cases[] = {
      {"its directory is missing", "gone/" + kLog, [](const TempDir&) {}, 0, kNoFileSizeLimit},
      {"a FIFO without a reader", kLog,
       [](const TempDir& b) { ASSERT_EQ(0, ::mkfifo((b / kLog).c_str(), 0644)); }, 0,
       kNoFileSizeLimit},
      {"a FIFO, failed run", kLog,
       [](const TempDir& b) {
         ASSERT_EQ(0, ::mkfifo((b / kLog).c_str(), 0644));
         std::filesystem::remove(b / "SFDOORS.DAT");
       },
       1, kNoFileSizeLimit},
      {"a device", "/dev/null", [](const TempDir&) {}, 0, kNoFileSizeLimit},
      {"a terminal", terminal_name, [](const TempDir&) {}, 0, kNoFileSizeLimit},
      {"a directory", kLog, [](const TempDir& b) { std::filesystem::create_directory(b / kLog); }, 0,
       kNoFileSizeLimit},
      {"past the file-size limit", kLog, [&](const TempDir& b) { write_file(b / kLog, filler); }, 0, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Outcome plain = run_on(c.prepare, {}, c.file_size_limit);
    const Outcome logged = run_on(c.prepare, {"--log", c.log}, c.file_size_limit);
    EXPECT_EQ(c.status, logged.Run.Status);
    EXPECT_EQ(visible(plain.Run.Out), visible(logged.Run.Out));
    EXPECT_EQ(plain.Run.Err, logged.Run.Err);
    EXPECT_EQ(plain.Board, logged.Board);
  }
  // Nothing reached the terminal.
  char got;
  const int flags = ::fcntl(terminal, F_GETFL);
  ::fcntl(terminal, F_SETFL, flags | O_NONBLOCK);
  EXPECT_EQ(-1, ::read(terminal, &got, 1));
  ::close(terminal);
}

// A log that is one of the files the run reads or writes, by any name, is
// not written: its line would become a 24th line of a display file that
// callers see, or a record of vantrell.cfg. vantrell-config check says so.
TEST(DoorLog, IsNeverOneOfTheRunsOwnFiles) {
  struct Case {
    const char* why;
    std::string log;
    Prepare prepare;
    int status;
  };
  const Prepare none = [](const TempDir&) {};
  const Case cases[] = {
      {"the plain file just written", "display/SEC.BBS", none, 0},
      {"the colour file just written", "display/20SEC.CLR", none, 0},
      {"vantrell.cfg", "vantrell.cfg", none, 0},
      {"the door file", "SFDOORS.DAT", none, 0},
      {"a hard link to vantrell.cfg", kLog,
       [](const TempDir& b) { std::filesystem::create_hard_link(b / "vantrell.cfg", b / kLog); },
       0},
      {"a symbolic link to the plain file", kLog,
       [](const TempDir& b) { std::filesystem::create_symlink("display/SEC.BBS", b / kLog); }, 0},
      {"the old plain file, the run failing at the colour file", "display/SEC.BBS",
       [](const TempDir& b) {
         write_file(b / "display/SEC.BBS", "an earlier plain screen\r\n");
         ASSERT_EQ(0, ::mkfifo((b / "display/20SEC.CLR").c_str(), 0644));
       },
       1},
      // A log is never made as a letter-case twin of a name the door looks
      // for: every later run would read it as that file.
      {"a lower-case twin of the door file", "sfdoors.dat", none, 0},
      {"a twin of vantrell.cfg", "Vantrell.CFG", none, 0},
      {"a twin of the plain file", "display/sec.bbs", none, 0},
      {"a twin of the colour file", "display/20sec.clr", none, 0},
      {"the door file's name, there being none", "sfdoors.dat",
       [](const TempDir& b) { std::filesystem::remove(b / "SFDOORS.DAT"); }, 1},
      {"vantrell.cfg's name, there being none", "VANTRELL.CFG",
       [](const TempDir& b) { std::filesystem::remove(b / "vantrell.cfg"); }, 1},
      {"the door file, the run failing on it", "SFDOORS.DAT",
       [](const TempDir& b) {
         std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
         lines.resize(12);
         write_file(b / "SFDOORS.DAT", join_lines(lines));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Outcome plain = run_on(c.prepare, {});
    const Outcome logged = run_on(c.prepare, {"--log", c.log});
    EXPECT_EQ(c.status, logged.Run.Status);
    EXPECT_EQ(visible(plain.Run.Out), visible(logged.Run.Out));
    EXPECT_EQ(plain.Run.Err, logged.Run.Err);
    EXPECT_EQ(plain.Board, logged.Board);
  }
  TempDir board(false);
  install_example(board);
  for (const std::string log : {"vantrell.cfg", "display", "sfdoors.dat", "display/sec.bbs"}) {
    const ProgramRun check =
        run_program(VANTRELL_CONFIG_BINARY, {"check", "--log", log}, board.path());
    EXPECT_NE(std::string::npos, check.Out.find("log:           " + log)) << check.Out;
    EXPECT_NE(std::string::npos, check.Err.find("warning: give --log a file the door can write: it cannot write " + log + " ("))
        << check.Err;
  }
  const ProgramRun check =
      run_program(VANTRELL_CONFIG_BINARY, {"check", "--log", kLog}, board.path());
  EXPECT_NE(std::string::npos, check.Out.find("log:           " + kLog + " (a line appended each run)"))
      << check.Out;
  EXPECT_EQ(std::string::npos, check.Err.find("--log")) << check.Err;
}

// A new log in a board that holds an earlier run's display files gets its
// line: the file each run replaces is no longer one of its own, though the
// new log may get the inode number it had.
TEST(DoorLog, ANewLogBesideAnEarlierRunsFilesGetsItsLine) {
  TempDir board(false);
  install_example(board);
  ASSERT_EQ(0, run_program(VANTRELL_BINARY, {}, board.path()).Status);
  for (int i = 0; i < 5; ++i) {
    const std::string log = "new" + std::to_string(i) + ".log";
    ASSERT_EQ(0, run_program(VANTRELL_BINARY, {"--log", log}, board.path()).Status);
    const std::vector<std::string> lines = log_lines(read_file(board / log).value_or(""));
    ASSERT_EQ(1u, lines.size()) << log;
    EXPECT_EQ("vantrell " VANTRELL_VERSION " 20 wrote display/20SEC.CLR, display/SEC.BBS; door "
              "file SFDOORS.DAT",
              without_time(lines[0]));
  }
}

// Another user's link on the way to the log, in a sticky directory everyone
// may write, is not followed, whatever the machine's setting: neither to a
// file of root's, nor to where a dangling link points, nor through a link to
// a directory (which the kernel's own rule never covers). The door's own
// links are followed.
TEST(DoorLog, AnotherUsersLinkOnTheWayIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  constexpr uid_t kOtherUser = 65534;
  struct Case {
    const char* why;
    std::string link;  // in public/, and where it points
    std::string points_to;
    std::string log;
    std::string target;  // root's file in secret/, "" for none before the run
  };
  const Case cases[] = {
      {"a link to root's log", "public/node.log", "../secret/root.log", "public/node.log",
       "secret/root.log"},
      {"a dangling link", "public/node.log", "../secret/made.log", "public/node.log", ""},
      {"a link to root's directory", "public/evil", "../secret", "public/evil/root.log",
       "secret/root.log"},
  };
  for (const Case& c : cases) {
    for (const bool others : {true, false}) {
      SCOPED_TRACE(std::string(c.why) + (others ? ", another user's" : ", root's own"));
      TempDir board(false);
      install_example(board);
      std::filesystem::create_directories(board / "secret");
      std::filesystem::create_directories(board / "public");
      ASSERT_EQ(0, ::chmod((board / "public").c_str(), 01777));
      if (!c.target.empty()) write_file(board / c.target, "root's log\n");
      std::filesystem::create_symlink(c.points_to, board / c.link);
      if (others) {
        ASSERT_EQ(0, ::lchown((board / c.link).c_str(), kOtherUser, kOtherUser));
      }
      const ProgramRun check =
          run_program(VANTRELL_CONFIG_BINARY, {"check", "--log", c.log}, board.path());
      EXPECT_EQ(others, check.Out.find("sticky directory") != std::string::npos) << check.Out;
      const auto before = snapshot(board.path());
      const ProgramRun run = run_program(VANTRELL_BINARY, {"--log", c.log}, board.path());
      EXPECT_EQ(0, run.Status);
      auto after = snapshot(board.path());
      if (others) {
        EXPECT_EQ(before.at("secret"), after.at("secret"));
        EXPECT_EQ(c.target.empty() ? 0u : 1u, after.count("secret/root.log"));
        EXPECT_EQ(0u, after.count("secret/made.log"));
        if (!c.target.empty()) {
          EXPECT_EQ("root's log\n", after[c.target]);
        }
      } else {
        const std::string written = c.target.empty() ? "secret/made.log" : c.target;
        EXPECT_EQ(c.target.empty() ? 1u : 2u, log_lines(after[written]).size()) << after[written];
      }
    }
  }
}

// With --native a level is taken as it stands; in the log its bytes that a
// terminal could take for a control (CSI of an 8-bit terminal here) are
// escaped, and the display file's own bytes are not touched. A usage error
// escapes the same bytes of its argument (these are POSIX argument bytes;
// Windows hands the door its arguments as UTF-16) and keeps UTF-8.
TEST(DoorLog, EscapesEveryByteATerminalCouldTakeForAControl) {
  const ProgramRun usage = run_program(VANTRELL_BINARY, {"20\x9b" "2J\x82 \xc3\xa9"}, ".");
  EXPECT_EQ(2, usage.Status);
  EXPECT_EQ(0u, usage.Err.find("vantrell: unexpected argument \"20\\x9B2J\\x82 \xc3\xa9\"\n"))
      << usage.Err;

  TempDir board(false);
  install_example(board);
  set_door_line(board, 11, "20\x9b" "2J");
  const ProgramRun run = run_program(VANTRELL_BINARY, {"--native", "--log", kLog}, board.path());
  EXPECT_EQ(0, run.Status);
  const std::string log = read_file(board / kLog).value_or("");
  EXPECT_EQ(std::string::npos, log.find('\x9b')) << log;
  EXPECT_NE(std::string::npos, without_time(log).find(" 20\\x9B2J wrote display/20")) << log;
}

// Without a host that ignores SIGXFSZ, a log write past the limit must not end
// the door either.
TEST(DoorLog, SurvivesTheFileSizeSignal) {
  TempDir board(false);
  install_example(board);
  write_file(board / kLog, std::string(8192, 'x'));
  const std::string door = VANTRELL_BINARY;
  const ProgramRun run = run_forked(board.path(), [&door] {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
    ::execl(door.c_str(), door.c_str(), "--log", kLog.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(8192u, read_file(board / kLog).value_or("").size());
}

TEST(DoorLog, NodesAppendingAtOnceWriteWholeLines) {
  TempDir board(false);
  install_example(board);
  constexpr int kRuns = 24;
  // Half the runs fail on a door file of their own that is not there, so the
  // lines differ in length.
  const std::string script =
      "i=0; while [ $i -lt " + std::to_string(kRuns) + " ]; do "
      "if [ $((i % 2)) = 0 ]; then \"$0\" --log " + kLog + " & "
      "else \"$0\" --log " + kLog + " --door-file missing$i & fi; "
      "i=$((i + 1)); done; wait";
  const ProgramRun run = run_program("/bin/sh", {"-c", script, VANTRELL_BINARY}, board.path());
  ASSERT_EQ(0, run.Status) << run.Err;
  const std::vector<std::string> lines = log_lines(read_file(board / kLog).value_or(""));
  ASSERT_EQ(static_cast<std::size_t>(kRuns), lines.size());
  int wrote = 0;
  for (const std::string& line : lines) {
    const std::string rest = without_time(line);
    if (rest == "vantrell " VANTRELL_VERSION " 20 wrote display/20SEC.CLR, display/SEC.BBS; door "
                "file SFDOORS.DAT") {
      ++wrote;
    } else {
      EXPECT_EQ(0u, rest.rfind("vantrell " VANTRELL_VERSION " - failed: missing", 0)) << line;
    }
  }
  EXPECT_EQ(kRuns / 2, wrote);
}

TEST(DoorLog, UsageErrorsAreNotLogged) {
  TempDir board(false);
  install_example(board);
  const ProgramRun run = run_program(VANTRELL_BINARY, {"--log", kLog, "--bogus"}, board.path());
  EXPECT_EQ(2, run.Status);
  EXPECT_FALSE(std::filesystem::exists(board / kLog));
  EXPECT_NE(std::string::npos,
            run_program(VANTRELL_BINARY, {"--log", "a", "--log", "b"}, board.path())
                .Err.find("--log given twice"));
}

}  // namespace
