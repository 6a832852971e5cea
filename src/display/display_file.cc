/*
 * Writes a display file by way of a replacement: the name is resolved to a directory and a file
 * name, lines are added with CR LF ends, and closing finishes with the commit.
 */
#include "display/display_file.h"

#include <string>

#include "display/output_name.h"

DisplayFile open_display(const ByteText& name, const NameMapping& mapping) {
  const PosixTarget target = resolve_output_name(name, mapping);
  return DisplayFile{create_replacement(target.Directory, target.FileName)};
}

void check_display_targets(const ByteText& colour, const NameMapping& colour_mapping,
                           const ByteText& plain, const NameMapping& plain_mapping) {
  const PosixTarget targets[] = {resolve_output_name(colour, colour_mapping),
                                 resolve_output_name(plain, plain_mapping)};
  // Both targets are remembered before either is checked, so neither check runs with only one of
  // them recorded.
  for (const PosixTarget& target : targets) remember_target(target.Directory, target.FileName);
  for (const PosixTarget& target : targets)
    check_replacement_target(target.Directory, target.FileName);
}

void write_display_line(DisplayFile& file, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  write_replacement(file.Replacement, line);
}

void close_display(DisplayFile& file) {
  // Must come first: if closing throws, the commit is not reached.
  close_replacement(file.Replacement);
  commit_replacement(file.Replacement);
}
