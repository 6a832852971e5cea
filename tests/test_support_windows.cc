// The Windows side of test_support.h: scratch directories and programs run
// with their output collected. run_forked and limit_file_size are POSIX only.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "test_support.h"

TempDir::TempDir(bool enter) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        base / ("vantrell-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
    // create_directory returns false for a directory that already exists; path_ then stays empty
    // and the loop tries the next number, so a directory is never shared with an earlier run.
    if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
    if (attempt > 1000) throw std::runtime_error("cannot make a scratch directory");
  }
  if (enter) {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Windows does not remove a directory that is a process's working directory, so the old one is
  // restored first.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

namespace {

std::wstring wide(const std::string& text) {
  // MultiByteToWideChar reports an error for a length of 0, so empty text never reaches it.
  if (text.empty()) return L"";
  // The first call only measures. With an explicit byte count no terminator is counted, so the
  // result has exactly `length` units.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

// One argument as the C runtime's command line parser reads it back.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so a run is held back until the next character
    // is known. Before a quote, n become 2n + 1: one backslash and a quote turn into three
    // backslashes and a quote. Before anything else they stay as they are.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // A run at the end stands before the closing quote and is doubled, so that it does not escape
  // that quote: a path ending in one backslash is written with two.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

void drain(HANDLE pipe, std::string* sink) {
  char buffer[4096];
  // ReadFile fails once the last write end is closed and the pipe is empty, which ends the loop.
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) sink->append(buffer, got);
}

}  // namespace

// Standard output and error on pipes read by two threads, standard input from
// NUL. A child that runs for more than 10 seconds is ended (status 137, as a
// POSIX kill would give). Files cannot be limited in size here.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, rlim_t file_size_limit) {
  if (file_size_limit != kNoFileSizeLimit)
    throw std::runtime_error("Windows cannot limit the size of a program's files");
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read, out_write, err_read, err_write;
  if (!::CreatePipe(&out_read, &out_write, &inherit, 0)) throw std::runtime_error("pipe failed");
  if (!::CreatePipe(&err_read, &err_write, &inherit, 0)) throw std::runtime_error("pipe failed");
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE null_input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr);

  std::wstring command_line = quoted(wide(program));
  for (const std::string& argument : arguments) command_line += L" " + quoted(wide(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // Wine now and then fails to start a process on a busy machine; the program
  // itself has not run yet, so a start is tried a few times.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               wide(directory).c_str(), &startup, &process) != 0;
  }
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  ::CloseHandle(null_input);
  ProgramRun run;
  if (!started) {
    ::CloseHandle(out_read);
    ::CloseHandle(err_read);
    run.Status = 127;
    return run;
  }
  std::thread out_reader(drain, out_read, &run.Out);
  std::thread err_reader(drain, err_read, &run.Err);
  if (::WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
    ::TerminateProcess(process.hProcess, 137);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  out_reader.join();
  err_reader.join();
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  run.Status = static_cast<int>(status);
  for (HANDLE handle : {process.hProcess, process.hThread, out_read, err_read}) ::CloseHandle(handle);
  return run;
}
