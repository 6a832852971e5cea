// The address sanitizer's defaults, built into every target. Freed memory is
// held back 2 MB deep rather than 256: an execution frees 30 to 90 KB, so a
// use after free within one (no state outlives it) is still caught, and new
// allocations come from memory still in the cache rather than from memory
// freed a long way back (at 16 MB, each allocation's first touch was a cache
// miss, a fifth of a whole run's time). New memory is not filled, since the
// targets read none they did not write first.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=2:max_malloc_fill_size=0";
}
