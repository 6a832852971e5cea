#ifndef VANTRELL_DISPLAY_DISPLAY_CODES_H_
#define VANTRELL_DISPLAY_DISPLAY_CODES_H_

// Which host's display codes the display files carry where the host puts a
// value of its own. kClassic: the original one-byte codes.
enum class DisplayCodes { kClassic, kSynchronet, kPcboard };

#endif
