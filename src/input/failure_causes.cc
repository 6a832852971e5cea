/*
 * Turns a failed read into a sentence that names the cause, by looking at the file again: first
 * whether it is there, then how many lines it gives, then how those lines end. Where the second
 * look fails too, or finds nothing wrong, the reader's own message goes back unchanged. For that
 * reason the cause functions catch DoorFailure around their file access, so that explaining one
 * failure does not raise another.
 */
#include "input/failure_causes.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "input/door_info.h"
#include "platform/file_lookup.h"
#include "platform/files.h"
#include "platform/system_names.h"
#include "base/door_failure.h"

namespace {

// The number of lines `source` holds, up to `limit`; -1 when reading them
// fails (a line of more than 32767 bytes).
int count_lines(TextSource source, int limit) {
  // `source` is held by value, so its destructor closes the file on every way out. A result equal
  // to `limit` means at least that many lines.
  int lines = 0;
  try {
    while (!at_end_of_text(source) && lines < limit) {
      read_text_line(source);
      ++lines;
    }
  } catch (const DoorFailure&) {
    // The lines counted before the failure are given up. As -1 is below any count needed, callers
    // must test for it before they print the number.
    return -1;
  }
  return lines;
}

std::string lines_text(int count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// " /srv/bbs/node1" for the board directory's place, or nothing when the
// system cannot say.
std::string board_directory_text() {
  try {
    // The leading space belongs to the path, so that the sentence around it reads well when there
    // is none.
    return " " + current_directory();
  } catch (const DoorFailure&) {
    return "";
  }
}

}  // namespace

std::string lines_read_text(LineRule rule, const DoorFileLayout& layout) {
  // A PlainPathPrefixLine of 0 is what marks the DOOR.SYS layout here and in door_file_cause.
  if (layout.PlainPathPrefixLine == 0)
    return "lines 1 to " + std::to_string(door_lines_needed(rule, layout));
  // These counts are written out, here and in messages below, and must change along with
  // kSfdoorsDat.
  return rule == LineRule::kNative ? "lines 1 to 13" : "34 lines";
}

std::string door_file_title(const DoorFileLayout& layout) { return ascii_upper(layout.Name); }

bool door_file_missing(const std::string& path, const DoorFileLayout& layout) {
  try {
    if (path.empty()) return !find_entry_ignoring_case(".", layout.Name);
    if (is_directory(path)) return !find_entry_ignoring_case(path, layout.Name);
    // The three cases follow open_door_file, so that both look in the same place.
    return !entry_exists(path);
  } catch (const DoorFailure&) {
    return false;
  }
}

std::string door_file_cause(const std::string& path, LineRule rule, const DoorFileLayout& layout,
                            const std::string& failure) {
  const std::string title = door_file_title(layout);
  try {
    if (path.empty() && !find_entry_ignoring_case(".", layout.Name))
      return title + " is not in the board directory" + board_directory_text() +
             " (looked for in any letter case)";
    if (!path.empty() && is_directory(path) && !find_entry_ignoring_case(path, layout.Name))
      return title + " is not in " + shown_path(path) + " (looked for in any letter case)";
    if (!path.empty() && !entry_exists(path)) return shown_path(path) + " (--door-file) does not exist";
  } catch (const DoorFailure&) {
    return failure;
  }

  // A failed open becomes an empty source with no descriptor. This includes a file refused for
  // bearing the other layout's name, where the message in `failure` already says which option to
  // change.
  TextSource opened = [&]() -> TextSource {
    try {
      return open_door_file(path, rule, layout);
    } catch (const DoorFailure&) {
      return TextSource();
    }
  }();
  if (opened.Descriptor < 0) return failure;
  // Copied before `opened` is moved into count_lines, which closes the file.
  const std::string name = opened.Name;
  const int needed = door_lines_needed(rule, layout);
  const int lines = count_lines(std::move(opened), needed);
  // Enough lines are there, so the cause lies elsewhere, such as an overlong line after the ones
  // that must be present.
  if (lines >= needed) return failure;
  if (lines == 0) {
    try {
      if (read_file_bytes(name).empty())
        return name + " is empty; the door reads " + lines_read_text(rule, layout);
    } catch (const DoorFailure&) {
      return failure;
    }
  }
  if (layout.PlainPathPrefixLine == 0) {
    if (lines < 0) return failure;
    return name + " ends after line " + std::to_string(lines) + "; the door reads " + title + " " +
           lines_read_text(rule, layout);
  }
  if (rule == LineRule::kNative) {
    if (lines < 0) return failure;
    return name + " ends after line " + std::to_string(lines) +
           "; with --native the door reads lines 1 to 13";
  }

  // What is left is an SFDOORS.DAT that is short under the default rule. Counting it again under
  // kNative shows whether --native would help: 40 short LF lines count as 1 by default and as 34
  // here. If this count fails, -1 rules out both the hint and the LF message.
  int native_lines = -1;
  try {
    native_lines = count_lines(open_door_file(path, LineRule::kNative, layout), kDoorLineCount);
  } catch (const DoorFailure&) {
  }
  const std::string fits_native =
      native_lines >= door_lines_needed(LineRule::kNative, layout)
          ? "; run the door with --native, which reads such a file (lines 1 to 13)"
          : "";
  // Ten LF lines also get this message, but without the hint, because --native needs 13.
  if (native_lines > lines) {
    return name + ": its lines end in LF alone, as a host running on this system writes them; "
                  "without --native a LF is no line end, so " +
           (lines < 0 ? std::string("its first line passes 32767 bytes")
                      : "the file ends after line " + std::to_string(lines)) +
           fits_native;
  }
  // Neither rule can read the lines, so the reader's message stands.
  if (lines < 0) return failure;
  return name + " ends after line " + std::to_string(lines) + "; the door reads 34 lines" +
         (fits_native.empty() ? ""
                              : ". A host that writes fewer lines needs --native, which reads "
                                "lines 1 to 13 only");
}

std::string config_file_cause(const std::string& failure) {
  constexpr int kNeeded = 3;
  std::optional<std::string> found;
  try {
    found = find_entry_ignoring_case(".", "vantrell.cfg");
  } catch (const DoorFailure&) {
    return failure;
  }
  if (!found)
    return "VANTRELL.CFG is not in the board directory" + board_directory_text() +
           " (looked for in any letter case); build it there from a board text with "
           "vantrell-config build BOARD.txt";
  int lines = -1;
  std::string bytes;
  try {
    lines = count_lines(open_text_at(*found), kNeeded);
    // A line that cannot be read, or three good header lines, means the header's length is not the
    // cause.
    if (lines < 0 || lines >= kNeeded) return failure;
    bytes = read_file_bytes(*found);
  } catch (const DoorFailure&) {
    return failure;
  }
  // Tested on the bytes, because a file holding only a Ctrl-Z has no lines and yet is not empty.
  if (bytes.empty())
    return *found + " is empty; the door reads " + std::to_string(kNeeded) + " lines";
  if (lines_end_in_lf_alone(bytes))
    return *found + " ends its lines with a line feed alone, as programs on this system write "
                    "text, so the door reads it as " + lines_text(lines) +
           "; it needs " + std::to_string(kNeeded) + " lines ended by CR LF. " +
           "Write it with vantrell-config build";
  return *found + " ends after line " + std::to_string(lines) + "; the door reads " +
         std::to_string(kNeeded) + " lines before the level records";
}

std::string unmatched_level_text(const std::string& quoted_level, const std::string& quoted_key,
                                 int record_line) {
  return "no record has the key " + quoted_level + ", so the last one (key " + quoted_key +
         ", vantrell.cfg line " + std::to_string(record_line) + ") is used";
}

std::string read_file_bytes(const std::string& path) {
  // Only the opening is shared with the line reader. The blocks come straight from the descriptor,
  // so CR, NUL and Ctrl-Z bytes are all kept.
  TextSource source = open_text_at(path);
  std::string bytes;
  char block[64 * 1024];
  for (;;) {
    const std::ptrdiff_t got = read_file_block(source.Descriptor, block, sizeof block);
    if (got < 0) throw DoorFailure(source.Name + ": read failed: " + std::strerror(errno));
    // Only a read of 0 bytes is the end; a block that is partly filled is added and the loop goes
    // on.
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

bool lines_end_in_lf_alone(std::string_view bytes) {
  // One CR anywhere makes this false: "a\nb\n" gives true, "a\r\nb\n" and an empty text give
  // false.
  return bytes.find('\n') != std::string_view::npos && bytes.find('\r') == std::string_view::npos;
}
