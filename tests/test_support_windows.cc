// The Windows side of test_support.h, for the tests that run there: scratch
// directories. Programs are run by the POSIX tests only.

#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "test_support.h"

TempDir::TempDir(bool enter) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        base / ("vantrell-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt));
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
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}
