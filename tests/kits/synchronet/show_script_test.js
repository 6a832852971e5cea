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

// The files the script hands to console.printfile for one caller.
function shown(node_dir, level, ansi) {
  const printed = [];
  const loaded = [];
  const host = {
    load: (name) => {
      loaded.push(name);
      host.USER_ANSI = kUserAnsi;
    },
    console: {
      term_supports: (flags) => (flags === kUserAnsi ? ansi : assert.fail("asked for " + flags)),
      printfile: (file, ...rest) => printed.push([file, ...rest]),
    },
    user: { security: { level: level } },
    system: { node_dir: node_dir },
  };
  vm.runInNewContext(script, host, { filename: "vantrell-show.js" });
  assert.deepStrictEqual(loaded, ["sbbsdefs.js"]);
  return printed;
}

const cases = [
  // why, node dir, level, ANSI, the one file shown (normalised), the path form
  ["ANSI caller on Linux", "/sbbs/node1/", 50, true, "/sbbs/xtrn/vantrell/50SEC.CLR", path.posix],
  ["caller without ANSI", "/sbbs/node1/", 50, false, "/sbbs/node1/SEC.BBS", path.posix],
  ["board elsewhere", "/opt/synchronet/node3/", 20, true, "/opt/synchronet/xtrn/vantrell/20SEC.CLR", path.posix],
  ["ANSI caller on Windows", "C:\\sbbs\\node2\\", 110, true, "C:\\sbbs\\xtrn\\vantrell\\110SEC.CLR", path.win32],
  ["Windows without ANSI", "C:\\sbbs\\node2\\", 110, false, "C:\\sbbs\\node2\\SEC.BBS", path.win32],
];
for (const [why, node_dir, level, ansi, file, form] of cases) {
  const printed = shown(node_dir, level, ansi);
  assert.strictEqual(printed.length, 1, why + ": " + JSON.stringify(printed));
  assert.strictEqual(printed[0].length, 1, why + ": printfile given a mode");
  assert.strictEqual(form.normalize(printed[0][0]), file, why);
}
console.log("vantrell-show.js: " + cases.length + " callers, each shown the right file");
