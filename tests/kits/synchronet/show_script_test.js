// Runs kits/synchronet/vantrell-show.js as Synchronet runs it after the door, with
// the host's objects stubbed, and checks which file it shows:
//   node show_script_test.js SOURCE_DIR
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const script = fs.readFileSync(path.join(process.argv[2], "kits/synchronet/vantrell-show.js"), "utf8");
const kUserAnsi = 1 << 0;
const kRunStart = 1798950000;  // when Synchronet wrote this run's drop file

// What the script does for one caller: the files it hands to console.printfile
// and the number of pauses. `dates` holds the modification time of each file
// there is, by its normalised path, as Synchronet's file_date gives it (-1 for
// a file that is not there).
function run(node_dir, level, ansi, dates, form) {
  const printed = [];
  let pauses = 0;
  const host = {
    load: (name) => {
      assert.strictEqual(name, "sbbsdefs.js");
      host.USER_ANSI = kUserAnsi;
    },
    console: {
      term_supports: (flags) => (flags === kUserAnsi ? ansi : assert.fail("asked for " + flags)),
      printfile: (file, ...rest) => printed.push([form.normalize(file), ...rest]),
      pause: () => pauses++,
    },
    file_date: (file) => {
      const date = dates[form.normalize(file)];
      return date === undefined ? -1 : date;
    },
    user: { security: { level: level } },
    system: { node_dir: node_dir },
  };
  vm.runInNewContext(script, host, { filename: "vantrell-show.js" });
  return { printed, pauses };
}

const linux = "/sbbs/node1/";
const windows = "C:\\sbbs\\node2\\";
const cases = [
  // why, node dir, level, ANSI, the files there and their dates, the one file
  // shown (normalised) or null for a pause, the path form
  ["ANSI caller on Linux", linux, 50, true,
   {"/sbbs/node1/SFDOORS.DAT": kRunStart, "/sbbs/xtrn/vantrell/50SEC.CLR": kRunStart + 1},
   "/sbbs/xtrn/vantrell/50SEC.CLR", path.posix],
  ["written in the second the drop file was", linux, 50, true,
   {"/sbbs/node1/SFDOORS.DAT": kRunStart, "/sbbs/xtrn/vantrell/50SEC.CLR": kRunStart},
   "/sbbs/xtrn/vantrell/50SEC.CLR", path.posix],
  ["caller without ANSI", linux, 50, false,
   {"/sbbs/node1/SFDOORS.DAT": kRunStart, "/sbbs/node1/SEC.BBS": kRunStart + 2},
   "/sbbs/node1/SEC.BBS", path.posix],
  ["board elsewhere", "/opt/synchronet/node3/", 20, true,
   {"/opt/synchronet/node3/SFDOORS.DAT": kRunStart, "/opt/synchronet/xtrn/vantrell/20SEC.CLR": kRunStart},
   "/opt/synchronet/xtrn/vantrell/20SEC.CLR", path.posix],
  ["ANSI caller on Windows", windows, 110, true,
   {"C:\\sbbs\\node2\\SFDOORS.DAT": kRunStart, "C:\\sbbs\\xtrn\\vantrell\\110SEC.CLR": kRunStart},
   "C:\\sbbs\\xtrn\\vantrell\\110SEC.CLR", path.win32],
  ["Windows without ANSI", windows, 110, false,
   {"C:\\sbbs\\node2\\SFDOORS.DAT": kRunStart, "C:\\sbbs\\node2\\SEC.BBS": kRunStart},
   "C:\\sbbs\\node2\\SEC.BBS", path.win32],
  // The door failed: what is there is an earlier run's, or nothing.
  ["an earlier run's colour file", linux, 50, true,
   {"/sbbs/node1/SFDOORS.DAT": kRunStart, "/sbbs/xtrn/vantrell/50SEC.CLR": kRunStart - 1},
   null, path.posix],
  ["an earlier caller's plain file", linux, 20, false,
   {"/sbbs/node1/SFDOORS.DAT": kRunStart, "/sbbs/node1/SEC.BBS": kRunStart - 600},
   null, path.posix],
  ["no colour file of this level", linux, 90, true, {"/sbbs/node1/SFDOORS.DAT": kRunStart},
   null, path.posix],
];
for (const [why, node_dir, level, ansi, dates, file, form] of cases) {
  const { printed, pauses } = run(node_dir, level, ansi, dates, form);
  if (file === null) {
    assert.deepStrictEqual(printed, [], why + ": nothing shown");
    assert.strictEqual(pauses, 1, why + ": one pause");
    continue;
  }
  assert.strictEqual(pauses, 0, why + ": no pause of the script's own");
  assert.deepStrictEqual(printed, [[file]], why + ": the one file, given no mode");
}
console.log("vantrell-show.js: " + cases.length + " callers, each shown the right file or the door's report");
