/*
 * Compares the colour and the plain display file, line by line, with expected layouts under each
 * code set. kCodeSets pairs a set with a function that makes the expected codes for a caller,
 * expect_lines compares text and progress marks, and some callers have texts that resemble host
 * codes or hold control bytes. Smaller tests cover the names of the sets, the number of control
 * bytes and the door line numbers.
 */
#include "display/display_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/colour_display.h"
#include "display/plain_display.h"
#include "display_expectations.h"
#include "test_support.h"

namespace {

TEST(DisplayCodesNamed, ExactlyTheSixNames) {
  struct Case {
    const char* name;
    std::optional<DisplayCodes> codes;
  };
  // The refused names are near misses: wrong case, a missing letter, a trailing blank, a host
  // without a set of that name, and the empty name.
  const Case cases[] = {
      {"classic", DisplayCodes::kClassic},
      {"synchronet", DisplayCodes::kSynchronet},
      {"pcboard", DisplayCodes::kPcboard},
      {"wwiv", DisplayCodes::kWwiv},
      {"mystic", DisplayCodes::kMystic},
      {"values", DisplayCodes::kValues},
      {"WWIV", std::nullopt},
      {"value", std::nullopt},
      {"Synchronet", std::nullopt},
      {"PCBOARD", std::nullopt},
      {"pcboard ", std::nullopt},
      {"icyboard", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    EXPECT_EQ(c.codes, display_codes_named(c.name));
    // A refused name has an empty optional, which must not be dereferenced, so the way back is
    // tried for real sets only.
    if (c.codes) {
      EXPECT_STREQ(c.name, display_codes_name(*c.codes));
    }
  }
}

void expect_lines(const std::vector<ExpectedLine>& expected,
                  const std::vector<DisplayLine>& actual) {
  // Stops this helper before a shorter vector is read past its end. An ASSERT leaves only the
  // function it stands in, so the calling test goes on to its next comparison.
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(visible(expected[i].Text), visible(actual[i].Text));
    EXPECT_EQ(expected[i].Marks, actual[i].Marks);
  }
}

// The typical caller with door lines 29 and 30 as the example board has them.
CallerSummary caller_with_kilobytes(const std::string& line_29, const std::string& line_30) {
  CallerSummary s = typical_caller();
  s.KilobytesUploaded = line_29;
  s.KilobytesDownloaded = line_30;
  return s;
}

struct CodeSet {
  DisplayCodes codes;
  // A plain function pointer, so the lambdas below cannot capture; what they need comes in as
  // arguments. `colour` matters to kValues alone, whose first line differs between the two files.
  ExpectedCodes (*expected)(const CallerSummary&, bool colour);
};

// Kept apart from kDisplayCodeSets: a new code set is compared line by line only once it has a row
// here.
const CodeSet kCodeSets[] = {
    {DisplayCodes::kClassic, [](const CallerSummary&, bool) { return classic_codes(); }},
    {DisplayCodes::kSynchronet, [](const CallerSummary&, bool) { return synchronet_codes(); }},
    {DisplayCodes::kPcboard,
     [](const CallerSummary& s, bool) {
       return pcboard_codes(s.KilobytesUploaded, s.KilobytesDownloaded);
     }},
    {DisplayCodes::kWwiv, [](const CallerSummary&, bool) { return wwiv_codes(); }},
    {DisplayCodes::kMystic, [](const CallerSummary&, bool) { return mystic_codes(); }},
    // The door's own values lose their control bytes (DropTheDoorLinesControlBytes).
    {DisplayCodes::kValues,
     [](const CallerSummary& s, bool colour) {
       // This calls the function under test, so it cannot show what written_value should return;
       // ValuesDropTheDoorLinesControlBytes pins that with literal texts.
       auto v = [](const std::string& text) { return written_value(DisplayCodes::kValues, text); };
       return values_codes(colour, v(s.SecurityLevel), v(s.MinutesLeft), v(s.HomeTown),
                           v(s.LastCall), v(s.UploadCountText), v(s.KilobytesUploaded),
                           v(s.DownloadCountText), v(s.KilobytesDownloaded));
     }},
};

// Every code set against the layouts, for callers whose own texts look like
// host codes: those are the caller's and the board's, and stay as they are.
TEST(DisplayCodeSets, BothFilesLineByLine) {
  struct Caller {
    const char* why;
    CallerSummary summary;
  };
  CallerSummary codes_in_configuration = caller_with_kilobytes("37", "9");
  codes_in_configuration.OwnerName = "@SYSOP@ \x11";
  // The literal is split because \x takes in every hex digit that follows, and the D of "Down" is
  // one.
  codes_in_configuration.BoardName = "Up\x0A" "Down\x0B";
  codes_in_configuration.LevelDescription = "\x10\x05\x02\x03 @MINLEFT@ @CITY@";
  codes_in_configuration.DailyTimeLimit = "@";
  codes_in_configuration.DailyDownloadLimit = "\x19";
  codes_in_configuration.EnforcedUploads = "@UPS@";
  codes_in_configuration.EnforcedDownloads = "\x0A";
  // The 0x0A must survive under kPcboard, which writes the door line as read, and vanish under
  // kValues.
  CallerSummary codes_in_door_lines = caller_with_kilobytes("@UPK@\x0A", " 9 ");
  codes_in_door_lines.SecurityLevel = "@SEC@";
  codes_in_door_lines.MinutesLeft = "|@%";
  codes_in_door_lines.HomeTown = "|UC @FROM@";
  CallerSummary door_values = caller_with_kilobytes("1702440", "0");
  door_values.MinutesLeft = "  45";
  door_values.HomeTown = "Harbor Falls, ME";
  door_values.LastCall = "12/01/26";
  door_values.UploadCountText = "4";
  door_values.DownloadCountText = " 10 ";
  const Caller callers[] = {
      {"the example board's caller", caller_with_kilobytes("37", "9")},
      {"door lines 29 and 30 empty, as a short native door file leaves them",
       caller_with_kilobytes("", "")},
      {"0x0A, 0x11 and \"@\" in the configuration's texts", codes_in_configuration},
      {"codes in door lines 11, 29 and 30", codes_in_door_lines},
      {"every value a door file gives, as read", door_values},
  };
  for (const CodeSet& set : kCodeSets) {
    SCOPED_TRACE(display_codes_name(set.codes));
    for (const Caller& caller : callers) {
      SCOPED_TRACE(caller.why);
      const CallerSummary& s = caller.summary;
      expect_lines(expected_colour_lines(s, set.expected(s, true)),
                   colour_display_lines(s, set.codes));
      expect_lines(expected_plain_lines(s, set.expected(s, false)),
                   plain_display_lines(s, set.codes));
    }
  }
}

// Under values a door line's control bytes (0x00 to 0x1F, 0x7F) never reach
// a display file: no sequence of the caller's own, no line split. Code page
// 437 characters (0x80 to 0xFF) stay, and the other sets write the texts as
// they stand.
TEST(DisplayCodeSets, ValuesDropTheDoorLinesControlBytes) {
  // The length 6 covers 2, 0, NUL, 4, 8 and the literal's closing NUL; without a length the string
  // would end at the first NUL. Both NULs must go, leaving "2048", just as "15\n36" must become
  // "1536".
  CallerSummary s = caller_with_kilobytes("15\n36", std::string("20\x00" "48", 6));
  s.SecurityLevel = "2\x1b" "0";
  s.MinutesLeft = "4\a5";
  // Line feed, carriage return, ESC and 0x7F go, while "[2J" stays as ordinary text. 0x8E and 0xFF
  // must stay too, which fails if bytes are compared as signed.
  s.HomeTown = "Harbor\n\rFalls\x1b[2J, ME\x7f \x8E\xFF";
  s.LastCall = "\x1b[K12/01/26\x0e";
  s.UploadCountText = "\t4";
  s.DownloadCountText = "10\x1f";
  CallerSummary cleaned = s;
  // The level is cleaned in the summary as well as in the codes; the other door values reach the
  // expected lines as cleaned arguments of values_codes.
  cleaned.SecurityLevel = "20";
  expect_lines(expected_colour_lines(cleaned, values_codes(true, "20", "45",
                                                           "HarborFalls[2J, ME \x8E\xFF",
                                                           "[K12/01/26", "4", "1536", "10", "2048")),
               colour_display_lines(s, DisplayCodes::kValues));
  expect_lines(expected_plain_lines(cleaned, values_codes(false, "20", "45",
                                                          "HarborFalls[2J, ME \x8E\xFF",
                                                          "[K12/01/26", "4", "1536", "10", "2048")),
               plain_display_lines(s, DisplayCodes::kValues));
  EXPECT_EQ("Harbor\n\rFalls\x1b[2J, ME\x7f \x8E\xFF",
            written_value(DisplayCodes::kPcboard, s.HomeTown));
  EXPECT_EQ(s.SecurityLevel, written_value(DisplayCodes::kClassic, s.SecurityLevel));
}

// The @-code and pipe-code sets and the values leave no control byte but the
// colour file's ESC; the classic set is made of them.
TEST(DisplayCodeSets, NoControlByteButEscUnderAtCodes) {
  const CallerSummary s = caller_with_kilobytes("37", "9");
  for (const CodeSet& set : kCodeSets) {
    SCOPED_TRACE(display_codes_name(set.codes));
    // One count for both files together. ESC is left out, since the colour file needs it for its
    // sequences under every set.
    int controls = 0;
    for (const auto& lines : {colour_display_lines(s, set.codes), plain_display_lines(s, set.codes)})
      for (const DisplayLine& line : lines)
        for (char byte : line.Text)
          if (static_cast<unsigned char>(byte) < 0x20 && byte != '\x1b') ++controls;
    // Four in each first line, ten one-byte codes in the plain file, nine in the colour file.
    EXPECT_EQ(set.codes == DisplayCodes::kClassic ? 4 + 4 + 10 + 9 : 0, controls);
  }
}

// The door lines that values writes, for each door file, and the last line
// each set needs read.
TEST(DisplayCodeSets, TheDoorLinesValuesWrites) {
  struct Case {
    CodePlace place;
    int sfdoors_line, door_sys_line;
  };
  // 0 means that no door line supplies the place: neither layout has one for the first call, and
  // kSfdoorsDat has none for the last call.
  const Case cases[] = {
      {CodePlace::kFirstLine, 0, 0},          {CodePlace::kSecurityLevel, 11, 15},
      {CodePlace::kMinutesLeft, 7, 19},       {CodePlace::kHomeTown, 32, 11},
      {CodePlace::kFirstCall, 0, 0},          {CodePlace::kLastCall, 0, 17},
      {CodePlace::kFilesUploaded, 12, 28},    {CodePlace::kKilobytesUploaded, 29, 48},
      {CodePlace::kFilesDownloaded, 13, 29},  {CodePlace::kKilobytesDownloaded, 30, 49},
      {CodePlace::kLastLine, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.place));
    EXPECT_EQ(c.sfdoors_line, value_line(kSfdoorsDat, c.place));
    EXPECT_EQ(c.door_sys_line, value_line(kDoorSys, c.place));
  }
  // The highest line in the sfdoors column is the home town's 32; in the door_sys column it is 49,
  // the kilobytes downloaded.
  EXPECT_EQ(32, last_door_line_placed(DisplayCodes::kValues, kSfdoorsDat));
  EXPECT_EQ(49, last_door_line_placed(DisplayCodes::kValues, kDoorSys));
  // Only the two kilobytes lines count here, so 29 and 30 give 30 although the home town stands at
  // 32.
  EXPECT_EQ(30, last_door_line_placed(DisplayCodes::kPcboard, kSfdoorsDat));
  EXPECT_EQ(49, last_door_line_placed(DisplayCodes::kPcboard, kDoorSys));
  for (DisplayCodes codes : {DisplayCodes::kClassic, DisplayCodes::kSynchronet,
                             DisplayCodes::kWwiv, DisplayCodes::kMystic}) {
    EXPECT_EQ(0, last_door_line_placed(codes, kSfdoorsDat));
    EXPECT_EQ(0, last_door_line_placed(codes, kDoorSys));
  }
}

}  // namespace
