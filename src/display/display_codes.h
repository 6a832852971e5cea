#ifndef VANTRELL_DISPLAY_DISPLAY_CODES_H_
#define VANTRELL_DISPLAY_DISPLAY_CODES_H_

#include <optional>
#include <string_view>

#include "input/records.h"

// Which host's display codes the display files carry where the host puts a
// value of its own. kClassic: the original one-byte codes. kSynchronet and
// kPcboard: the @-codes that Synchronet and PCBoard-style hosts (Icy Board)
// expand when they show a file, since neither expands the one-byte codes.
enum class DisplayCodes { kClassic, kSynchronet, kPcboard };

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

// The host code that `codes` has for `place`: under kClassic the one-byte
// codes (0x10 0x05 0x02 0x03 for the first line, 0x19, 0x11, 0x06, 0x0F, 0x13,
// 0x0A, 0x17, 0x0B, 0x18, 0x10 for the last line), else the host's @-code.
// Empty where the host has no code for it: kPcboard has no macro for the
// first call nor for the kilobytes (see placed_code).
ByteText host_code(DisplayCodes codes, CodePlace place);

// What the display files hold at `place`: host_code, except that under
// kPcboard the kilobytes uploaded and downloaded are door lines 29 and 30 as
// read (`kilobytes_uploaded`, `kilobytes_downloaded`), which such a host fills
// with the caller's kilobytes.
ByteText placed_code(DisplayCodes codes, CodePlace place, const ByteText& kilobytes_uploaded,
                     const ByteText& kilobytes_downloaded);

// The last door line that the display files carry under `codes`: door line 30
// under kPcboard, else 0 (none past the lines every run reads).
int last_door_line_placed(DisplayCodes codes);

// The code set named "classic", "synchronet" or "pcboard" (exactly so), or
// nothing for any other name.
std::optional<DisplayCodes> display_codes_named(std::string_view name);

// The name of `codes`, as display_codes_named reads it.
const char* display_codes_name(DisplayCodes codes);

#endif
