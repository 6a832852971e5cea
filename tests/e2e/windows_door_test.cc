// Runs the Windows door (vantrell.exe) on Windows in a scratch board and
// compares what it leaves behind byte for byte: the same files and console
// bytes as the door on Linux, under Windows names and sharing.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console_expectations.h"
#include "display_expectations.h"
#include "example_board.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

ProgramRun run_door(const std::string& directory, const std::vector<std::string>& arguments = {}) {
  return run_program(VANTRELL_BINARY, arguments, directory);
}

// The names in a directory, sorted, as the system lists them.
std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names = list_directory(directory).value_or(std::vector<std::string>{});
  std::sort(names.begin(), names.end());
  return names;
}

void expect_complete_run(const ProgramRun& run) {
  EXPECT_EQ(0, run.Status);
  EXPECT_EQ(visible(banner() + colour_progress_line() + plain_progress_line()), visible(run.Out));
  EXPECT_EQ("", run.Err);
}

void expect_display_files(const TempDir& board, const CallerSummary& caller) {
  EXPECT_EQ(visible(file_bytes(expected_colour_lines(caller))),
            visible(read_file(board / "display/20SEC.CLR").value_or("<missing>")));
  EXPECT_EQ(visible(file_bytes(expected_plain_lines(caller))),
            visible(read_file(board / "display/SEC.BBS").value_or("<missing>")));
}

TEST(WindowsDoorRun, ExampleBoardWritesTheLinuxBytes) {
  TempDir board(false);
  install_example(board);
  expect_complete_run(run_door(board.path()));
  expect_display_files(board, typical_caller());
  EXPECT_EQ((std::vector<std::string>{"20SEC.CLR", "SEC.BBS"}), entries(board / "display"));
}

// Longer files from an earlier run are replaced whole, under their own names,
// and a second run replaces the first run's files.
TEST(WindowsDoorRun, ReplacesEarlierFilesWhole) {
  TempDir board(false);
  install_example(board);
  std::string earlier;
  for (int i = 0; i < 500; ++i) earlier += "an earlier, longer screen\r\n";
  write_file(board / "display/20sec.clr", earlier);
  write_file(board / "display/SEC.BBS", earlier);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    expect_complete_run(run_door(board.path()));
    EXPECT_EQ(visible(file_bytes(expected_colour_lines(typical_caller()))),
              visible(read_file(board / "display/20sec.clr").value_or("<missing>")));
    EXPECT_EQ(visible(file_bytes(expected_plain_lines(typical_caller()))),
              visible(read_file(board / "display/SEC.BBS").value_or("<missing>")));
    EXPECT_EQ((std::vector<std::string>{"20sec.clr", "SEC.BBS"}), entries(board / "display"));
  }
}

// The door file and the configuration are read as bytes: a Ctrl-Z or a lone
// LF means what it means to the host, not what a text-mode read would make of it.
TEST(WindowsDoorRun, InputsAreReadAsBytes) {
  TempDir board(false);
  install_example(board);
  std::string door = example_file("SFDOORS.DAT");
  door += "\x1a" "after the end mark\r\n";
  write_file(board / "SFDOORS.DAT", door);
  expect_complete_run(run_door(board.path()));
  expect_display_files(board, typical_caller());
}

void set_door_line(const TempDir& board, int number, const std::string& text) {
  std::vector<std::string> lines = split_lines(example_file("SFDOORS.DAT"));
  lines.at(number - 1) = text;
  write_file(board / "SFDOORS.DAT", join_lines(lines));
}

// A device name is refused even where a directory of that name exists (made
// here through the "\\?\" form, which Windows takes literally): the plain
// file's place is refused before either file is written, and nothing goes
// into AUX.
TEST(WindowsDoorRun, RefusesADeviceNameInThePath) {
  TempDir board(false);
  install_example(board);
  std::filesystem::path display = std::filesystem::absolute(board / "display");
  const std::filesystem::path aux = "\\\\?\\" + display.make_preferred().string() + "\\AUX";
  std::error_code made;
  std::filesystem::create_directory(aux, made);
  set_door_line(board, 9, "DISPLAY\\AUX\\");
  const ProgramRun run = run_door(board.path());
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(banner() + failure_report()), visible(run.Out));
  EXPECT_FALSE(read_file(board / "display/20SEC.CLR"));
  EXPECT_FALSE(made) << made.message();
  EXPECT_EQ(std::vector<std::string>{}, entries(aux.string()));
  // Only the literal form can remove it again.
  std::filesystem::remove(aux, made);
}

std::string fixture(const std::string& name) {
  return read_file(std::string(VANTRELL_FIXTURES_DIR) + "/hosts/" + name).value_or("<missing>");
}

std::string windows_path(const std::string& path) {
  return std::filesystem::path(path).make_preferred().string();
}

// Synchronet on Windows with its own paths: line 9 and the colour prefix are
// real Windows paths, long names and a drive letter included, and the door
// runs as the recipe says (--native --door-file %n --console cp437, %n the
// node directory with its trailing "\"). The display files are
// byte for byte those of the same board laid out under a --drive mapping,
// which the host tests compare with the layout.
TEST(WindowsDoorRun, SynchronetWithWindowsPaths) {
  TempDir tmp(false);
  const std::string config = "Ivo Brandt\r\nSalt Marsh Exchange\r\nC:\\sbbs\\text\\vantrell\\\r\n"
                             "\x02" "20\x06Member\x02" "25\x02" "60\x01" "1\x01" "5\r\n";

  // The same board twice: drive C mapped to a directory, and at real paths.
  const std::string mapped = tmp / "c";
  write_file(mapped + "/sbbs/node2/SFDOORS.DAT", fixture("synchronet-windows.SFDOORS.DAT"));
  std::filesystem::create_directories(mapped + "/sbbs/text/vantrell");
  write_file(mapped + "/sbbs/xtrn/vantrell/vantrell.cfg", config);
  const ProgramRun mapped_run =
      run_door(mapped + "/sbbs/xtrn/vantrell",
               {"--native", "--door-file", mapped + "/sbbs/node2/SFDOORS.DAT", "--drive", "C=" + mapped});
  expect_complete_run(mapped_run);

  const std::string real = windows_path(tmp / "Synchronet Board");
  std::vector<std::string> door = split_lines(fixture("synchronet-windows.SFDOORS.DAT"));
  ASSERT_EQ("C:\\sbbs\\node2\\", door.at(8));
  door.at(8) = real + "\\node2\\";
  write_file(real + "\\node2\\SFDOORS.DAT", join_lines(door));
  std::filesystem::create_directories(real + "\\text\\Vantrell Screens");
  std::string real_config = config;
  real_config.replace(real_config.find("C:\\sbbs\\text\\vantrell\\"),
                      std::string("C:\\sbbs\\text\\vantrell\\").size(),
                      real + "\\text\\Vantrell Screens\\");
  write_file(real + "\\xtrn\\vantrell\\vantrell.cfg", real_config);
  const ProgramRun real_run = run_door(real + "\\xtrn\\vantrell",
                                       {"--native", "--door-file", real + "\\node2\\", "--console", "cp437"});
  expect_complete_run(real_run);

  EXPECT_EQ(visible(read_file(mapped + "/sbbs/text/vantrell/20SEC.CLR").value_or("<missing>")),
            visible(read_file(real + "\\text\\Vantrell Screens\\20SEC.CLR").value_or("<none>")));
  EXPECT_EQ(visible(read_file(mapped + "/sbbs/node2/SEC.BBS").value_or("<missing>")),
            visible(read_file(real + "\\node2\\SEC.BBS").value_or("<none>")));
}

// The log on Windows: local time, the paths with backslashes, the system's
// own words for a failure; and "/?" is the help.
TEST(WindowsDoorRun, LogsEachRunAndTakesSlashQuestionForHelp) {
  TempDir board(false);
  install_example(board);
  const ProgramRun plain = run_door(board.path(), {"--log", "node.log"});
  expect_complete_run(plain);
  std::filesystem::remove_all(board / "display");
  EXPECT_EQ(1, run_door(board.path(), {"--log", board / "node.log"}).Status);
  const std::string log = read_file(board / "node.log").value_or("");
  const std::size_t end = log.find('\n');
  ASSERT_NE(std::string::npos, end) << log;
  ASSERT_GT(end, 20u);
  EXPECT_EQ(':', log[13]);
  EXPECT_EQ(" vantrell " VANTRELL_VERSION " 20 wrote display\\20SEC.CLR, display\\SEC.BBS; door "
            "file SFDOORS.DAT",
            log.substr(19, end - 19));
  // The directory is named by its whole path, with the command that makes it.
  const std::string failed = log.substr(end + 1 + 19);
  EXPECT_EQ(0u, failed.find(" vantrell " VANTRELL_VERSION " 20 failed: display file directory "
                            "\"DISPLAY\" not found in "))
      << failed;
  EXPECT_NE(std::string::npos, failed.find("; make it with mkdir ")) << failed;
  EXPECT_NE(std::string::npos, failed.find("\\DISPLAY; door file SFDOORS.DAT\n")) << failed;
  EXPECT_EQ(std::string::npos, failed.find('/')) << failed;

  const ProgramRun help = run_door(board.path(), {"/?"});
  EXPECT_EQ(0, help.Status);
  EXPECT_EQ(0u, help.Out.find("Usage: vantrell "));
}

// Every path a message prints has "\\", however it was typed.
TEST(WindowsDoorRun, MessagesShowPathsWithBackslashes) {
  TempDir board(false);
  install_example(board);
  auto typed = [](std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  };
  auto shown = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  };
  const std::string node = typed(board / "node9/");
  const ProgramRun check =
      run_program(VANTRELL_CONFIG_BINARY, {"check", ".", "--door-file", node}, board.path());
  EXPECT_EQ(1, check.Status);
  EXPECT_NE(std::string::npos, check.Out.find(shown(node) + " (--door-file) does not exist"))
      << check.Out;

  const std::string config = typed(board / "sub/vantrell.cfg");
  write_file(board / "BOARD.txt", example_file("BOARD.txt"));
  const ProgramRun build =
      run_program(VANTRELL_CONFIG_BINARY, {"build", "BOARD.txt", "-o", config}, board.path());
  EXPECT_EQ(1, build.Status);
  EXPECT_NE(std::string::npos, build.Err.find("(mkdir " + shown(board / "sub") + ")")) << build.Err;
  EXPECT_EQ(std::string::npos, build.Err.find('/')) << build.Err;
}

// A log that is one of the run's own files, by any name, is not written; the
// run is as without --log.
TEST(WindowsDoorRun, TheLogIsNeverOneOfTheRunsOwnFiles) {
  for (const std::string log : {"display\\SEC.BBS", "display/20sec.clr", "vantrell.cfg",
                                "SFDOORS.DAT", "cfg.log"}) {
    SCOPED_TRACE(log);
    TempDir board(false);
    install_example(board);
    ASSERT_TRUE(::CreateHardLinkW(std::filesystem::path(board / "cfg.log").wstring().c_str(),
                                  std::filesystem::path(board / "vantrell.cfg").wstring().c_str(),
                                  nullptr));
    expect_complete_run(run_door(board.path(), {"--log", log}));
    expect_display_files(board, typical_caller());
    EXPECT_EQ(example_file("vantrell.cfg"), read_file(board / "vantrell.cfg"));
    EXPECT_EQ(example_file("SFDOORS.DAT"), read_file(board / "SFDOORS.DAT"));
  }
}

TEST(WindowsDoorRun, AFailureIsTheReportAndExitStatusOne) {
  TempDir board(false);
  install_example(board);
  std::filesystem::remove(board / "SFDOORS.DAT");
  const ProgramRun run = run_door(board.path());
  EXPECT_EQ(1, run.Status);
  EXPECT_EQ(visible(failure_report()), visible(run.Out));
  EXPECT_EQ("", run.Err);
  EXPECT_EQ(std::vector<std::string>{}, entries(board / "display"));
}

// A directory in a display file's place is no display file: the run fails at
// its open, and the directory is neither moved aside nor replaced.
TEST(WindowsDoorRun, ADirectoryInTheTargetsPlaceIsNeverReplaced) {
  for (const std::string name : {"20SEC.CLR", "SEC.BBS"}) {
    SCOPED_TRACE(name);
    TempDir board(false);
    install_example(board);
    std::filesystem::create_directory(board / ("display/" + name));
    const ProgramRun run = run_door(board.path());
    EXPECT_EQ(1, run.Status);
    EXPECT_EQ(visible(banner() + failure_report()), visible(run.Out));
    EXPECT_EQ(std::vector<std::string>{name}, entries(board / "display"));
    EXPECT_TRUE(std::filesystem::is_directory(board / ("display/" + name)));
  }
}

// The door started in `directory` with its output thrown away, to be ended
// from outside.
struct StartedDoor {
  explicit StartedDoor(const std::string& directory, const std::string& arguments = "") {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    null_device = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null_device;
    // Wine now and then fails to start a process right after a kill.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::string command_line = "\"" + std::string(VANTRELL_BINARY) + "\" " + arguments;
      started = ::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 directory.c_str(), &startup, &process) != 0;
      error = ::GetLastError();
    }
  }
  ~StartedDoor() {
    if (started) {
      ::TerminateProcess(process.hProcess, 137);
      ::WaitForSingleObject(process.hProcess, INFINITE);
      ::CloseHandle(process.hProcess);
      ::CloseHandle(process.hThread);
    }
    ::CloseHandle(null_device);
  }
  // Ends the door as a task manager would and waits until it has gone.
  void kill() {
    ::TerminateProcess(process.hProcess, 137);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  HANDLE null_device = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION process{};
  bool started = false;
  DWORD error = 0;  // of the last attempt to start it
};

const char kOldColour[] = "an earlier colour screen\r\n";
const char kOldPlain[] = "an earlier plain screen\r\n";

// Another node's host holds 20SEC.CLR without letting it be replaced, and the
// door, waiting for it, is killed: the new file goes with the process.
TEST(WindowsDoorRun, KilledWhileWaitingForAHeldTargetLeavesNothing) {
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  const HANDLE held = ::CreateFileA((board / "display/20SEC.CLR").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  StartedDoor door(board.path());
  ASSERT_TRUE(door.started);
  // The new file appears when the colour file is opened; its lines take
  // milliseconds, the wait two seconds.
  const auto began = std::chrono::steady_clock::now();
  while (entries(board / "display").size() < 2 &&
         std::chrono::steady_clock::now() - began < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(2u, entries(board / "display").size()) << "the door made no new file";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  door.kill();
  ::CloseHandle(held);
  EXPECT_EQ(std::vector<std::string>{"20SEC.CLR"}, entries(board / "display"));
  EXPECT_EQ(kOldColour, read_file(board / "display/20SEC.CLR"));
}

// Killed at any moment of a run, the door leaves each display file old or
// complete new, never missing.
TEST(WindowsDoorRun, KilledAtAnyMomentTheTargetsAreOldOrNew) {
  const std::string new_colour = file_bytes(expected_colour_lines(typical_caller()));
  const std::string new_plain = file_bytes(expected_plain_lines(typical_caller()));
  // How long a whole run takes here, so that the kills spread over it.
  std::chrono::steady_clock::duration whole{};
  {
    TempDir board(false);
    install_example(board);
    const auto began = std::chrono::steady_clock::now();
    expect_complete_run(run_door(board.path()));
    whole = std::chrono::steady_clock::now() - began;
  }
  constexpr int kKills = 8;
  int new_files = 0;
  int left_behind = 0;
  for (int i = 0; i < kKills; ++i) {
    const auto delay = whole * i / kKills;
    SCOPED_TRACE("killed after " +
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) +
                 " ms");
    TempDir board(false);
    install_example(board);
    write_file(board / "display/20SEC.CLR", kOldColour);
    write_file(board / "display/SEC.BBS", kOldPlain);
    {
      StartedDoor door(board.path());
      ASSERT_TRUE(door.started) << "Windows error " << door.error;
      std::this_thread::sleep_for(delay);
      door.kill();
    }
    // Only a kill in the instant between creating a new file and marking it,
    // or between lifting the mark and the rename, can leave it; the next run
    // removes it at once.
    for (const std::string& name : entries(board / "display")) {
      if (name == "20SEC.CLR" || name == "SEC.BBS") continue;
      const std::string bytes = read_file(board / ("display/" + name)).value_or("");
      const bool colour_file = name.rfind(".20SEC.CLR.", 0) == 0;
      EXPECT_TRUE(colour_file || name.rfind(".SEC.BBS.", 0) == 0) << name;
      EXPECT_TRUE(bytes.empty() || bytes == (colour_file ? new_colour : new_plain))
          << name << ": " << visible(bytes);
      ++left_behind;
    }
    const std::string colour = read_file(board / "display/20SEC.CLR").value_or("<missing>");
    const std::string plain = read_file(board / "display/SEC.BBS").value_or("<missing>");
    EXPECT_TRUE(colour == kOldColour || colour == new_colour) << visible(colour);
    EXPECT_TRUE(plain == kOldPlain || plain == new_plain) << visible(plain);
    new_files += (colour == new_colour) + (plain == new_plain);
    expect_complete_run(run_door(board.path()));
    EXPECT_EQ((std::vector<std::string>{"20SEC.CLR", "SEC.BBS"}), entries(board / "display"));
  }
  std::printf("a run takes %lld ms here; %d of %d display files were new when killed, %d "
              "new files left under their temporary names\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(whole).count()),
              new_files, 2 * kKills, left_behind);
}

// Gives the file at `path` the write time `age` seconds ago.
void make_old(const std::string& path, int age) {
  const HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time;
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= static_cast<ULONGLONG>(age) * 10000000;
  const FILETIME then{time.LowPart, time.HighPart};
  EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &then));
  ::CloseHandle(file);
}

// A temporary file that a killed run left is removed by a later run when its
// process has ended and it has not changed for over a minute; a fresh one and
// one of a running process stay.
// A run holds its new file open until it is in place, so a temporary file of
// a target that no process holds open is what a killed run left, at whatever
// moment it was killed: the next run that writes the target removes it at
// once, whatever its age or the process its name gives. One that a run still
// holds open stays, and so does any other name.
TEST(WindowsDoorRun, ARunRemovesWhatNoRunHoldsOpen) {
  const std::string live = std::to_string(::GetCurrentProcessId());
  TempDir board(false);
  install_example(board);
  write_file(board / "display/20SEC.CLR", kOldColour);
  struct Entry {
    std::string name;
    int age;
    bool removed;
  };
  const Entry left[] = {
      {".20SEC.CLR." + live, 120, true},
      {".SEC.BBS." + live + ".2", 0, true},
      {".20SEC.CLR." + live + ".1", 0, true},
      {".20SEC.CLR.0" + live, 120, false},
      {".20SEC.CLR." + live + ".3", 120, false},  // held open below, as a running door holds it
  };
  for (const Entry& e : left) {
    write_file(board / ("display/" + e.name), "");
    make_old(board / ("display/" + e.name), e.age);
  }
  const std::wstring held_path =
      std::filesystem::path(board / ("display/.20SEC.CLR." + live + ".3")).wstring();
  const HANDLE held = ::CreateFileW(held_path.c_str(), GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  expect_complete_run(run_door(board.path()));
  ::CloseHandle(held);
  std::vector<std::string> expected = {"20SEC.CLR", "SEC.BBS"};
  for (const Entry& e : left)
    if (!e.removed) expected.push_back(e.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, entries(board / "display"));
}

// The door started in `directory` with standard output and error on the
// writing end of a new pipe, whose reading end is returned in `reader`.
PROCESS_INFORMATION start_door_on_pipe(const std::string& directory, HANDLE& reader) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE writer = nullptr;
  if (!::CreatePipe(&reader, &writer, &inherit, 0)) throw std::runtime_error("pipe failed");
  ::SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
  const std::filesystem::path program = VANTRELL_BINARY;
  std::wstring command_line = L"\"" + program.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = writer;
  startup.hStdError = writer;
  PROCESS_INFORMATION process{};
  const bool started =
      ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       std::filesystem::path(directory).wstring().c_str(), &startup, &process) != 0;
  ::CloseHandle(writer);
  if (!started) throw std::runtime_error("the door did not start");
  return process;
}

std::string read_to_end(HANDLE pipe) {
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  return out;
}

// The door's exit status once it has ended within 10 seconds, else 137 after
// it is ended.
DWORD status_of(const PROCESS_INFORMATION& process) {
  if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
    ::TerminateProcess(process.hProcess, 137);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return status;
}

// The door waits (at most 2 seconds) until its reader has taken its console
// output: a reader that comes late finds the door still there and gets it
// all; one that never reads holds it up no longer, and its exit status stays.
TEST(WindowsDoorRun, WaitsForTheReaderOfItsPipeNoLongerThanTheLimit) {
  for (const bool reads : {true, false}) {
    SCOPED_TRACE(reads ? "a late reader" : "a reader that never reads");
    TempDir board(false);
    install_example(board);
    HANDLE reader = nullptr;
    const PROCESS_INFORMATION process = start_door_on_pipe(board.path(), reader);
    if (reads) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(process.hProcess, 0));
      EXPECT_EQ(visible(banner() + colour_progress_line() + plain_progress_line()),
                visible(read_to_end(reader)));
    }
    EXPECT_EQ(0u, status_of(process));
    ::CloseHandle(reader);
    expect_display_files(board, typical_caller());
  }
}

}  // namespace
