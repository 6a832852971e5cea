#ifndef VANTRELL_TESTS_WINDOWS_SYS_RESOURCE_H_
#define VANTRELL_TESTS_WINDOWS_SYS_RESOURCE_H_

// Windows has no resource limits. test_support.h names the type of one in
// declarations (run_forked, limit_file_size) that only the POSIX tests use.
using rlim_t = unsigned long long;
#define RLIM_INFINITY (~0ULL)

#endif
