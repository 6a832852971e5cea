// Runs kits/envy/vantrell.js as Envy's doors menu runs it, under Duktape (the
// engine Envy is built with), with Envy's script functions stubbed: the
// script is given as the body of run_script, which show_script_test.sh puts
// at the end of this file.
//
//   show_script_test.sh SOURCE_DIR
var failed = false;
function check(ok, what) {
    if (!ok) {
        print("show_script_test: " + what);
        failed = true;
    }
}

// One caller: `users` as Envy's user base holds them, `actions` as each
// node's action file holds it, `self` the node this caller is on.
var calls;
var actions;
function call(name, users, node_actions, self) {
    calls = [];
    actions = node_actions;
    getusername = function () { return name; };
    getusers = function () { return users; };
    getactions = function () {
        calls.push("getactions");
        return JSON.parse(JSON.stringify(actions));
    };
    setaction = function (text) {
        calls.push("setaction");
        actions[self - 1].action = text;
    };
    rundoor = function (key) { calls.push("rundoor " + key); };
    gfile = function (name) { calls.push("gfile " + name); return true; };
    pause = function () { calls.push("pause"); };
    run_script();
    return calls.join(", ");
}

var users = [{uid: 1, username: "sysop"}, {uid: 3, username: "caller03"}, {uid: 5, username: "Caller05"}];
function waiting() { return {uid: 0, action: "Waiting for caller..."}; }
var cases = [
    {why: "the caller on node 2, the name typed in another case",
     name: "CALLER03", actions: [{uid: 5, action: "Browsing doors"}, {uid: 3, action: "Browsing doors"}, waiting()],
     self: 2, calls: "getactions, rundoor vantrell, gfile ../run/tmp/2/vantrell, pause"},
    {why: "the caller on nodes 1 and 3 (one left from a node that ended): the node the mark is on",
     name: "caller03", actions: [{uid: 3, action: "Browsing doors"}, waiting(), {uid: 3, action: "Browsing doors"}],
     self: 3, calls: "getactions, setaction, getactions, rundoor vantrell, gfile ../run/tmp/3/vantrell, pause"},
    {why: "a caller found on no node: no file is shown, the pause still comes",
     name: "caller03", actions: [{uid: 5, action: "Browsing doors"}, waiting()],
     self: 1, calls: "getactions, rundoor vantrell, pause"},
];
for (var c = 0; c < cases.length; c++) {
    var got = call(cases[c].name, users, cases[c].actions, cases[c].self);
    check(got === cases[c].calls, cases[c].why + ": the calls were\n  " + got + "\nnot\n  " + cases[c].calls);
}
// The mark set on the second case's node is its own: no other node has it.
check(actions[0].action === "Browsing doors", "the mark was set on another node");

if (failed) {
    throw new Error("show_script_test failed");
}
print("show_script_test: vantrell.js finds the caller's node, runs the door, shows the node's file and pauses");

function run_script() {
