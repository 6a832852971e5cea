/*
 * Builds a temporary's name from its target, process number and attempt, and recovers the process
 * number from such a name, with 0 meaning no match.
 */
#include "platform/temporary_names.h"

#include <string_view>

namespace {

// `digits` as a decimal number without a leading zero, or -1.
long long decimal_of(std::string_view digits) {
  // Ten digits cannot overflow the long long, and refusing a leading zero also refuses "0" itself.
  if (digits.empty() || digits.size() > 10 || digits.front() == '0') return -1;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string temporary_name(const std::string& target, std::uint32_t process, int attempt) {
  std::string name = "." + target + "." + std::to_string(process);
  if (attempt > 0) name += "." + std::to_string(attempt);
  return name;
}

std::uint32_t process_of_temporary(const std::string& name, const std::string& target) {
  const std::string stem = "." + target + ".";
  if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) return 0;
  const std::string_view rest = std::string_view(name).substr(stem.size());
  const std::size_t dot = rest.find('.');
  // For target "SEC.BBS", ".SEC.BBS.412.2" leaves "412.2": attempt 2, process 412. A suffix of
  // ".0" is refused because attempt 0 is written without one.
  if (dot != std::string_view::npos && decimal_of(rest.substr(dot + 1)) < 1) return 0;
  const long long process = decimal_of(rest.substr(0, dot));
  return process > 0 && process <= 0x7fffffff ? static_cast<std::uint32_t>(process) : 0;
}
