// The line reader under the native rule, compared line by line as it reads
// with a byte-at-a-time reading of that rule (next_native_line in
// line_models.cc).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_reader(input_bytes(data, size, next_native_line), LineRule::kNative, next_native_line,
               [](std::size_t, std::string_view) {});
  return 0;
}
