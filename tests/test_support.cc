/*
 * Gives tests on POSIX systems a scratch directory, a child process with captured output and an
 * in-memory file. run_program hands run_forked a function that calls limit_file_size and then
 * execv in the child; in the parent, collect drains the two pipes and turns the wait status into a
 * ProgramRun. An entered TempDir moves the working directory of the whole process, so nested ones
 * must end in the reverse order of their making.
 */
#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir(bool enter) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantrell-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, which then
  // holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // With symbolic links resolved, path_ compares equal to what the system reports as the working
  // directory after entering it.
  path_ = std::filesystem::canonical(pattern).string();
  if (enter) {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Leaves the directory before deleting it. The error_code overloads keep the destructor from
  // throwing on a failed file operation.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  // A test may have taken away its own rights to the directory; without them its entries cannot be
  // listed or removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// Reads the child's two pipes to their end (or until 10 seconds pass with
// nothing on them, when the child is killed), closes them and waits for it.
ProgramRun collect(pid_t pid, int out_fd, int err_fd) {
  ProgramRun run;
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&run.Out, &run.Err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (::poll(fds, 2, 10000) <= 0) break;  // a child that hangs fails the test
    for (int i = 0; i < 2; ++i) {
      // A closed write end can show as POLLHUP without POLLIN, so any event leads to a read, which
      // then returns 0 and retires the pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        // poll skips entries with a negative descriptor.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) ::close(fd.fd);
  // Must come before waitpid, which would otherwise wait on a hanging child without end.
  if (open_pipes > 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by SIGKILL (9) gives 128 + 9 = 137.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

ProgramRun run_forked(const std::string& directory, const std::function<int()>& child) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  if (::pipe(err_pipe) != 0) {
    for (int fd : out_pipe) ::close(fd);
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    const int null_input = ::open("/dev/null", O_RDONLY);
    if (null_input >= 0) ::dup2(null_input, 0);
    ::umask(022);
    // _exit skips the atexit handlers and the stdio buffers copied from the parent, which would
    // otherwise run or be written a second time.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::_exit(child());
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The parent's write ends are closed by now; while one stayed open, the reads would never see
  // the end of the pipe.
  return collect(pid, out_pipe[0], err_pipe[0]);
}

void limit_file_size(rlim_t limit) {
  if (limit == kNoFileSizeLimit) return;
  // An ignored signal stays ignored across execv, so this reaches the executed program too.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit rl{limit, limit};
  if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(126);
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, rlim_t file_size_limit) {
  return run_forked(directory, [&program, &arguments, file_size_limit] {
    limit_file_size(file_size_limit);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv fails.
    return 127;
  });
}

MemoryFile::MemoryFile() : descriptor_(::memfd_create("vantrell-test", 0)) {
  if (descriptor_ < 0) throw std::runtime_error("memfd_create failed");
}

MemoryFile::~MemoryFile() { ::close(descriptor_); }

std::string MemoryFile::bytes() const {
  // The descriptor's current offset gives the length, so this suits code that writes in sequence.
  // pread leaves the offset alone, and writing can go on afterwards.
  std::string out(static_cast<std::size_t>(::lseek(descriptor_, 0, SEEK_CUR)), '\0');
  if (::pread(descriptor_, out.data(), out.size(), 0) < 0) out.clear();
  return out;
}
