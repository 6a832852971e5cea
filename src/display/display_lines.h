#ifndef VANTRELL_DISPLAY_DISPLAY_LINES_H_
#define VANTRELL_DISPLAY_DISPLAY_LINES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "input/records.h"

// The pieces both display files and the console banner share, as code page 437
// bytes.

// The advertised board.
extern const ByteText kAdPhoneNumber;  // 14 characters
extern const ByteText kAdNodeAddress;  // 8 characters

extern const ByteText kBoxTop;         // 76 columns
extern const ByteText kBoxBottom;      // 76 columns
extern const ByteText kAdLinePlain;    // 76 columns
extern const ByteText kAdLineColour;   // 76 columns on screen, with a cursor move

// The 20-column drawing at the left of lines 7 to 18, row 1 first, plain form.
extern const std::vector<ByteText> kArtRows;

// One line of a display file without its CR LF, and the progress marks the
// console shows once it is written.
struct DisplayLine {
  ByteText Text;
  int Marks = 0;
};

// A sign position (a blank, or "-" when negative), the digits, a blank:
// 12 is " 12 ", -3 is "-3 ".
ByteText render_number(std::int32_t value);

// "N/A" for a level without an enforced ratio (EnforcedUploads exactly "0"),
// else "U Uplds to D Dnlds".
ByteText enforced_ratio_text(const ByteText& enforced_uploads,
                             const ByteText& enforced_downloads);

// The registration line 5 of both files.
ByteText registration_line(const ByteText& owner_name, const ByteText& board_name);

#endif
