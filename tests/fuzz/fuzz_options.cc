// The address sanitizer's defaults, built into every target: freed memory is
// held back 16 MB deep rather than 256 (the targets free little at a time, and
// a deep hold makes allocations touch fresh pages), and new memory is not
// filled, since the targets read none they did not write first.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:max_malloc_fill_size=0";
}
