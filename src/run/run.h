#ifndef VANTRELL_RUN_RUN_H_
#define VANTRELL_RUN_RUN_H_

#include "console/console.h"
#include "run/options.h"

// The whole door: reads the door file and the configuration, shows the banner,
// writes the colour and the plain display file, each stage as `options` says.
// Any failure ends in the failure report. With a LogFile in `options`, a line
// saying how the run ended is appended to it last; a log that cannot be
// written changes nothing. Returns the exit status: 0 after a complete run, 1
// after the failure report.
int run(Console& console, const RunOptions& options = {});

// The empty line and the three-line banner.
void show_banner(Console& console);

// The red report every failure ends in, whatever its cause.
void show_failure_report(Console& console);

#endif
