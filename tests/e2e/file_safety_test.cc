// What a real host does to a door and its files: it ends the run with a
// signal when the caller hangs up, it may leave a FIFO or a directory where a
// file should be, it shares display files between nodes through symbolic
// links, and it owns the files the door replaces. Each run must leave either
// the old or the complete new display file and nothing else.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "platform/files.h"
#include "console/console.h"
#include "run/run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char kOldColour[] = "an earlier colour screen\r\n";
const char kOldPlain[] = "an earlier plain screen\r\n";

std::string new_colour() { return file_bytes(expected_colour_lines(typical_caller())); }
std::string new_plain() { return file_bytes(expected_plain_lines(typical_caller())); }

std::string full_console() { return banner() + colour_progress_line() + plain_progress_line(); }

ProgramRun run_door(const std::string& directory) {
  return run_program(VANTRELL_BINARY, {}, directory);
}

// True when the file system under `directory` makes unnamed files, which a
// SIGKILL cannot leave behind.
bool makes_unnamed_files(const std::string& directory) {
  const int descriptor = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

// ---- A run held at a console write

// A child whose standard output is a pipe with room for `room` more bytes:
// the child stops in the first console write that does not fit (a short
// write to a pipe waits until all of it fits), with whatever file it was
// writing half done.
struct HeldRun {
  pid_t Pid = -1;
  int Out = -1;
  std::size_t Junk = 0;  // bytes in the pipe before the child's own
  int Ended = -1;        // the wait status, once kill_held has seen it end
};

// Linux keeps a pipe's bytes in pages and adds a short write to the last page
// only when all of it fits there, so a pipe of two pages, the first full and
// the second holding a page less `room` bytes, takes exactly `room` bytes.
HeldRun start_held(const std::string& directory, std::size_t room,
                   const std::function<int()>& body) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (room >= page) throw std::runtime_error("room for a held run must be below a page");
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::fcntl(pipe_ends[1], F_SETPIPE_SZ, static_cast<int>(2 * page)) !=
      static_cast<int>(2 * page))
    throw std::runtime_error("cannot size the pipe");
  HeldRun held;
  held.Out = pipe_ends[0];
  held.Junk = 2 * page - room;
  const std::string first(page, 'j');
  const std::string second(page - room, 'j');
  if (::write(pipe_ends[1], first.data(), first.size()) != static_cast<ssize_t>(first.size()) ||
      (!second.empty() &&
       ::write(pipe_ends[1], second.data(), second.size()) != static_cast<ssize_t>(second.size())))
    throw std::runtime_error("cannot fill the pipe");
  held.Pid = ::fork();
  if (held.Pid < 0) throw std::runtime_error("fork failed");
  if (held.Pid == 0) {
    ::dup2(pipe_ends[1], 1);
    const int null_device = ::open("/dev/null", O_RDWR);
    ::dup2(null_device, 0);
    ::dup2(null_device, 2);
    ::umask(022);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT must not leave a core file
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::_exit(body());
  }
  ::close(pipe_ends[1]);
  // The child is held once it sleeps: the door's only wait is the pipe.
  for (int i = 0; i < 5000; ++i) {
    const std::optional<std::string> stat =
        read_file("/proc/" + std::to_string(held.Pid) + "/stat");
    if (!stat) break;
    const std::size_t paren = stat->rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat->size()) break;
    const char state = (*stat)[paren + 2];
    if (state == 'S' || state == 'Z') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return held;
}

// Sends a signal that ends the child and waits until the child has ended, before any room is
// made in the pipe (a write the signal interrupts could otherwise go through
// before the signal is acted on).
void kill_held(HeldRun& held, int signal_number) {
  ::kill(held.Pid, signal_number);
  ::waitpid(held.Pid, &held.Ended, 0);
}

// Lets the child go on (or collects what a killed one left) and gives what
// it wrote and how it ended.
ProgramRun finish_held(HeldRun& held) {
  ProgramRun run;
  std::string bytes;
  pollfd fd{held.Out, POLLIN, 0};
  while (::poll(&fd, 1, 10000) > 0) {
    char buffer[4096];
    const ssize_t got = ::read(held.Out, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(held.Out);
  int status = held.Ended;
  if (status == -1) {
    ::kill(held.Pid, SIGKILL);  // only if it still runs after 10 seconds of nothing
    ::waitpid(held.Pid, &status, 0);
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Out = bytes.size() > held.Junk ? bytes.substr(held.Junk) : "";
  return run;
}

int exec_door() {
  ::execl(VANTRELL_BINARY, VANTRELL_BINARY, static_cast<char*>(nullptr));
  return 127;
}

// The door's run in this process's copy, with named temporary files, as on a
// file system that makes no unnamed ones. The real door ignores SIGPIPE; the
// console is a pipe that stays open, so that changes nothing here.
int run_with_named_files() {
  allow_unnamed_replacements(false);
  Console console;
  return run(console);
}

// What a killed run may leave: each display file old (or absent when there
// was none) or complete new, and nothing else anywhere.
void expect_old_or_new(const std::map<std::string, std::string>& after, bool old_files) {
  std::map<std::string, std::string> rest = after;
  EXPECT_EQ("<dir>", rest["display"]);
  for (const auto& [name, old_bytes, new_bytes] :
       {std::tuple{"display/20SEC.CLR", kOldColour, new_colour()},
        std::tuple{"display/SEC.BBS", kOldPlain, new_plain()}}) {
    const auto found = rest.find(name);
    if (found == rest.end()) {
      EXPECT_FALSE(old_files) << name << " vanished";
    } else {
      EXPECT_TRUE((old_files && found->second == old_bytes) || found->second == new_bytes)
          << name << " is neither the old nor the new file: " << visible(found->second);
      rest.erase(found);
    }
  }
  rest.erase("display");
  EXPECT_EQ(example_file("SFDOORS.DAT"), rest["SFDOORS.DAT"]);
  EXPECT_EQ(example_file("vantrell.cfg"), rest["vantrell.cfg"]);
  rest.erase("SFDOORS.DAT");
  rest.erase("vantrell.cfg");
  for (const auto& [name, bytes] : rest) ADD_FAILURE() << "left behind: " << name;
}

std::string signal_name(int signal_number) {
  switch (signal_number) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGTERM: return "SIGTERM";
    case SIGKILL: return "SIGKILL";
  }
  return std::to_string(signal_number);
}

// Kills `kills` runs with `signal_number`, each held at the next of `kills`
// points spread evenly over the console bytes of the write phase (from the
// creation of the colour file to the plain file's last mark), half of them
// with old display files present. Returns how many runs the signal ended.
int kill_over_the_write_phase(int signal_number, int kills, const std::function<int()>& body) {
  const std::size_t start = banner().size();
  const std::size_t span = full_console().size() - 2 - start;  // the last CR LF comes after all
  int ended = 0;
  std::size_t first_stop = full_console().size();
  std::size_t last_stop = 0;
  for (int i = 0; i < kills; ++i) {
    const std::size_t room = start + span * static_cast<std::size_t>(i) /
                                         static_cast<std::size_t>(kills);
    const bool old_files = i % 2 == 1;
    SCOPED_TRACE(signal_name(signal_number) + " at console byte " + std::to_string(room) +
                 (old_files ? ", old display files present" : ", none before"));
    TempDir board(false);
    install_example(board);
    if (old_files) {
      write_file(board / "display/20SEC.CLR", kOldColour);
      write_file(board / "display/SEC.BBS", kOldPlain);
    }
    HeldRun held = start_held(board.path(), room, body);
    kill_held(held, signal_number);
    const ProgramRun outcome = finish_held(held);
    EXPECT_EQ(128 + signal_number, outcome.Status);
    EXPECT_EQ(visible(full_console().substr(0, outcome.Out.size())), visible(outcome.Out));
    EXPECT_LE(outcome.Out.size(), room);
    if (outcome.Status == 128 + signal_number) ++ended;
    first_stop = std::min(first_stop, outcome.Out.size());
    last_stop = std::max(last_stop, outcome.Out.size());
    expect_old_or_new(snapshot(board.path()), old_files);
  }
  // The kills spanned the phase: from a colour file just created to a plain
  // file with every line written but not yet in place.
  EXPECT_EQ(banner().size(), first_stop);
  EXPECT_EQ(full_console().size() - std::string("DONE!\r\n").size(), last_stop);
  return ended;
}

// ---- Killed runs

// The hosts end a door with SIGHUP or SIGTERM when the caller hangs up, an
// operator with SIGINT, and a watchdog with SIGKILL. An unnamed new file
// vanishes with the process whatever ends it. (Only a SIGKILL in the few
// microseconds between naming the complete file and renaming it over the
// target can leave the name; no console write falls there.)
TEST(KilledRun, LeavesTheOldOrTheNewDisplayFileAndNothingElse) {
  {
    TempDir probe(false);
    if (!makes_unnamed_files(probe.path()))
      GTEST_SKIP() << "this file system makes no unnamed files; see the named-file test";
  }
  for (const int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGKILL}) {
    const int kills = signal_number == SIGTERM ? 200 : 60;
    EXPECT_EQ(kills, kill_over_the_write_phase(signal_number, kills, exec_door));
  }
}

// Where the file system makes no unnamed files, the handlers of SIGHUP,
// SIGINT, SIGQUIT and SIGTERM remove the named one and end the process by the
// same signal.
TEST(KilledRun, NamedTemporaryFilesAreRemovedOnTheHostsSignals) {
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    const int kills = signal_number == SIGTERM ? 200 : 60;
    EXPECT_EQ(kills, kill_over_the_write_phase(signal_number, kills, run_with_named_files));
  }
}

// The named-file runs above do write under a name: SIGKILL, which no handler
// sees, leaves it (with the lines written so far), and the old file as it was.
TEST(KilledRun, OnlySigkillLeavesANamedTemporaryFile) {
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  const std::size_t room = banner().size() + colour_progress_line().size() / 2;
  HeldRun held = start_held(board.path(), room, run_with_named_files);
  kill_held(held, SIGKILL);
  const pid_t pid = held.Pid;
  EXPECT_EQ(128 + SIGKILL, finish_held(held).Status);
  const auto after = snapshot(board.path());
  const std::string temporary = "display/.20SEC.CLR." + std::to_string(pid);
  ASSERT_EQ(1u, after.count(temporary));
  EXPECT_EQ(0u, new_colour().find(after.at(temporary)));
  EXPECT_LT(after.at(temporary).size(), new_colour().size());
  EXPECT_EQ(kOldColour, after.at("display/20SEC.CLR"));
}

// The new file and the target are reached through a handle on their
// directory: renamed away mid-run, the directory gets the complete colour
// file and no stray file. The plain file is opened afterwards by its name,
// which no longer leads anywhere, and the run fails there.
TEST(KilledRun, DisplayDirectoryRenamedDuringTheRun) {
  const std::size_t room = banner().size() + colour_progress_line().size() / 2;
  for (const bool named : {false, true}) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " temporary file" +
                   (killed ? ", then SIGTERM" : ", then the run goes on"));
      TempDir board(false);
      install_example(board);
      write_file(board / "display/20SEC.CLR", kOldColour);
      HeldRun held = start_held(board.path(), room, named ? run_with_named_files : exec_door);
      fs::rename(board / "display", board / "moved");
      if (killed) kill_held(held, SIGTERM);
      const ProgramRun outcome = finish_held(held);
      std::map<std::string, std::string> expected = {
          {"SFDOORS.DAT", example_file("SFDOORS.DAT")},
          {"vantrell.cfg", example_file("vantrell.cfg")},
          {"moved", "<dir>"},
          {"moved/20SEC.CLR", killed ? kOldColour : new_colour()}};
      if (killed) {
        EXPECT_EQ(128 + SIGTERM, outcome.Status);
      } else {
        EXPECT_EQ(1, outcome.Status);
        EXPECT_EQ(visible(banner() + colour_progress_line() + kPlainTitle + failure_report()),
                  visible(outcome.Out));
      }
      EXPECT_EQ(expected, snapshot(board.path()));
    }
  }
}

// ---- Inputs that are not regular files

// A FIFO with no writer would hold an ordinary open for ever; the door opens
// without waiting and refuses it. A hang here ends after 10 seconds of
// silence, failing the test. Among case twins a regular file wins.
TEST(SpecialInputs, FifosAndTwinsOfTheInputs) {
  struct Case {
    const char* why;
    void (*setup)(const TempDir&);
    bool completes;
  };
  const Case cases[] = {
      {"the door file is a FIFO",
       [](const TempDir& b) {
         fs::remove(b / "SFDOORS.DAT");
         ASSERT_EQ(0, ::mkfifo((b / "SFDOORS.DAT").c_str(), 0644));
       },
       false},
      {"the configuration is a FIFO",
       [](const TempDir& b) {
         fs::remove(b / "vantrell.cfg");
         ASSERT_EQ(0, ::mkfifo((b / "vantrell.cfg").c_str(), 0644));
       },
       false},
      {"the door file is a link to a FIFO",
       [](const TempDir& b) {
         fs::remove(b / "SFDOORS.DAT");
         ASSERT_EQ(0, ::mkfifo((b / "pipe").c_str(), 0644));
         fs::create_symlink("pipe", b / "SFDOORS.DAT");
       },
       false},
      {"the configuration is a link to a link to a regular file elsewhere",
       [](const TempDir& b) {
         fs::create_directory(b / "etc");
         fs::rename(b / "vantrell.cfg", b / "etc/real.cfg");
         fs::create_symlink("real.cfg", b / "etc/link.cfg");
         fs::create_symlink("etc/link.cfg", b / "vantrell.cfg");
       },
       true},
      {"a directory sfdoors.dat beside the file SFDOORS.DAT",
       [](const TempDir& b) { fs::create_directory(b / "sfdoors.dat"); }, true},
      {"a FIFO sfdoors.dat beside the file SFDOORS.DAT",
       [](const TempDir& b) { ASSERT_EQ(0, ::mkfifo((b / "sfdoors.dat").c_str(), 0644)); },
       true},
      {"a directory VANTRELL.CFG beside the file vantrell.cfg",
       [](const TempDir& b) {
         fs::rename(b / "vantrell.cfg", b / "Vantrell.Cfg");
         fs::create_directory(b / "vantrell.cfg");
         fs::create_directory(b / "VANTRELL.CFG");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    c.setup(board);
    auto expected = snapshot(board.path());
    const auto began = std::chrono::steady_clock::now();
    const ProgramRun outcome = run_door(board.path());
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - began);
    std::printf("%s: %lld ms\n", c.why, static_cast<long long>(took.count()));
    EXPECT_EQ("", outcome.Err);
    if (c.completes) {
      EXPECT_EQ(0, outcome.Status);
      EXPECT_EQ(visible(full_console()), visible(outcome.Out));
      expected["display/20SEC.CLR"] = new_colour();
      expected["display/SEC.BBS"] = new_plain();
    } else {
      EXPECT_EQ(1, outcome.Status);
      EXPECT_EQ(visible(failure_report()), visible(outcome.Out));
    }
    EXPECT_EQ(expected, snapshot(board.path()));
  }
}

// ---- Symbolic links to display files

// Nodes that share one screen link to it: the link stays a link and the file
// it leads to, through every link, relative or absolute, gets the new screen,
// replaced in its own directory.
TEST(LinkedDisplayFiles, TheFinalTargetIsReplacedAndTheLinksStay) {
  TempDir board(false);
  install_example(board);
  fs::create_directories(board / "common/screens");
  fs::create_directories(board / "common/links");
  // Relative, through a second link, found without regard to case:
  // display/20sec.clr -> ../common/links/colour -> ../screens/C.CLR
  fs::create_symlink("../screens/C.CLR", board / "common/links/colour");
  fs::create_symlink("../common/links/colour", board / "display/20sec.clr");
  // Absolute.
  fs::create_symlink(board / "common/screens/P.BBS", board / "display/SEC.BBS");
  write_file(board / "common/screens/C.CLR", kOldColour);
  write_file(board / "common/screens/P.BBS", kOldPlain);
  ::chmod((board / "common/screens/C.CLR").c_str(), 0640);
  auto expected = snapshot(board.path());
  const ProgramRun outcome = run_door(board.path());
  EXPECT_EQ(0, outcome.Status);
  EXPECT_EQ(visible(full_console()), visible(outcome.Out));
  expected["common/screens/C.CLR"] = new_colour();
  expected["common/screens/P.BBS"] = new_plain();
  EXPECT_EQ(expected, snapshot(board.path()));
  struct stat st;
  ASSERT_EQ(0, ::stat((board / "common/screens/C.CLR").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777u);
}

// A link that leads nowhere, or into a directory that does not exist, fails
// where the file would be created, and nothing is created anywhere.
// vantrell-config check says so beforehand.
TEST(LinkedDisplayFiles, LinksThatLeadNowhereFailCreatingNothing) {
  struct Case {
    const char* why;
    std::string link;
    std::string target;
    std::string console;
    std::string check_says;
  };
  const Case cases[] = {
      {"colour file: a dangling link", "display/20SEC.CLR", "gone.clr",
       banner() + failure_report(), "20SEC.CLR: the link leads nowhere"},
      {"colour file: a link into a missing directory", "display/20SEC.CLR", "../gone/20SEC.CLR",
       banner() + failure_report(), "20SEC.CLR: the link leads into a missing directory"},
      {"colour file: a link to a dangling link", "display/20SEC.CLR", "second",
       banner() + failure_report(), "20SEC.CLR: the link leads nowhere"},
      {"plain file: a dangling absolute link", "display/SEC.BBS", "/nonexistent-vantrell/SEC.BBS",
       banner() + failure_report(), "SEC.BBS: the link leads into a missing directory"},
      {"a link to itself", "display/20SEC.CLR", "20SEC.CLR", banner() + failure_report(),
       "20SEC.CLR: too many links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    fs::create_symlink(c.target, board / c.link);
    fs::create_symlink("nowhere", board / "display/second");
    auto expected = snapshot(board.path());
    // vantrell-config check foresees the failure.
    const ProgramRun check = run_program(VANTRELL_CONFIG_BINARY, {"check"}, board.path());
    EXPECT_EQ(1, check.Status);
    EXPECT_NE(std::string::npos, check.Out.find(c.check_says)) << check.Out;
    const ProgramRun outcome = run_door(board.path());
    EXPECT_EQ(1, outcome.Status);
    EXPECT_EQ(visible(c.console), visible(outcome.Out));
    EXPECT_EQ(expected, snapshot(board.path()));
  }
}

// ---- Owner, group and mode

struct Ownership {
  uid_t Owner;
  gid_t Group;
  mode_t Mode;
  bool operator==(const Ownership&) const = default;
};

Ownership ownership(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {0, 0, 0};
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

std::string shown(const Ownership& o) {
  char text[64];
  std::snprintf(text, sizeof text, "%u:%u %04o", static_cast<unsigned>(o.Owner),
                static_cast<unsigned>(o.Group), static_cast<unsigned>(o.Mode));
  return text;
}

// A replaced file keeps its mode, and its owner and group where the door may
// set them (only root may give a file away).
TEST(ReplacedDisplayFiles, KeepOwnerGroupAndMode) {
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  write_file(board / "display/SEC.BBS", kOldPlain);
  ::chmod((board / "display/20SEC.CLR").c_str(), 0640);
  ::chmod((board / "display/SEC.BBS").c_str(), 0604);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(0, ::chown((board / "display/20SEC.CLR").c_str(), 12345, 23456));
    ASSERT_EQ(0, ::chown((board / "display/SEC.BBS").c_str(), 23456, 12345));
  }
  const Ownership colour = ownership(board / "display/20SEC.CLR");
  const Ownership plain = ownership(board / "display/SEC.BBS");
  const ProgramRun outcome = run_door(board.path());
  EXPECT_EQ(0, outcome.Status);
  EXPECT_EQ(visible(new_colour()), visible(read_file(board / "display/20SEC.CLR").value_or("")));
  EXPECT_EQ(visible(new_plain()), visible(read_file(board / "display/SEC.BBS").value_or("")));
  EXPECT_EQ(shown(colour), shown(ownership(board / "display/20SEC.CLR")));
  EXPECT_EQ(shown(plain), shown(ownership(board / "display/SEC.BBS")));
  if (!root) GTEST_SKIP() << "owners checked only as root, who can give files away";
}

// A door that may not give the file to its old owner still replaces it, as
// its own, with the old mode.
TEST(ReplacedDisplayFiles, AnOwnerThatCannotBeKeptDoesNotFailTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the door as another user";
  constexpr uid_t kDoorUser = 65534;
  constexpr gid_t kDoorGroup = 65534;
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  ::chmod((board / "display/20SEC.CLR").c_str(), 0644);
  for (const std::string& directory : {board.path(), board / "display"})
    ::chmod(directory.c_str(), 0777);
  const std::string door = VANTRELL_BINARY;
  const ProgramRun outcome = run_forked(board.path(), [&door] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kDoorGroup) != 0 || ::setuid(kDoorUser) != 0)
      return 125;
    ::execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  if (outcome.Status == 127) GTEST_SKIP() << "the door cannot be run as user " << kDoorUser;
  ASSERT_EQ(0, outcome.Status) << visible(outcome.Out);
  EXPECT_EQ(visible(new_colour()), visible(read_file(board / "display/20SEC.CLR").value_or("")));
  EXPECT_EQ(shown({kDoorUser, kDoorGroup, 0644}), shown(ownership(board / "display/20SEC.CLR")));
}

// ---- vantrell-config build through a link

const char kBoardText[] =
    "owner: Mara Quill\n"
    "board: The Lantern Room\n"
    "colour prefix: DISPLAY\\\n"
    "\n"
    "level: 20\n"
    "  description: Regular Member\n"
    "  download limit: 25\n"
    "  time limit: 60\n"
    "  ratio: 1 to 3\n";

TEST(LinkedConfiguration, BuildReplacesTheLinksTargetAndKeepsTheLink) {
  TempDir board(false);
  write_file(board / "BOARD.txt", kBoardText);
  ASSERT_EQ(0, run_program(VANTRELL_CONFIG_BINARY, {"build", "BOARD.txt", "-o", "plain.cfg"},
                           board.path()).Status);
  const std::string built = read_file(board / "plain.cfg").value_or("");
  fs::remove(board / "plain.cfg");

  fs::create_directories(board / "nodes/common");
  write_file(board / "nodes/common/vantrell.cfg", "old configuration\r\n");
  ::chmod((board / "nodes/common/vantrell.cfg").c_str(), 0640);
  fs::create_symlink("common/vantrell.cfg", board / "nodes/link.cfg");
  fs::create_symlink("nodes/link.cfg", board / "vantrell.cfg");
  auto expected = snapshot(board.path());
  const ProgramRun outcome = run_program(VANTRELL_CONFIG_BINARY, {"build", "BOARD.txt"},
                                         board.path());
  EXPECT_EQ(0, outcome.Status) << outcome.Err;
  expected["nodes/common/vantrell.cfg"] = built;
  EXPECT_EQ(expected, snapshot(board.path()));
  EXPECT_EQ(0640u, ownership(board / "nodes/common/vantrell.cfg").Mode);

  // A link that leads nowhere fails and creates nothing.
  fs::remove(board / "nodes/common/vantrell.cfg");
  expected = snapshot(board.path());
  const ProgramRun dangling = run_program(VANTRELL_CONFIG_BINARY, {"build", "BOARD.txt"},
                                          board.path());
  EXPECT_EQ(1, dangling.Status);
  EXPECT_NE(std::string::npos, dangling.Err.find("vantrell.cfg")) << dangling.Err;
  EXPECT_EQ(expected, snapshot(board.path()));
}

// ---- Display files that are not regular files

// What stands at `path`, links not followed: "file", "dir", "fifo", "socket",
// "char device", "link" or "none".
std::string kind_of(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "none";
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISDIR(st.st_mode)) return "dir";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISCHR(st.st_mode)) return "char device";
  if (S_ISLNK(st.st_mode)) return "link";
  return "other";
}

// A listening-less socket bound at `path`; the descriptor is closed, the
// entry stays.
void make_socket(const std::string& path) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(descriptor, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(0, ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ::close(descriptor);
}

// Makes a `kind` at `path`: "fifo", "socket", "char device" (a null device
// node, root only) or "dir". Returns false when it cannot be made here.
bool make_special(const std::string& kind, const std::string& path) {
  if (kind == "fifo") return ::mkfifo(path.c_str(), 0666) == 0;
  if (kind == "dir") return ::mkdir(path.c_str(), 0755) == 0;
  if (kind == "socket") {
    make_socket(path);
    return kind_of(path) == "socket";
  }
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

// A display file that is, or links to, a device, FIFO, socket or directory
// fails at its open, before its first mark, and stays what it was: a sysop
// who links SEC.BBS to the null device to throw it away keeps the device.
TEST(SpecialTargets, TheDoorNeverReplacesWhatIsNoRegularFile) {
  for (const std::string kind : {"fifo", "socket", "char device", "dir"}) {
    for (const bool linked : {false, true}) {
      for (const bool plain : {false, true}) {
        SCOPED_TRACE(kind + (linked ? " behind a link" : "") +
                     (plain ? " as the plain file" : " as the colour file"));
        TempDir board(false);
        install_example(board);
        const std::string name = plain ? "display/SEC.BBS" : "display/20SEC.CLR";
        const std::string special = linked ? board / "special" : board / name;
        if (!make_special(kind, special)) {
          ASSERT_NE(0u, ::geteuid()) << "cannot make a " << kind;
          continue;  // only root makes device nodes
        }
        if (linked) fs::create_symlink("../special", board / name);
        // A refused plain file leaves the colour file as it was too: both
        // places are checked before either file is written.
        auto expected = snapshot(board.path());
        const ProgramRun outcome = run_door(board.path());
        EXPECT_EQ(1, outcome.Status);
        EXPECT_EQ(visible(banner() + failure_report()), visible(outcome.Out));
        EXPECT_EQ(expected, snapshot(board.path()));
        EXPECT_EQ(kind, kind_of(special));
      }
    }
  }
}

// vantrell-config build -o refuses the same targets, and writes nothing.
TEST(SpecialTargets, BuildNeverReplacesWhatIsNoRegularFile) {
  for (const std::string kind : {"fifo", "socket", "char device", "dir"}) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(kind + (linked ? " behind a link" : ""));
      TempDir board(false);
      write_file(board / "BOARD.txt", kBoardText);
      const std::string special = board / (linked ? "special" : "out.cfg");
      if (!make_special(kind, special)) {
        ASSERT_NE(0u, ::geteuid()) << "cannot make a " << kind;
        continue;
      }
      if (linked) fs::create_symlink("special", board / "out.cfg");
      const auto expected = snapshot(board.path());
      const ProgramRun outcome = run_program(
          VANTRELL_CONFIG_BINARY, {"build", "BOARD.txt", "-o", "out.cfg"}, board.path());
      EXPECT_EQ(1, outcome.Status);
      EXPECT_NE(std::string::npos, outcome.Err.find("not a regular file")) << outcome.Err;
      EXPECT_EQ(expected, snapshot(board.path()));
      EXPECT_EQ(kind, kind_of(special));
    }
  }
}

// Under --native the exact name wins among case twins, but not when it is no
// regular file and a twin is one: a FIFO SEC.BBS or a directory 20SEC.CLR
// beside the regular sec.bbs and 20sec.clr leaves the regular ones replaced.
TEST(SpecialTargets, NativeNamesPassOverTwinsThatAreNoRegularFiles) {
  TempDir board(false);
  install_example(board);
  std::vector<std::string> door = split_lines(example_file("SFDOORS.DAT"));
  door.at(8) = "display/";
  write_file(board / "SFDOORS.DAT", join_lines(door));
  std::vector<std::string> config = split_lines(example_file("vantrell.cfg"));
  config.at(2) = "display/";
  write_file(board / "vantrell.cfg", join_lines(config));
  ASSERT_EQ(0, ::mkfifo((board / "display/SEC.BBS").c_str(), 0644));
  fs::create_directory(board / "display/20SEC.CLR");
  write_file(board / "display/sec.bbs", kOldPlain);
  write_file(board / "display/20sec.clr", kOldColour);
  auto expected = snapshot(board.path());
  const ProgramRun outcome = run_program(VANTRELL_BINARY, {"--native"}, board.path());
  EXPECT_EQ(0, outcome.Status);
  EXPECT_EQ(visible(full_console()), visible(outcome.Out));
  expected["display/20sec.clr"] = new_colour();
  expected["display/sec.bbs"] = new_plain();
  EXPECT_EQ(expected, snapshot(board.path()));
}

// ---- Links in a directory that everyone may write

// The door follows its display files' links as the kernel's protected-symlink
// rule would, whatever the machine's setting: in a sticky directory that
// everyone may write, only a link owned by the directory's owner or by the
// door's own user is followed, at every hop. The door runs as root here, and
// another user's link must not make it replace a file of root's.
TEST(ProtectedLinks, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  constexpr uid_t kOtherUser = 65534;
  struct Case {
    const char* why;
    mode_t DisplayMode;   // the directory that holds the display file's link
    uid_t LinkOwner;
    uid_t DisplayOwner;
    bool SecondHop;       // the link leads to another user's link in /shared
    bool Followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky directory everyone may write", 01777, kOtherUser, 0,
       false, false},
      {"the door's own link there", 01777, 0, 0, false, true},
      {"the directory owner's link there", 01777, kOtherUser, kOtherUser, false, true},
      {"another user's link in a directory everyone may write, not sticky", 0777, kOtherUser, 0,
       false, true},
      {"another user's link in a sticky directory only its owner may write", 01755, kOtherUser, 0,
       false, true},
      {"the door's link leads to another user's link in a sticky directory", 0755, 0, 0, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    fs::create_directories(board / "secret");
    write_file(board / "secret/ROOT.ONLY", "root's own file\r\n");
    ::chmod((board / "secret/ROOT.ONLY").c_str(), 0600);
    std::string link_path = board / "display/20SEC.CLR";
    if (c.SecondHop) {
      fs::create_directories(board / "public");
      ASSERT_EQ(0, ::chmod((board / "public").c_str(), 01777));
      fs::create_symlink("../secret/ROOT.ONLY", board / "public/screen");
      ASSERT_EQ(0, ::lchown((board / "public/screen").c_str(), kOtherUser, kOtherUser));
      fs::create_symlink("../public/screen", link_path);
    } else {
      fs::create_symlink("../secret/ROOT.ONLY", link_path);
      ASSERT_EQ(0, ::lchown(link_path.c_str(), c.LinkOwner, c.LinkOwner));
    }
    ASSERT_EQ(0, ::chown((board / "display").c_str(), c.DisplayOwner, c.DisplayOwner));
    ASSERT_EQ(0, ::chmod((board / "display").c_str(), c.DisplayMode));
    auto expected = snapshot(board.path());
    // vantrell-config check foresees it.
    const ProgramRun check = run_program(VANTRELL_CONFIG_BINARY, {"check"}, board.path());
    EXPECT_EQ(c.Followed ? 0 : 1, check.Status) << check.Out;
    if (!c.Followed) {
      EXPECT_NE(std::string::npos, check.Out.find("sticky directory")) << check.Out;
    }
    const ProgramRun outcome = run_door(board.path());
    if (c.Followed) {
      EXPECT_EQ(0, outcome.Status);
      EXPECT_EQ(visible(full_console()), visible(outcome.Out));
      expected["secret/ROOT.ONLY"] = new_colour();
      expected["display/SEC.BBS"] = new_plain();
    } else {
      EXPECT_EQ(1, outcome.Status);
      EXPECT_EQ(visible(banner() + failure_report()), visible(outcome.Out));
    }
    EXPECT_EQ(expected, snapshot(board.path()));
  }
}

// Puts `text` in place of line `number` (from 1) of the board's file `name`.
void set_line(const TempDir& board, const std::string& name, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(read_file(board / name).value_or(""));
  lines.at(number - 1) = text;
  write_file(board / name, join_lines(lines));
}

// The rule holds at every link on the way to a file, a directory's too. The
// kernel's own rule covers only a path's last component, so another user's
// link to root's directory passes it whatever the machine's setting; the door
// resolves these paths itself. Each way runs with the link given to another
// user (refused: nothing anywhere changes) and kept root's (followed).
TEST(ProtectedLinks, AnotherUsersLinkToADirectoryIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  constexpr uid_t kOtherUser = 65534;
  struct Case {
    const char* why;
    std::string program;
    std::vector<std::string> arguments;
    std::function<void(const TempDir&)> lead;  // makes the way to secret/ through the link
    std::string link;    // the directory link, in a sticky directory everyone may write
    std::string target;  // root's file the way leads to
  };
  const auto sticky_public = [](const TempDir& b) {
    fs::create_directories(b / "public");
    ASSERT_EQ(0, ::chmod((b / "public").c_str(), 01777));
    fs::create_symlink("../secret", b / "public/evil");
  };
  const Case cases[] = {
      {"a native plain prefix through the link", VANTRELL_BINARY,
       {"--native", "--plain-prefix", "public/evil/"}, sticky_public, "public/evil",
       "secret/SEC.BBS"},
      {"the plain file's own link leads through it", VANTRELL_BINARY, {},
       [&](const TempDir& b) {
         sticky_public(b);
         fs::remove(b / "display/SEC.BBS");
         fs::create_symlink("../public/evil/SEC.BBS", b / "display/SEC.BBS");
       },
       "public/evil", "secret/SEC.BBS"},
      {"a DOS plain prefix, the board directory sticky", VANTRELL_BINARY, {},
       [](const TempDir& b) {
         ASSERT_EQ(0, ::chmod(b.path().c_str(), 01777));
         fs::create_symlink("secret", b / "evil");
         set_line(b, "SFDOORS.DAT", 9, "EVIL\\");
       },
       "evil", "secret/SEC.BBS"},
      {"the colour prefix of vantrell.cfg through the link", VANTRELL_BINARY, {},
       [&](const TempDir& b) {
         sticky_public(b);
         set_line(b, "vantrell.cfg", 3, "PUBLIC\\EVIL\\");
       },
       "public/evil", "secret/20SEC.CLR"},
      {"an absolute link, the plain file's link leading through it", VANTRELL_BINARY, {},
       [&](const TempDir& b) {
         fs::create_directories(b / "public");
         ASSERT_EQ(0, ::chmod((b / "public").c_str(), 01777));
         fs::create_symlink(b / "secret", b / "public/evil");
         fs::remove(b / "display/SEC.BBS");
         fs::create_symlink(b / "public/evil/SEC.BBS", b / "display/SEC.BBS");
       },
       "public/evil", "secret/SEC.BBS"},
      {"vantrell-config build -o through the link", VANTRELL_CONFIG_BINARY,
       {"build", "BOARD.txt", "-o", "public/evil/vantrell.cfg"}, sticky_public, "public/evil",
       "secret/vantrell.cfg"},
  };
  for (const Case& c : cases) {
    for (const bool others : {true, false}) {
      SCOPED_TRACE(std::string(c.why) + (others ? ", another user's link" : ", root's link"));
      TempDir board(false);
      install_example(board);
      write_file(board / "BOARD.txt", kBoardText);
      fs::create_directories(board / "secret");
      ASSERT_EQ(0, ::chmod((board / "secret").c_str(), 0700));
      const std::string root_only = "root's own file\r\n";
      write_file(board / c.target, root_only);
      write_file(board / "display/SEC.BBS", kOldPlain);
      c.lead(board);
      if (others) {
        ASSERT_EQ(0, ::lchown((board / c.link).c_str(), kOtherUser, kOtherUser));
      }
      const auto before = snapshot(board.path());
      if (c.program == VANTRELL_BINARY) {
        // vantrell-config check foresees it.
        std::vector<std::string> check_arguments = {"check"};
        check_arguments.insert(check_arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun check = run_program(VANTRELL_CONFIG_BINARY, check_arguments, board.path());
        EXPECT_EQ(others ? 1 : 0, check.Status) << check.Out;
        if (others) {
          EXPECT_NE(std::string::npos, check.Out.find("sticky directory")) << check.Out;
        }
      }
      const ProgramRun outcome = run_program(c.program, c.arguments, board.path());
      if (others) {
        EXPECT_EQ(1, outcome.Status);
        if (c.program == VANTRELL_BINARY) {
          EXPECT_EQ(visible(banner() + failure_report()), visible(outcome.Out));
        } else {
          EXPECT_NE(std::string::npos, outcome.Err.find("sticky directory")) << outcome.Err;
        }
        EXPECT_EQ(before, snapshot(board.path()));
      } else {
        EXPECT_EQ(0, outcome.Status) << outcome.Err;
        EXPECT_NE(root_only, read_file(board / c.target).value_or(root_only));
        EXPECT_EQ("link", kind_of(board / c.link));
      }
    }
  }
}

// The inputs are reached by the same rule: another user's link on the way to
// the door file, DOOR.SYS or vantrell.cfg, in a sticky directory everyone may
// write, is not followed, whatever the machine's setting; the run is the
// failure report, nothing is written, and the log and vantrell-config check
// name the link. Root's own link there is followed.
TEST(ProtectedLinks, AnotherUsersLinkToAnInputIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  constexpr uid_t kOtherUser = 65534;
  std::string door_sys;
  for (int i = 1; i <= 29; ++i) door_sys += (i == 15 ? std::string("20") : "7") + "\r\n";
  struct Case {
    const char* why;
    std::vector<std::string> arguments;
    std::string link;       // made in the board, pointing at `points_to`
    std::string points_to;
    std::string secret;     // root's file in secret/, and its bytes
    std::string bytes;
    bool sticky_board;      // the board directory itself sticky and world-writable
  };
  const std::string door_file = example_file("SFDOORS.DAT");
  const Case cases[] = {
      {"the door file", {"--codes", "values", "--door-file", "public/SFDOORS.DAT"},
       "public/SFDOORS.DAT", "../secret/SFDOORS.DAT", "SFDOORS.DAT", door_file, false},
      {"the door file's directory", {"--codes", "values", "--door-file", "public/node1"},
       "public/node1", "../secret", "SFDOORS.DAT", door_file, false},
      {"DOOR.SYS", {"--door-sys", "--codes", "values", "--door-file", "public/DOOR.SYS",
                    "--plain-prefix", "display/"},
       "public/DOOR.SYS", "../secret/DOOR.SYS", "DOOR.SYS", door_sys, false},
      {"vantrell.cfg in a sticky board directory", {}, "vantrell.cfg", "secret/vantrell.cfg",
       "vantrell.cfg", example_file("vantrell.cfg"), true},
  };
  for (const Case& c : cases) {
    for (const bool others : {true, false}) {
      SCOPED_TRACE(std::string(c.why) + (others ? ", another user's link" : ", root's link"));
      TempDir board(false);
      install_example(board);
      fs::create_directories(board / "secret");
      ASSERT_EQ(0, ::chmod((board / "secret").c_str(), 0700));
      write_file(board / ("secret/" + c.secret), c.bytes);
      ASSERT_EQ(0, ::chmod((board / ("secret/" + c.secret)).c_str(), 0600));
      fs::create_directories(board / "public");
      ASSERT_EQ(0, ::chmod((board / "public").c_str(), 01777));
      if (c.sticky_board) {
        ASSERT_EQ(0, ::chmod(board.path().c_str(), 01777));
      }
      fs::remove(board / c.link);
      fs::create_symlink(c.points_to, board / c.link);
      if (others) {
        ASSERT_EQ(0, ::lchown((board / c.link).c_str(), kOtherUser, kOtherUser));
      }
      const std::string refused =
          c.link + " is a link in a sticky directory that everyone may write";
      std::vector<std::string> check_arguments = {"check"};
      check_arguments.insert(check_arguments.end(), c.arguments.begin(), c.arguments.end());
      const ProgramRun check = run_program(VANTRELL_CONFIG_BINARY, check_arguments, board.path());
      EXPECT_EQ(others ? 1 : 0, check.Status) << check.Out;
      EXPECT_EQ(others, check.Out.find(refused) != std::string::npos) << check.Out;
      const auto before = snapshot(board.path());
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(arguments.end(), {"--log", "node.log"});
      const ProgramRun outcome = run_program(VANTRELL_BINARY, arguments, board.path());
      auto after = snapshot(board.path());
      const std::string log = after["node.log"];
      after.erase("node.log");
      if (others) {
        EXPECT_EQ(1, outcome.Status);
        EXPECT_NE(std::string::npos, visible(outcome.Out).find(visible(failure_report())));
        EXPECT_EQ(before, after);
        EXPECT_NE(std::string::npos, log.find(" failed: ")) << log;
        EXPECT_NE(std::string::npos, log.find(refused)) << log;
      } else {
        EXPECT_EQ(0, outcome.Status) << log;
        EXPECT_NE(std::string::npos, log.find(" wrote ")) << log;
      }
    }
  }
}

// ---- A limit on the size of written files

// ulimit -f ends a process that writes past it with SIGXFSZ, unless the
// signal is ignored; the door ignores it, so the limit is a failed write like
// a full disk: the report, exit status 1, the old file and nothing else.
TEST(FileSizeLimit, IsAFailedWriteNotAnEndedRun) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary files" : "the door as it runs");
    TempDir board(false);
    install_example(board);
    write_file(board / "display/20SEC.CLR", kOldColour);
    const auto before = snapshot(board.path());
    const ProgramRun outcome = run_forked(board.path(), [named] {
      const rlimit limit{100, 100};  // SIGXFSZ keeps its default action here
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 126;
      return named ? run_with_named_files() : exec_door();
    });
    EXPECT_EQ(1, outcome.Status);
    // The first line fits in 100 bytes; the second does not.
    EXPECT_EQ(visible(banner() + "\x1b[92;40m" + kColourTitle + dots(4) + failure_report()),
              visible(outcome.Out));
    EXPECT_EQ(before, snapshot(board.path()));
  }
}

// A host that sends the console to a file under the same limit: the banner
// fills the file to the limit, the rest of the console is given up, and the
// run still ends in the failure report's status.
TEST(FileSizeLimit, AConsoleFileAtTheLimitDoesNotEndTheRun) {
  TempDir board(false);
  TempDir elsewhere(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  const auto before = snapshot(board.path());
  const std::string console_file = elsewhere / "console";
  const ProgramRun outcome = run_forked(board.path(), [&console_file] {
    const int console = ::open(console_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const rlimit limit{100, 100};
    if (console < 0 || ::dup2(console, 1) != 1 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 126;
    return exec_door();
  });
  EXPECT_EQ(1, outcome.Status);
  EXPECT_EQ(visible(banner().substr(0, 100)), visible(read_file(console_file).value_or("")));
  EXPECT_EQ(before, snapshot(board.path()));
}

// ---- Temporary files left by runs killed beyond any handler

// Sets the times of `path` (a link itself, not followed) to `age` seconds ago.
void make_old(const std::string& path, int age) {
  const timespec then{std::time(nullptr) - age, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A run that writes NAME removes .NAME.<pid> and .NAME.<pid>.<digits> when
// process <pid> is gone and the file has not changed for over a minute.
// Anything else stays: a fresh one, one of a live process, a link (never
// followed), a directory, names of other files and names of another form.
TEST(StaleTemporaryFiles, ARunRemovesOnlyWhatADeadRunLeftLongAgo) {
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  write_file(board / "elsewhere", "a file a link leads to\r\n");
  const std::string dead = std::to_string(ended_process());
  const std::string live = std::to_string(::getpid());
  const std::string fresh_dead = std::to_string(ended_process());
  struct Entry {
    std::string name;
    std::string kind;  // "file", "dir" or "link"
    int age;
    bool removed;
  };
  const Entry entries[] = {
      {".20SEC.CLR." + dead, "file", 120, true},
      {".20SEC.CLR." + dead + ".7", "file", 61 + 5, true},
      {".SEC.BBS." + dead, "file", 3600, true},
      {".20SEC.CLR." + fresh_dead, "file", 0, false},
      {".20SEC.CLR." + live, "file", 120, false},
      {".20SEC.CLR." + live + ".2", "file", 120, false},
      {".20SEC.CLR." + dead + ".1.1", "file", 120, false},
      {".20SEC.CLR.0" + dead, "file", 120, false},
      {".20SEC.CLR." + dead + ".x", "file", 120, false},
      {".20SEC.CLR." + dead + ".", "file", 120, false},
      {".20SEC.CLR.", "file", 120, false},
      {"20SEC.CLR." + dead, "file", 120, false},
      {".OTHER.CLR." + dead, "file", 120, false},
      {".SEC.BBS." + dead + ".1", "link", 120, false},
      {".SEC.BBS." + dead + ".2", "dir", 120, false},
  };
  for (const Entry& e : entries) {
    const std::string path = board / ("display/" + e.name);
    if (e.kind == "file") write_file(path, "half a screen");
    if (e.kind == "dir") fs::create_directory(path);
    if (e.kind == "link") fs::create_symlink("../elsewhere", path);
    make_old(path, e.age);
  }
  auto expected = snapshot(board.path());
  const ProgramRun outcome = run_door(board.path());
  EXPECT_EQ(0, outcome.Status);
  EXPECT_EQ(visible(full_console()), visible(outcome.Out));
  expected["display/20SEC.CLR"] = new_colour();
  expected["display/SEC.BBS"] = new_plain();
  for (const Entry& e : entries)
    if (e.removed) expected.erase("display/" + e.name);
  EXPECT_EQ(expected, snapshot(board.path()));
}

// ---- Directories the system cannot read

// Runs the door in this process's copy with `fault` in place first.
int run_with_fault(const std::function<void()>& fault) {
  fault();
  Console console;
  return run(console);
}

// A directory that cannot be read, or an entry the system cannot tell about,
// is a failure: never taken as missing, which would put 20SEC.CLR beside an
// existing 20sec.clr that the host goes on showing.
TEST(DirectoryErrors, AreFailuresNeverAMissingFile) {
  struct Case {
    const char* why;
    std::string directory;  // of the board
    bool entries_too;
    std::string console;
  };
  const Case cases[] = {
      {"the display directory's listing fails", "display", false, banner() + failure_report()},
      {"telling what an entry of the display directory is fails", "display", true,
       banner() + failure_report()},
      {"the board directory's listing fails", ".", false, failure_report()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir board(false);
    install_example(board);
    write_file(board / "display/20sec.clr", kOldColour);
    const auto before = snapshot(board.path());
    const std::string faulty = board / c.directory;
    const bool entries_too = c.entries_too;
    const ProgramRun outcome = run_forked(board.path(), [&faulty, entries_too] {
      return run_with_fault([&] { inject_directory_fault(faulty, EIO, entries_too); });
    });
    EXPECT_EQ(1, outcome.Status);
    EXPECT_EQ(visible(c.console), visible(outcome.Out));
    EXPECT_EQ(before, snapshot(board.path()));
  }
}

}  // namespace
