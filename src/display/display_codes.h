#ifndef VANTRELL_DISPLAY_DISPLAY_CODES_H_
#define VANTRELL_DISPLAY_DISPLAY_CODES_H_

#include <optional>
#include <string_view>

#include "input/records.h"
#include "summary/caller_summary.h"

// Which host's display codes the display files carry where the host puts a
// value of its own. kClassic: the original one-byte codes. kSynchronet and
// kPcboard: the @-codes that Synchronet and PCBoard-style hosts (Icy Board)
// expand when they show a file, since neither expands the one-byte codes.
// kWwiv and kMystic: those hosts' pipe codes. kValues: no host code at all;
// the door writes the caller's values from the door file itself, for hosts
// that cannot fill them in.
enum class DisplayCodes { kClassic, kSynchronet, kPcboard, kWwiv, kMystic, kValues };

// Every code set, in the order above.
inline constexpr DisplayCodes kDisplayCodeSets[] = {
    DisplayCodes::kClassic, DisplayCodes::kSynchronet, DisplayCodes::kPcboard,
    DisplayCodes::kWwiv,    DisplayCodes::kMystic,     DisplayCodes::kValues,
};

// The places in the two templates where a host code stands.
enum class CodePlace {
  kFirstLine,           // the whole first line of both files: clear the screen
  kSecurityLevel,       // plain file only; the colour file writes the level itself
  kMinutesLeft,
  kHomeTown,
  kFirstCall,
  kLastCall,
  kFilesUploaded,
  kKilobytesUploaded,
  kFilesDownloaded,
  kKilobytesDownloaded,
  kLastLine,            // the whole last line of the plain file, the colour file's
                        // after its blank and ESC "[D": wait for a key
};
inline constexpr int kCodePlaceCount = 11;

// Every place, in the order above.
inline constexpr CodePlace kCodePlaces[kCodePlaceCount] = {
    CodePlace::kFirstLine,        CodePlace::kSecurityLevel,       CodePlace::kMinutesLeft,
    CodePlace::kHomeTown,         CodePlace::kFirstCall,           CodePlace::kLastCall,
    CodePlace::kFilesUploaded,    CodePlace::kKilobytesUploaded,   CodePlace::kFilesDownloaded,
    CodePlace::kKilobytesDownloaded, CodePlace::kLastLine,
};

// The display file a code stands in.
enum class DisplayKind { kColour, kPlain };

// The host code that `codes` has for `place`: under kClassic the one-byte
// codes (0x10 0x05 0x02 0x03 for the first line, 0x19, 0x11, 0x06, 0x0F, 0x13,
// 0x0A, 0x17, 0x0B, 0x18, 0x10 for the last line), else the host's @-code or
// pipe code. Empty where the host has no code for it: kPcboard has no macro
// for the first call nor for the kilobytes, kValues has none at all (see
// placed_code).
ByteText host_code(DisplayCodes codes, CodePlace place);

// What display file `file` holds at `place`: host_code, except that under
// kPcboard the kilobytes uploaded and downloaded are the door lines as read
// (the summary's KilobytesUploaded and KilobytesDownloaded), which such a
// host fills with the caller's kilobytes, and that under kValues each place
// holds the summary's text from the door file as written_value gives it (the
// level, minutes left, home town, last call, the counts' texts, the
// kilobytes), the first line ESC "[2J" ESC "[H" in the colour file and
// nothing in the plain file, the first call and the last line nothing.
ByteText placed_code(DisplayCodes codes, CodePlace place, DisplayKind file,
                     const CallerSummary& summary);

// A caller's text from the door file as the door writes it into a display
// file under `codes`: under kValues without its control bytes (0x00 to 0x1F
// and 0x7F), so that a door line can neither send the caller's terminal a
// sequence nor split a line of the file; the bytes 0x80 to 0xFF are code
// page 437 characters and stay. Under every other set `value` as it stands.
ByteText written_value(DisplayCodes codes, const ByteText& value);

// The door line of a `layout` file whose text kValues writes at `place`, or
// 0 for none.
int value_line(const DoorFileLayout& layout, CodePlace place);

// The last door line that the display files carry under `codes` from a door
// file of `layout`: its last kilobytes line under kPcboard, its last line of
// value_line under kValues, else 0 (none past the lines every run reads).
int last_door_line_placed(DisplayCodes codes, const DoorFileLayout& layout = kSfdoorsDat);

// The code set of that name ("classic", "synchronet", "pcboard", "wwiv",
// "mystic", "values", exactly so), or nothing for any other name.
std::optional<DisplayCodes> display_codes_named(std::string_view name);

// The name of `codes`, as display_codes_named reads it.
const char* display_codes_name(DisplayCodes codes);

// "classic, synchronet, pcboard, wwiv, mystic and values".
extern const char kDisplayCodeNames[];

#endif
