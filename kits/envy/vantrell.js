// vantrell for Envy, run by exec("vantrell") from the doors menu (or any
// menu): runs the door by its key in data/doors.toml, whose start script
// has the door write both display files in the node's temp directory, then
// shows the caller the one for the caller's terminal and waits for a key.
//
// Fill in Envy's temp path as seen from its gfile path (envy.ini, [paths]):
// gfile() puts the gfile path in front of every name it is given.
var temp = "../run/tmp";
var key = "vantrell";

// Envy tells a script neither its node nor whether the caller has ANSI.
// The node is the one whose caller is this caller (Envy writes every node's
// caller and action in its temp directory). Only when this caller is on more
// than one node is an action set, a mark no other node can have: Envy ends
// a node whose getactions() reads another node's action while that node is
// writing it, so a node that sets one at the moment another looks can end it.
function nodes_of(test) {
    var found = [];
    var actions = getactions();
    for (var i = 0; i < actions.length; i++) {
        if (test(actions[i])) {
            found.push(i + 1);
        }
    }
    return found;
}
var uid = -1;
var users = getusers();
for (var i = 0; i < users.length; i++) {
    if (users[i]["username"].toLowerCase() === getusername().toLowerCase()) {
        uid = users[i]["uid"];
    }
}
var node = 0;
var mine = nodes_of(function (a) { return a["uid"] === uid; });
if (mine.length === 1) {
    node = mine[0];
} else if (mine.length > 1) {
    var mark = "Reading the bulletins " + new Date().getTime() + " " + Math.random();
    setaction(mark);
    mine = nodes_of(function (a) { return a["action"] === mark; });
    if (mine.length === 1) {
        node = mine[0];
    }
}

rundoor(key);

// The start script leaves vantrell.ans (the colour file) and vantrell.asc
// (the plain file) only after a run that succeeded: after a failed one the
// caller keeps the door's report, and no earlier caller's file is shown.
// gfile() shows the .ans to a caller with ANSI and the .asc to any other.
if (node > 0) {
    gfile(temp + "/" + node + "/vantrell");
}
pause();
