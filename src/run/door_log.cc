#include "run/door_log.h"

namespace {

std::string escaped(const std::string& text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::string without_dot_slash(const std::string& path) {
  return path.compare(0, 2, "./") == 0 || path.compare(0, 2, ".\\") == 0 ? path.substr(2) : path;
}

}  // namespace

std::string log_line(const std::string& time, const std::string& version,
                     const RunOutcome& outcome) {
  std::string line = time + " vantrell " + version + " ";
  if (!outcome.Level)
    line += "-";
  else if (outcome.Level->empty())
    line += "\"\"";
  else
    line += *outcome.Level;
  if (outcome.Cause.empty()) {
    line += " wrote";
    const char* separator = " ";
    for (const std::string& path : outcome.Written) {
      line += separator + without_dot_slash(path);
      separator = ", ";
    }
  } else {
    line += " failed: " + outcome.Cause;
  }
  return escaped(line) + "\n";
}
