// Shows the caller the display file vantrell has just written: the colour
// file when the caller's terminal takes ANSI, else the plain file. Run by
// Synchronet as the door's clean-up command, ?vantrell-show.js, from the
// door's directory.
//
// Both files are in the node directory: the plain file SEC.BBS because line
// 9 of SFDOORS.DAT names that directory, the colour file (the level and
// SEC.CLR) because the command line gives the door -C %n, the node directory
// as its colour prefix. So a caller is shown only what a run on this node
// wrote.
//
// The door keeps the name of a file it replaces in another letter case (an
// old 20sec.clr stays 20sec.clr), so the file is looked up as the door looks
// it up: the name itself, else the same name in another case.
//
// When the door failed this time (its exit status is not 0), or the file is
// older than the drop file Synchronet wrote for this run (an earlier run's),
// the script shows nothing and pauses, so that the caller reads the door's
// report.
load("sbbsdefs.js");

// The name with A-Z made a-z and every other character left as it is, as the
// door compares names.
function ascii_lower(name) {
	return name.replace(/[A-Z]+/g, function (letters) { return letters.toLowerCase(); });
}

// The file of `dir` the door takes for `name`: the name itself when it is a
// file; else, of the files whose names differ from it only in letter case,
// the all-lower-case one, then the all-capitals one, then the first in byte
// order. The name itself when there is no such file.
function door_file(dir, name) {
	if (file_exists(dir + name))
		return dir + name;
	var lower = ascii_lower(name);
	var upper = lower.replace(/[a-z]+/g, function (letters) { return letters.toUpperCase(); });
	var found = null;
	var paths = directory(dir + "*");
	for (var i = 0; i < paths.length; i++) {
		var entry = file_getname(paths[i]);
		// directory() marks a directory with a trailing separator.
		if (entry === "" || ascii_lower(entry) !== lower || !file_exists(paths[i]))
			continue;
		if (found === null || entry === lower
			|| (file_getname(found) !== lower && (entry === upper
				|| (file_getname(found) !== upper && entry < file_getname(found)))))
			found = paths[i];
	}
	return found === null ? dir + name : found;
}

var file = console.term_supports(USER_ANSI) ? door_file(system.node_dir, user.security.level + "SEC.CLR")
                                            : door_file(system.node_dir, "SEC.BBS");
var run_start = file_date(door_file(system.node_dir, "SFDOORS.DAT"));

if (bbs.errorlevel === 0 && file_date(file) >= run_start)
	console.printfile(file);
else
	console.pause();
