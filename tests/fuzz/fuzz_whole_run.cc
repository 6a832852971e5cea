// A whole run in memory: the input is a door file and a configuration file
// with "@@@@" between them (without it, all of it is the door file and the
// configuration is the example board's). The readers and the summary either
// fail, which is the failure path, or give a summary whose two display files
// are rendered in full; nothing else may happen. The rendered lines must be
// the layout's, written out by hand in the tests' expectations, with the
// original host's codes and with one of the @-code sets.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/colour_display.h"
#include "display/plain_display.h"
#include "display_expectations.h"
#include "fuzz_support.h"
#include "input/config.h"
#include "input/door_info.h"
#include "base/door_failure.h"
#include "summary/caller_summary.h"

namespace {

const std::string kSeparator = "@@@@";
const std::string kExampleConfig =
    "Mara Quill\r\nThe Lantern Room\r\nDISPLAY\\\r\n"
    "\x02" "10" "\x1c" "New caller, not yet verified" "\x01" "5" "\x02" "30" "\x01" "0\r\n"
    "\x02" "20" "\x0e" "Regular Member" "\x02" "25" "\x02" "60" "\x01" "1" "\x01" "3\r\n";

std::string file_of(const std::vector<DisplayLine>& lines) {
  std::size_t size = 0;
  for (const DisplayLine& line : lines) size += line.Text.size() + 2;
  std::string out;
  out.reserve(size);
  for (const DisplayLine& line : lines) out.append(line.Text).append("\r\n");
  return out;
}

int marks_of(const std::vector<DisplayLine>& lines) {
  int marks = 0;
  for (const DisplayLine& line : lines) marks += line.Marks;
  return marks;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void check_against_layout(const std::vector<DisplayLine>& got,
                          const std::vector<ExpectedLine>& want, const char* what) {
  require(got.size() == 23 && want.size() == 23, what);
  for (std::size_t i = 0; i < got.size(); ++i)
    require(got[i].Text == want[i].Text && got[i].Marks == want[i].Marks, what);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  enter_scratch_directory(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  put_file("SFDOORS.DAT", input.substr(0, split));
  put_file("vantrell.cfg",
           split == std::string::npos ? kExampleConfig : input.substr(split + kSeparator.size()));

  CallerSummary summary;
  DoorInfo door;
  try {
    door = read_door_info();
    const ConfigFile config = read_config(door_line(door, kSecurityLevelLine));
    summary = build_summary(door, config.Config, config.Level);
  } catch (const DoorFailure&) {
    return 0;  // the failure path: the report, and no display file
  }

  require(summary.SecurityLevel == door_line(door, kSecurityLevelLine) &&
              summary.PlainPathPrefix == door_line(door, kPlainPathPrefixLine),
          "the summary holds door lines 11 and 9");
  const bool ratio = summary.UploadCount >= 1 && summary.DownloadCount >= 1;
  require(summary.RatioUploads == (ratio ? 1 : 0) &&
              summary.RatioDownloads == (ratio ? summary.DownloadCount / summary.UploadCount : 0),
          "the ratio is 1 to downloads / uploads, or 0 to 0");

  const std::vector<DisplayLine> colour = colour_display_lines(summary);
  const std::vector<DisplayLine> plain = plain_display_lines(summary);
  require(marks_of(colour) == 24 && marks_of(plain) == 22, "24 and 22 progress marks");
  const std::string colour_file = file_of(colour);
  const std::string plain_file = file_of(plain);
  const std::string first_line = "\x10\x05\x02\x03\r\n";
  require(starts_with(colour_file, first_line) && starts_with(plain_file, first_line),
          "both files start with the host's first-line codes");
  require(ends_with(colour_file, "\r\n\x1b[36m \x1b[D\x10\x1b[0m\x1b[255D\r\n"),
          "the colour file ends with its last line and CR LF");
  require(ends_with(plain_file, "\r\n\r\n\x10\r\n"),
          "the plain file ends with the empty line, its last line and CR LF");
  check_against_layout(colour, expected_colour_lines(summary), "the colour file is the layout");
  check_against_layout(plain, expected_plain_lines(summary), "the plain file is the layout");

  // Under the @-code sets only the codes change, whatever the texts hold. Each
  // input is rendered under one of the two, picked by its size (the two
  // renderings cost as much as all the rest), so both see every kind of text.
  if (size % 2 == 0) {
    check_against_layout(colour_display_lines(summary, DisplayCodes::kSynchronet),
                         expected_colour_lines(summary, synchronet_codes()),
                         "synchronet colour file");
    check_against_layout(plain_display_lines(summary, DisplayCodes::kSynchronet),
                         expected_plain_lines(summary, synchronet_codes()), "synchronet plain file");
  } else {
    const ExpectedCodes pcboard =
        pcboard_codes(summary.KilobytesUploaded, summary.KilobytesDownloaded);
    check_against_layout(colour_display_lines(summary, DisplayCodes::kPcboard),
                         expected_colour_lines(summary, pcboard), "pcboard colour file");
    check_against_layout(plain_display_lines(summary, DisplayCodes::kPcboard),
                         expected_plain_lines(summary, pcboard), "pcboard plain file");
  }
  return 0;
}
