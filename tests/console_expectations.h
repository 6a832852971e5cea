#ifndef VANTRELL_TESTS_CONSOLE_EXPECTATIONS_H_
#define VANTRELL_TESTS_CONSOLE_EXPECTATIONS_H_

// What the door prints on the console, written out by hand: box characters
// as their code page 437 bytes, PC colours as ANSI sequences, CR LF line ends.

#include <cstddef>
#include <string>

inline std::string console_dashes(int count) {
  return std::string(static_cast<std::size_t>(count), '\xC4');
}

// An empty line, then three lines in light cyan on blue, each back to black
// before its line end.
inline std::string banner() {
  const std::string lines[] = {
      "\xDA" + console_dashes(74) + "\xBF",
      "\xB3      Quillmarsh BBS (555) 010-4477    SF-NET: 7:2011/3   FREE ACCESS     \xB3",
      "\xC0" + console_dashes(74) + "\xD9",
  };
  std::string out = "\r\n";
  for (const std::string& line : lines) out += "\x1b[96;44m" + line + "\x1b[30;40m\r\n";
  return out;
}

// The red report, from its colour on; `new_line` when "FILE NOT FOUND" does
// not fit on the line the cursor is on.
inline std::string failure_report(bool new_line = false) {
  return std::string("\x1b[31;40m\a\a") + (new_line ? "\r\n" : "") + "FILE NOT FOUND\r\n" +
         "\aEITHER SFDOORS.DAT IS NOT IN THE CURRENT DIRECTORY\r\n" +
         "\aOR YOU DIDN'T RUN VTRSETUP.EXE\r\n";
}

inline std::string dots(int marks) { return std::string(2 * static_cast<std::size_t>(marks), '.'); }

inline const std::string kColourTitle = "Building Color Display";
inline const std::string kPlainTitle = "Building Non-Color Display";

inline std::string colour_progress_line() {
  return "\x1b[92;40m" + kColourTitle + dots(24) + "DONE!\r\n";
}

inline std::string plain_progress_line() { return kPlainTitle + dots(22) + "DONE!\r\n"; }

#endif
