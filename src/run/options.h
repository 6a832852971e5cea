#ifndef VANTRELL_RUN_OPTIONS_H_
#define VANTRELL_RUN_OPTIONS_H_

#include <array>
#include <string>

#include "display/display_codes.h"
#include "input/text_reader.h"

// How display names are read. kDos: the host's eight-plus-three names.
// kNative: a name without "\" or a drive letter is a path of this system.
enum class NameRule { kDos, kNative };

// What the command line asks for; run() hands each stage the part it needs.
// The defaults are the door run without arguments.
struct RunOptions {
  std::string DoorFile;                 // empty: sfdoors.dat here; else a file or a directory
  LineRule DoorLines = LineRule::kDos;  // kNative with --native
  NameRule Names = NameRule::kDos;      // kNative with --native
  std::array<std::string, 26> Drives;   // --drive X=DIR: Drives[X - 'A']; empty = dropped
  DisplayCodes Codes = DisplayCodes::kClassic;
};

#endif
