// Runs the built door on a pseudo-terminal, as a host runs it for a caller and
// as a sysop runs it by hand, and through a pipe, with TERM and the locale set
// as given, and compares what reaches the console byte for byte.

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "base/cp437.h"
#include "test_support.h"

namespace {

// A locale this system has whose character set is UTF-8, or "" when none.
std::string utf8_locale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) continue;
    const std::string charset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    if (charset == "UTF-8") return name;
  }
  return "";
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Runs the door in `directory` on a new pseudo-terminal that passes bytes as
// they are (no CR added before LF), with only `environment` as its
// environment. Returns everything the door wrote to the terminal and its exit
// status; a door that writes nothing for 10 seconds is killed.
ProgramRun run_on_terminal(const std::string& directory, std::vector<std::string> arguments,
                           std::vector<std::string> environment) {
  arguments.insert(arguments.begin(), VANTRELL_BINARY);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);
  struct termios raw {};
  ::cfmakeraw(&raw);
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, &raw, &size);
  if (pid < 0) throw std::runtime_error("no pseudo-terminal");
  if (pid == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ProgramRun run;
  for (;;) {
    struct pollfd wait_for{terminal, POLLIN, 0};
    const int ready = ::poll(&wait_for, 1, 10000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the door has gone and its side is closed
    run.Out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// Starts the door in `directory` with `output` as its standard output and
// standard error, and an empty environment.
pid_t start_door(const std::string& directory, int output) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(output, 1);
    ::dup2(output, 2);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    std::vector<std::string> arguments = {VANTRELL_BINARY};
    std::vector<std::string> environment;
    ::execve(arguments[0].c_str(), pointers(arguments).data(), pointers(environment).data());
    ::_exit(127);
  }
  return pid;
}

// The door's exit status once it has ended by itself within 10 seconds, else
// 128 + SIGKILL after it is killed.
int status_of(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < 1000; ++waited) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return 128 + SIGKILL;
}

// True once `pid` has ended; it stays a zombie until status_of takes it.
bool has_ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

std::string complete_console() { return banner() + colour_progress_line() + plain_progress_line(); }

// The banner's top line starts with the box corner and a dash: 0xDA 0xC4 in
// code page 437, U+250C U+2500 in UTF-8.
const std::string kCp437BoxStart = "\xDA\xC4";
const std::string kUtf8BoxStart = "\xE2\x94\x8C\xE2\x94\x80";

void expect_example_files(const TempDir& board) {
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(typical_caller()))),
            visible(read_file(board / "display/20SEC.CLR").value_or("<missing>")));
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(typical_caller()))),
            visible(read_file(board / "display/SEC.BBS").value_or("<missing>")));
}

TEST(ConsoleRun, OnATerminalUtf8OnlyForTheSysopsOwn) {
  const std::string utf8 = utf8_locale();
  if (utf8.empty()) GTEST_SKIP() << "this system has no UTF-8 locale";
  struct Case {
    const char* why;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    bool utf8;
  };
  const Case cases[] = {
      {"a host's ANSI caller", {"TERM=ansi-bbs", "LC_ALL=" + utf8}, {}, false},
      {"a host's caller without ANSI", {"TERM=dumb", "LANG=" + utf8}, {}, false},
      {"ansi", {"TERM=ansi", "LC_CTYPE=" + utf8}, {}, false},
      {"pcansi", {"TERM=pcansi", "LC_ALL=" + utf8}, {}, false},
      {"scoansi", {"TERM=scoansi", "LC_ALL=" + utf8}, {}, false},
      {"pc3, a host's line with a UTF-8 locale", {"TERM=pc3", "LANG=" + utf8}, {}, false},
      {"no TERM", {"LC_ALL=" + utf8}, {}, false},
      {"an empty TERM", {"TERM=", "LC_ALL=" + utf8}, {}, false},
      {"the sysop's xterm, LC_ALL", {"TERM=xterm", "LC_ALL=" + utf8}, {}, true},
      {"the sysop's xterm, LANG", {"TERM=xterm-256color", "LANG=" + utf8}, {}, true},
      {"LC_CTYPE before LANG", {"TERM=xterm", "LANG=C", "LC_CTYPE=" + utf8}, {}, true},
      {"LC_ALL before the others", {"TERM=xterm", "LC_ALL=C", "LC_CTYPE=" + utf8, "LANG=" + utf8},
       {}, false},
      {"the C locale", {"TERM=xterm", "LC_ALL=C"}, {}, false},
      {"the POSIX locale", {"TERM=xterm", "LANG=POSIX"}, {}, false},
      {"no locale named", {"TERM=xterm"}, {}, false},
      {"a locale the system lacks", {"TERM=xterm", "LC_ALL=xx_NO.UTF-8"}, {}, false},
      {"--console cp437 on the sysop's xterm", {"TERM=xterm", "LC_ALL=" + utf8},
       {"--console", "cp437"}, false},
      {"--console utf8 on a caller's line", {"TERM=ansi-bbs", "LC_ALL=C"}, {"--console=utf8"}, true},
      {"a host's recipe", {"TERM=ansi-bbs", "LC_ALL=" + utf8},
       {"--native", "--door-file", ".", "--console", "cp437"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    const ProgramRun run = run_on_terminal(board.path(), c.arguments, c.environment);
    EXPECT_EQ(0, run.Status);
    const std::string console = complete_console();
    EXPECT_EQ(visible(c.utf8 ? cp437_to_utf8(console) : console), visible(run.Out));
    EXPECT_NE(std::string::npos, run.Out.find(c.utf8 ? kUtf8BoxStart : kCp437BoxStart));
    expect_example_files(board);
  }
}

// Whatever TERM and the locale say, a pipe gets code page 437.
TEST(ConsoleRun, APipeGetsCodePage437WhateverTheEnvironment) {
  const std::string utf8 = utf8_locale();
  TempDir board(false);
  install_example(board);
  const ProgramRun run = run_forked(board.path(), [&utf8]() {
    std::vector<std::string> arguments = {VANTRELL_BINARY};
    std::vector<std::string> environment = {"TERM=xterm", "LC_ALL=" + (utf8.empty() ? "C" : utf8)};
    ::execve(arguments[0].c_str(), pointers(arguments).data(), pointers(environment).data());
    return 127;
  });
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(visible(complete_console()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  expect_example_files(board);
}

// Some hosts copy a door's output while the door runs and stop the moment it
// exits, so the door waits (at most 2 seconds) until its reader has taken it
// all. The reader here starts late and then takes one byte every 2 ms; before
// each byte it checks that the door has not gone while output was left, which
// only a door that did not wait can do within 2 seconds of its start.
TEST(ConsoleRun, ASlowReaderOfAPipeOrLocalSocketGetsEverything) {
  for (const bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "a local stream socket" : "a pipe");
    TempDir board(false);
    install_example(board);
    int ends[2];
    ASSERT_EQ(0, socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : ::pipe(ends));
    const int reader = ends[socket ? 1 : 0];
    const int writer = ends[socket ? 0 : 1];
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = start_door(board.path(), writer);
    ::close(writer);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string out;
    for (;;) {
      int unread = 0;
      ASSERT_EQ(0, ::ioctl(reader, FIONREAD, &unread));
      if (unread > 0 && has_ended(pid) &&
          std::chrono::steady_clock::now() - started < std::chrono::seconds(2)) {
        ADD_FAILURE() << "the door ended with " << unread << " bytes unread";
        break;
      }
      char byte = 0;
      const ssize_t got = ::read(reader, &byte, 1);
      if (got <= 0) break;
      out += byte;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(reader);
    EXPECT_EQ(0, status_of(pid));
    EXPECT_EQ(visible(complete_console()), visible(out));
    expect_example_files(board);
  }
}

// A reader that never reads, or is gone before the door writes, holds the
// door up no longer than 2 seconds and changes neither its files nor its exit
// status; what it did not read is still in the pipe.
TEST(ConsoleRun, AReaderThatNeverReadsHoldsTheDoorUpNoLonger) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the reader has gone" : "the reader never reads");
    TempDir board(false);
    install_example(board);
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    if (gone) ::close(ends[0]);
    const pid_t pid = start_door(board.path(), ends[1]);
    ::close(ends[1]);
    EXPECT_EQ(0, status_of(pid));
    expect_example_files(board);
    if (gone) continue;
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    EXPECT_EQ(visible(complete_console()), visible(out));
  }
}

// A host that runs the door on a pseudo-terminal, copies its output one byte
// per pass (here 0.1 ms each, to the caller's line) and stops as soon as the
// door has exited: the system shows the door nothing of what such a host has
// read, so the door pauses on a terminal, and the caller still gets the whole
// console.
TEST(ConsoleRun, AHostThatStopsCopyingAtTheDoorsExitGetsTheWholeConsole) {
  TempDir board(false);
  install_example(board);
  struct termios raw {};
  ::cfmakeraw(&raw);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, &raw, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(board.path().c_str()) != 0) ::_exit(126);
    std::vector<std::string> arguments = {VANTRELL_BINARY, "--console", "cp437"};
    std::vector<std::string> environment = {"TERM=ansi-bbs"};
    ::execve(arguments[0].c_str(), pointers(arguments).data(), pointers(environment).data());
    ::_exit(127);
  }
  std::string out;
  for (int idle = 0; idle < 10;) {
    struct pollfd wait_for{terminal, POLLIN, 0};
    const int ready = ::poll(&wait_for, 1, 1000);
    if (has_ended(pid)) break;
    if (ready <= 0) {
      ++idle;
      continue;
    }
    char byte = 0;
    if (::read(terminal, &byte, 1) == 1) out += byte;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ::close(terminal);
  EXPECT_EQ(0, status_of(pid));
  EXPECT_EQ(visible(complete_console()), visible(out));
  expect_example_files(board);
}

// ---- A line that takes nothing

// Starts the door with --log node.log in `board`, `output` as its standard
// output and standard error; `setup` runs in the child first (it may wait
// there until the test has stopped the line).
pid_t start_logged_door(const TempDir& board, int output, const std::function<void()>& setup) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setup();
    ::dup2(output, 1);
    ::dup2(output, 2);
    if (::chdir(board.path().c_str()) != 0) ::_exit(126);
    std::vector<std::string> arguments = {VANTRELL_BINARY, "--log", "node.log"};
    std::vector<std::string> environment = {"TERM=ansi-bbs"};
    ::execve(arguments[0].c_str(), pointers(arguments).data(), pointers(environment).data());
    ::_exit(127);
  }
  return pid;
}

// Fills `writer` (made non-blocking for it, then blocking again) until it
// takes no more.
void fill(int writer) {
  const int flags = ::fcntl(writer, F_GETFL);
  ::fcntl(writer, F_SETFL, flags | O_NONBLOCK);
  const std::string block(512, 'x');
  while (::write(writer, block.data(), block.size()) > 0) {
  }
  ::fcntl(writer, F_SETFL, flags);
}

// What a stalled run must leave: it ended by itself (status_of gives it 10
// seconds) with status 0, both files written, and a log line that says the
// console stalled. Prints how long it took.
void expect_stalled_run(const TempDir& board, pid_t pid) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(0, status_of(pid));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  std::printf("the stalled run ended after %.1f seconds\n", took.count() / 1000.0);
  expect_example_files(board);
  const std::string log = read_file(board / "node.log").value_or("");
  EXPECT_NE(std::string::npos,
            log.find(" 20 wrote display/20SEC.CLR, display/SEC.BBS; door file SFDOORS.DAT; "
                     "console stalled (the caller's line took nothing for 5 seconds, so the rest "
                     "of the screen was not sent)\n"))
      << log;
}

// A pipe that is full and never read: the door gives the console up after 5
// seconds without a byte taken, writes both files, and leaves the host's
// descriptor blocking as it was.
TEST(StalledConsole, APipeNeverRead) {
  TempDir board(false);
  install_example(board);
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  fill(ends[1]);
  const pid_t pid = start_logged_door(board, ends[1], [] {});
  expect_stalled_run(board, pid);
  EXPECT_EQ(0, ::fcntl(ends[1], F_GETFL) & O_NONBLOCK);
  ::close(ends[0]);
  ::close(ends[1]);
}

// A local socket whose small send buffer is full and whose peer never reads.
TEST(StalledConsole, ASocketWhoseBufferIsFull) {
  TempDir board(false);
  install_example(board);
  int ends[2];
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends));
  const int small = 4096;
  ASSERT_EQ(0, ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small));
  fill(ends[0]);
  const pid_t pid = start_logged_door(board, ends[0], [] {});
  expect_stalled_run(board, pid);
  EXPECT_EQ(0, ::fcntl(ends[0], F_GETFL) & O_NONBLOCK);
  ::close(ends[0]);
  ::close(ends[1]);
}

// The door on a pseudo-terminal with flow control (IXON) on which the caller
// has sent XOFF (^S) before the door starts writing.
struct HeldTerminal {
  int Master = -1;
  pid_t Pid = -1;
};

HeldTerminal start_under_xoff(const TempDir& board) {
  HeldTerminal held;
  int slave = -1;
  struct termios raw {};
  ::cfmakeraw(&raw);
  raw.c_iflag |= IXON;
  raw.c_cc[VSTOP] = '\x13';
  raw.c_cc[VSTART] = '\x11';
  raw.c_cc[VMIN] = 1;
  if (::openpty(&held.Master, &slave, nullptr, &raw, nullptr) != 0)
    throw std::runtime_error("no pseudo-terminal");
  int go[2];
  if (::pipe(go) != 0) throw std::runtime_error("no pipe");
  held.Pid = start_logged_door(board, slave, [&] {
    char byte;
    ::close(go[1]);
    if (::read(go[0], &byte, 1) != 1) ::_exit(125);
  });
  ::close(slave);
  ::close(go[0]);
  if (::write(held.Master, "\x13", 1) != 1) throw std::runtime_error("no XOFF");
  // The line discipline takes the XOFF in on its own time.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (::write(go[1], "g", 1) != 1) throw std::runtime_error("no start");
  ::close(go[1]);
  return held;
}

TEST(StalledConsole, ATerminalHeldByXoff) {
  TempDir board(false);
  install_example(board);
  const HeldTerminal held = start_under_xoff(board);
  expect_stalled_run(board, held.Pid);
  ::close(held.Master);
}

// Flow control held for a second changes nothing: every byte arrives, in
// order, and the log says nothing of a stall.
TEST(StalledConsole, XoffForASecondChangesNothing) {
  TempDir board(false);
  install_example(board);
  const HeldTerminal held = start_under_xoff(board);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(1, ::write(held.Master, "\x11", 1));  // XON
  std::string out;
  for (;;) {
    struct pollfd wait_for{held.Master, POLLIN, 0};
    if (::poll(&wait_for, 1, 10000) <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(held.Master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: the door has gone and its side is closed
    out.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(0, status_of(held.Pid));
  ::close(held.Master);
  EXPECT_EQ(visible(complete_console()), visible(out));
  expect_example_files(board);
  const std::string log = read_file(board / "node.log").value_or("");
  EXPECT_NE(std::string::npos, log.find(" wrote ")) << log;
  EXPECT_EQ(std::string::npos, log.find("stalled")) << log;
}

}  // namespace
