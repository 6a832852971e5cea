#ifndef VANTRELL_TOOLS_SETUP_SETUP_SCREEN_H_
#define VANTRELL_TOOLS_SETUP_SETUP_SCREEN_H_

#include "board_file.h"
#include "terminal.h"

// Runs vtrsetup's screens on `terminal` for the board `opened` until the
// sysop quits.
void run_setup(Terminal& terminal, OpenedBoard opened);

#endif
