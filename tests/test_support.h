#ifndef VANTRELL_TESTS_TEST_SUPPORT_H_
#define VANTRELL_TESTS_TEST_SUPPORT_H_

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_files.h"

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it
// when the object goes. With `enter`, the process works in it meanwhile and
// returns to the old working directory afterwards.
class TempDir {
 public:
  explicit TempDir(bool enter = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

// An unnamed file in memory, for code that writes to a descriptor: the bytes
// it was given, from the start.
class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int descriptor() const { return descriptor_; }
  std::string bytes() const;

 private:
  int descriptor_ = -1;
};

// What a child process left behind: its standard output and error, and its
// exit status, or 128 + the signal that ended it.
struct ProgramRun {
  std::string Out;
  std::string Err;
  int Status = -1;
};

// For run_program and limit_file_size: no limit on the size of written files.
inline constexpr rlim_t kNoFileSizeLimit = RLIM_INFINITY;

// Runs `child` in a forked process that works in `directory`, with standard
// input from /dev/null, standard output and error on pipes and the umask 022;
// that process ends with the status `child` returns, or 126 when it cannot
// enter `directory`. Reads both pipes to their end, then waits for the
// process. A process that writes nothing and keeps a pipe open for 10 seconds
// is killed (status 128 + SIGKILL), so a hanging child fails the test instead
// of stalling it. Throws std::runtime_error when no pipe or process can be
// made.
ProgramRun run_forked(const std::string& directory, const std::function<int()>& child);

// Inside a child of run_forked: limits the files the process writes to `limit`
// bytes and ignores SIGXFSZ, so a write past the limit fails with EFBIG instead
// of ending the process. Does nothing for kNoFileSizeLimit; ends the process
// with status 126 when the limit cannot be set.
void limit_file_size(rlim_t limit);

// Runs the executable at the path `program` (its own argv[0]) with `arguments`
// as run_forked does (on Windows, test_support_windows.cc starts it with
// CreateProcess and takes no file size limit; run_forked and limit_file_size
// are POSIX only), under limit_file_size(file_size_limit). Status 127 when
// it cannot be executed; throws as run_forked does.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory,
                       rlim_t file_size_limit = kNoFileSizeLimit);

#endif
