// Shows the caller the display file vantrell has just written: the colour
// file when the caller's terminal takes ANSI, else the plain file. Run by
// Synchronet as the door's clean-up command, ?vantrell-show.js, from the
// door's directory.
//
// The plain file is SEC.BBS in the node directory (line 9 of SFDOORS.DAT).
// The colour file is the level and SEC.CLR under the colour prefix of
// vantrell.cfg, which the recipe makes the door's directory,
// xtrn/vantrell/ beside the node directories (/sbbs/xtrn/vantrell/ for
// /sbbs/node1/). Change colour_prefix when vantrell.cfg names another one.
//
// A file older than the drop file Synchronet wrote for this run is an
// earlier run's: the door failed this time. Then the script shows nothing
// and pauses, so that the caller reads the door's report.
load("sbbsdefs.js");

var colour_prefix = system.node_dir + "../xtrn/vantrell/";
var file = console.term_supports(USER_ANSI) ? colour_prefix + user.security.level + "SEC.CLR"
                                            : system.node_dir + "SEC.BBS";

if (file_date(file) >= file_date(system.node_dir + "SFDOORS.DAT"))
	console.printfile(file);
else
	console.pause();
