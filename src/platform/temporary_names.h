#ifndef VANTRELL_PLATFORM_TEMPORARY_NAMES_H_
#define VANTRELL_PLATFORM_TEMPORARY_NAMES_H_

// The hidden names a new file has in its target's directory before it takes
// the target's place, on every system. For the sources of src/platform only.

#include <cstdint>
#include <string>

// ".NAME.<process>" for the first attempt (0), ".NAME.<process>.<attempt>"
// after a clash with an existing entry.
std::string temporary_name(const std::string& target, std::uint32_t process, int attempt);

// The process id in `name` when it is a name temporary_name makes for `target`
// (the numbers in decimal, without a leading zero, an attempt from 1), else 0.
std::uint32_t process_of_temporary(const std::string& name, const std::string& target);

// A killed run's temporary file is taken for left over when its process is
// gone and it has not changed for more than this many seconds.
inline constexpr int kStaleTemporarySeconds = 60;

#endif
