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
// a file that is not there); a path ending in the separator is a directory.
// `status` is the door's exit status, which Synchronet keeps in bbs.errorlevel
// for the clean-up command.
function run(node_dir, level, ansi, dates, form, status) {
  const printed = [];
  let pauses = 0;
  const is_directory = (file) => form.normalize(file) + form.sep in dates;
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
    // As on Linux: the name as it is, a directory is no file.
    file_exists: (file) => form.normalize(file) in dates && !is_directory(file),
    file_date: (file) => {
      const date = dates[form.normalize(file)];
      return date === undefined || is_directory(file) ? -1 : date;
    },
    file_getname: (file) => file.slice(Math.max(file.lastIndexOf("/"), file.lastIndexOf("\\")) + 1),
    // A glob of "DIR*": every entry of DIR, a directory with the separator after it.
    directory: (pattern) => {
      assert(pattern.endsWith("*"), pattern);
      const dir = form.normalize(pattern.slice(0, -1));
      return Object.keys(dates).filter((file) => {
        const name = file.endsWith(form.sep) ? file.slice(0, -1) : file;
        return form.dirname(name) + form.sep === dir;
      });
    },
    bbs: { errorlevel: status },
    user: { security: { level: level } },
    system: { node_dir: node_dir },
  };
  vm.runInNewContext(script, host, { filename: "vantrell-show.js" });
  return { printed, pauses };
}

const linux = "/sbbs/node1/";
const windows = "C:\\sbbs\\node2\\";
const drop = { "/sbbs/node1/SFDOORS.DAT": kRunStart };
const now = kRunStart + 1;
const cases = [
  // why, node dir, level, ANSI, the files there and their dates, the one file
  // shown (normalised) or null for a pause, the path form, the door's status
  ["ANSI caller on Linux", linux, 50, true, { ...drop, "/sbbs/node1/50SEC.CLR": now },
   "/sbbs/node1/50SEC.CLR", path.posix, 0],
  ["written in the second the drop file was", linux, 50, true,
   { ...drop, "/sbbs/node1/50SEC.CLR": kRunStart }, "/sbbs/node1/50SEC.CLR", path.posix, 0],
  ["caller without ANSI", linux, 50, false, { ...drop, "/sbbs/node1/SEC.BBS": kRunStart + 2 },
   "/sbbs/node1/SEC.BBS", path.posix, 0],
  ["board elsewhere", "/opt/synchronet/node3/", 20, true,
   { "/opt/synchronet/node3/SFDOORS.DAT": kRunStart, "/opt/synchronet/node3/20SEC.CLR": kRunStart },
   "/opt/synchronet/node3/20SEC.CLR", path.posix, 0],
  ["another node's file of this level is not this caller's", linux, 50, true,
   { ...drop, "/sbbs/node2/50SEC.CLR": now, "/sbbs/xtrn/vantrell/50SEC.CLR": now },
   null, path.posix, 0],
  ["ANSI caller on Windows", windows, 110, true,
   { "C:\\sbbs\\node2\\SFDOORS.DAT": kRunStart, "C:\\sbbs\\node2\\110SEC.CLR": kRunStart },
   "C:\\sbbs\\node2\\110SEC.CLR", path.win32, 0],
  ["Windows without ANSI", windows, 110, false,
   { "C:\\sbbs\\node2\\SFDOORS.DAT": kRunStart, "C:\\sbbs\\node2\\SEC.BBS": kRunStart },
   "C:\\sbbs\\node2\\SEC.BBS", path.win32, 0],
  // The door keeps the letter case of a file it replaces: the file is found
  // as the door finds it.
  ["an old lower-case colour file the door replaced", linux, 20, true,
   { ...drop, "/sbbs/node1/20sec.clr": now }, "/sbbs/node1/20sec.clr", path.posix, 0],
  ["an old lower-case plain file the door replaced", linux, 20, false,
   { ...drop, "/sbbs/node1/sec.bbs": now }, "/sbbs/node1/sec.bbs", path.posix, 0],
  ["the lower-case drop file of a board that asks for one", linux, 20, true,
   { "/sbbs/node1/sfdoors.dat": kRunStart + 5, "/sbbs/node1/20SEC.CLR": kRunStart + 4 },
   null, path.posix, 0],
  ["the name itself before a twin", linux, 20, true,
   { ...drop, "/sbbs/node1/20SEC.CLR": now, "/sbbs/node1/20sec.clr": now },
   "/sbbs/node1/20SEC.CLR", path.posix, 0],
  ["of twins, the lower-case one", linux, 20, true,
   { ...drop, "/sbbs/node1/20Sec.Clr": now, "/sbbs/node1/20sec.clr": now, "/sbbs/node1/20SEC.clr": now },
   "/sbbs/node1/20sec.clr", path.posix, 0],
  ["of twins in mixed case, the first in byte order", linux, 20, true,
   { ...drop, "/sbbs/node1/20sec.Clr": now, "/sbbs/node1/20SEC.clr": now, "/sbbs/node1/20Sec.clr": now },
   "/sbbs/node1/20SEC.clr", path.posix, 0],
  ["a directory of the name is passed over", linux, 20, true,
   { ...drop, "/sbbs/node1/20sec.clr/": now, "/sbbs/node1/20Sec.Clr": now },
   "/sbbs/node1/20Sec.Clr", path.posix, 0],
  // The door failed: what is there is an earlier run's, or nothing.
  ["an earlier run's colour file", linux, 50, true,
   { ...drop, "/sbbs/node1/50SEC.CLR": kRunStart - 1 }, null, path.posix, 1],
  ["an earlier caller's plain file", linux, 20, false,
   { ...drop, "/sbbs/node1/SEC.BBS": kRunStart - 600 }, null, path.posix, 1],
  ["an earlier caller's lower-case file", linux, 20, true,
   { ...drop, "/sbbs/node1/20sec.clr": kRunStart - 600 }, null, path.posix, 1],
  ["no colour file of this level", linux, 90, true, drop, null, path.posix, 1],
  // Each sign alone is enough: a file of this second beside a failed run, an
  // older file beside a status of 0 (a door ended before it wrote).
  ["a failed run beside a file of this second", linux, 50, true,
   { ...drop, "/sbbs/node1/50SEC.CLR": kRunStart }, null, path.posix, 1],
  ["an earlier file beside a status of 0", linux, 50, true,
   { ...drop, "/sbbs/node1/50SEC.CLR": kRunStart - 1 }, null, path.posix, 0],
];
for (const [why, node_dir, level, ansi, dates, file, form, status] of cases) {
  const { printed, pauses } = run(node_dir, level, ansi, dates, form, status);
  if (file === null) {
    assert.deepStrictEqual(printed, [], why + ": nothing shown");
    assert.strictEqual(pauses, 1, why + ": one pause");
    continue;
  }
  assert.strictEqual(pauses, 0, why + ": no pause of the script's own");
  assert.deepStrictEqual(printed, [[file]], why + ": the one file, given no mode");
}
console.log("vantrell-show.js: " + cases.length + " callers, each shown the right file or the door's report");
