// The line rules one byte at a time, and the checks of single lines, for the
// line reader targets. Built without sanitizers or coverage: see line_check.h.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "line_check.h"

std::size_t next_dos_line(LineModel& model, char* line) {
  // A NUL is dropped; a CR ends the line unless it follows a kept LF, and takes
  // a LF that comes right after it; any other byte, a LF included, is kept.
  std::size_t size = 0;
  bool after_kept_lf = false;
  while (model.At < model.End) {
    const char b = model.Bytes[model.At++];
    if (b == '\0') continue;
    if (b == '\r' && !after_kept_lf) {
      if (model.At < model.End && model.Bytes[model.At] == '\n') ++model.At;
      return size;
    }
    line[size++] = b;
    if (size > kMaxLineBytes) return kTooLong;
    after_kept_lf = b == '\n';
  }
  return size;
}

std::size_t next_native_line(LineModel& model, char* line) {
  // NULs are dropped first, so that they part nothing; then CR LF, a LF and a
  // CR each end a line; any other byte is kept.
  std::size_t size = 0;
  while (model.At < model.End) {
    const char b = model.Bytes[model.At++];
    if (b == '\0') continue;
    if (b == '\n') return size;
    if (b == '\r') {
      while (model.At < model.End && model.Bytes[model.At] == '\0') ++model.At;
      if (model.At < model.End && model.Bytes[model.At] == '\n') ++model.At;
      return size;
    }
    line[size++] = b;
    if (size > kMaxLineBytes) return kTooLong;
  }
  return size;
}

std::size_t longest_line(std::string_view bytes, NextLine next_line) {
  static ModelLine line;
  LineModel model(bytes);
  std::size_t longest = 0;
  while (!model.at_end() && longest != kTooLong) longest = std::max(longest, next_line(model, line));
  return longest;
}

void check_line_alone(std::string_view line, LineRule rule) {
  require(line.size() <= kMaxLineBytes, "no line passes 32767 bytes");
  bool holds_nul = false;
  bool holds_end_mark = false;
  bool holds_line_end = false;
  bool stray_cr = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char b = line[i];
    holds_nul |= b == '\0';
    holds_end_mark |= b == '\x1a';
    holds_line_end |= b == '\r' || b == '\n';
    stray_cr |= b == '\r' && (i == 0 || line[i - 1] != '\n');
  }
  require(!holds_nul, "no line holds a NUL");
  require(!holds_end_mark, "no line holds a Ctrl-Z");
  if (rule == LineRule::kNative)
    require(!holds_line_end, "a native line holds no CR and no LF");
  else
    require(!stray_cr, "a line holds a CR only right after a kept LF");
}

namespace {
bool dropped(char b) { return b == '\0' || b == '\r' || b == '\n'; }
}  // namespace

void follow(KeptBytes& kept, std::string_view line) {
  const char* at = kept.Bytes.data() + kept.At;
  const char* const end = kept.Bytes.data() + kept.Bytes.size();
  bool lost = false;
  for (char b : line) {
    if (b == '\r' || b == '\n') continue;
    while (at < end && dropped(*at)) ++at;
    lost |= at == end || *at != b;
    if (at < end) ++at;
  }
  require(!lost, "no byte but NULs and line ends is lost");
  kept.At = static_cast<std::size_t>(at - kept.Bytes.data());
}

bool all_followed(KeptBytes& kept) {
  while (kept.At < kept.Bytes.size() && dropped(kept.Bytes[kept.At])) ++kept.At;
  return kept.At == kept.Bytes.size();
}
