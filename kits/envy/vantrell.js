// vantrell for Envy, run by exec("vantrell") from the doors menu (or any
// menu): runs the door by its key in data/doors.toml, whose start script
// has the door write both display files in the node's temp directory, then
// shows the caller the one for the caller's terminal and waits for a key.
//
// Fill in Envy's temp path as seen from its gfile path (envy.ini, [paths]):
// gfile() puts the gfile path in front of every name it is given.
var temp = "../run/tmp";
var key = "vantrell";

// Envy tells a script neither its node nor whether the caller has ANSI. The
// node is the one whose action is a mark no other node can have set.
var mark = "vantrell " + new Date().getTime() + " " + Math.random();
setaction(mark);
var actions = getactions();
var node = 0;
for (var i = 0; i < actions.length; i++) {
    if (actions[i]["action"] === mark) {
        node = i + 1;
    }
}
setaction("Reading the bulletins");

rundoor(key);

// The start script leaves vantrell.ans (the colour file) and vantrell.asc
// (the plain file) only after a run that succeeded: after a failed one the
// caller keeps the door's report, and no earlier caller's file is shown.
// gfile() shows the .ans to a caller with ANSI and the .asc to any other.
if (node > 0) {
    gfile(temp + "/" + node + "/vantrell");
}
pause();
