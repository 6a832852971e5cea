/* Runs programs as a host runs the door and reports what each run cost.
 *
 *   vantrell-run-stats RUNS DIRECTORY PROGRAM...
 *
 * Starts each PROGRAM RUNS times in DIRECTORY, taking turns between them so
 * that a change in the machine's load falls on all alike, with no arguments,
 * standard input and output on /dev/null. Times every run from just before
 * fork to just after the wait that collects it, and takes its peak resident
 * memory from the kernel's accounting of the child (wait4). Prints, per
 * program, the median, mean and least wall time and the largest peak memory;
 * with two or more programs, also each median divided by the last program's.
 * Exits with 1 when a run fails to start or ends with a status other than 0. */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_microseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

/* One run: wall time in microseconds, peak memory in KiB. Returns 0 on a run
 * that exited with status 0. */
static int run_once(const char* directory, const char* program, double* microseconds,
                    long* peak_kib) {
  const double start = now_microseconds();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int null_device = open("/dev/null", O_RDWR);
    if (null_device < 0 || dup2(null_device, 0) < 0 || dup2(null_device, 1) < 0) _exit(126);
    if (chdir(directory) != 0) _exit(126);
    execl(program, program, (char*)NULL);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  *microseconds = now_microseconds() - start;
  *peak_kib = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

static const char* base_name(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s RUNS DIRECTORY PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char* directory = argv[2];
  const int programs = argc - 3;
  if (runs < 1) {
    fprintf(stderr, "%s: RUNS must be at least 1\n", argv[0]);
    return 2;
  }
  double* times = calloc((size_t)runs * programs, sizeof *times);
  long* peaks = calloc((size_t)programs, sizeof *peaks);
  double* medians = calloc((size_t)programs, sizeof *medians);
  if (times == NULL || peaks == NULL || medians == NULL) return 2;

  for (int r = 0; r < runs; ++r) {
    for (int p = 0; p < programs; ++p) {
      long peak = 0;
      if (run_once(directory, argv[3 + p], &times[p * runs + r], &peak) != 0) {
        fprintf(stderr, "%s: %s failed in %s\n", argv[0], argv[3 + p], directory);
        return 1;
      }
      if (peak > peaks[p]) peaks[p] = peak;
    }
  }

  printf("%-24s %6s %10s %10s %10s %10s\n", "program", "runs", "median us", "mean us",
         "least us", "peak KiB");
  for (int p = 0; p < programs; ++p) {
    double* t = &times[p * runs];
    double sum = 0;
    for (int r = 0; r < runs; ++r) sum += t[r];
    qsort(t, (size_t)runs, sizeof *t, by_value);
    medians[p] = runs % 2 ? t[runs / 2] : (t[runs / 2 - 1] + t[runs / 2]) / 2;
    printf("%-24s %6d %10.1f %10.1f %10.1f %10ld\n", base_name(argv[3 + p]), runs, medians[p],
           sum / runs, t[0], peaks[p]);
  }
  for (int p = 0; p + 1 < programs; ++p)
    printf("median of %s / median of %s: %.2f\n", base_name(argv[3 + p]),
           base_name(argv[argc - 1]), medians[p] / medians[programs - 1]);
  free(times);
  free(peaks);
  free(medians);
  return 0;
}
