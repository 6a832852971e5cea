// Reads both install-xtrn.ini files as Synchronet's installer (jsexec
// install-xtrn) reads them and checks what it would install:
//   node install_ini_test.js SOURCE_DIR
// The installer evaluates settings and type in its own scope, where only the
// names of its sbbsdefs.js exist: a name from the C headers alone (XTRN_STDIO,
// say) throws a ReferenceError there, and the installer then installs nothing
// and still exits 0.
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const vm = require("vm");

// Facts read from Synchronet 3.22a's exec/load/sbbsdefs.js: the program
// settings bits and the drop-file types, every name the installer knows for them.
const kSettings = {
  XTRN_MULTIUSER: 1 << 0, XTRN_ANSI: 1 << 1, XTRN_IO_INTS: 1 << 2, XTRN_MODUSERDAT: 1 << 3,
  XTRN_WWIVCOLOR: 1 << 4, XTRN_EVENTONLY: 1 << 5, XTRN_STARTUPDIR: 1 << 6, XTRN_REALNAME: 1 << 7,
  XTRN_SWAP: 1 << 8, XTRN_FREETIME: 1 << 9, XTRN_QUICKBBS: 1 << 10, XTRN_BIN: 1 << 11,
  XTRN_QUOTEALL: 1 << 12, XTRN_QUOTENONE: 1 << 13, XTRN_NATIVE: 1 << 14, XTRN_STRIPKLUDGE: 1 << 15,
  XTRN_CHKTIME: 1 << 16, XTRN_LWRCASE: 1 << 17, XTRN_SH: 1 << 18, XTRN_PAUSE: 1 << 19,
  XTRN_NOECHO: 1 << 20, XTRN_QUOTEWRAP: 1 << 21, XTRN_SAVECOLUMNS: 1 << 22, XTRN_UTF8: 1 << 23,
  XTRN_TEMP_DIR: 1 << 24, XTRN_UART: 1 << 25, XTRN_FOSSIL: 1 << 26, XTRN_NODISPLAY: 1 << 27,
  XTRN_CONIO: 1 << 31,
};
const kDropFiles = {
  XTRN_NONE: 0, XTRN_SBBS: 1, XTRN_WWIV: 2, XTRN_GAP: 3, XTRN_RBBS: 4, XTRN_WILDCAT: 5,
  XTRN_PCBOARD: 6, XTRN_SPITFIRE: 7, XTRN_UTI: 8, XTRN_SR: 9, XTRN_RBBS1: 10, XTRN_TRIBBS: 11,
  XTRN_DOOR32: 12,
};
// The keys the installer reads (exec/install-xtrn.js): the file's own, and a
// [prog:CODE] section's. Any other key is dropped without a word.
const kRootKeys = ["name", "desc", "by", "cats", "subs", "inst"];
const kProgKeys = ["name", "cats", "cmd", "clean_cmd", "settings", "ars", "execution_ars", "type",
                   "event", "cost", "startup_dir", "textra", "max_time",
                   "note", "fail", "prompt", "required", "last", "done"];
// Synchronet keeps this many characters of a command line (LEN_CMD).
const kCommandLength = 100;
// Native, intercept I/O, multiple concurrent users: the settings the door needs.
const kDoorSettings = 16389;

// An ini file as Synchronet's reader takes it: "[section]" heads, "key = value",
// lines starting with ';' are comments. Keys are matched in any letter case.
function read_ini(file) {
  const sections = { "": {} };
  let current = sections[""];
  for (const raw of fs.readFileSync(file, "latin1").split("\n")) {
    const line = raw.replace(/\r$/, "").trim();
    if (line === "" || line.startsWith(";")) continue;
    const head = /^\[(.*)\]$/.exec(line);
    if (head) {
      assert(!(head[1] in sections), file + ": section [" + head[1] + "] twice");
      current = sections[head[1]] = {};
      continue;
    }
    const pair = /^([^=]+?)\s*=\s*(.*)$/.exec(line);
    assert(pair, file + ": not a key = value line: " + line);
    const key = pair[1].toLowerCase();
    assert(!(key in current), file + ": key " + key + " twice");
    current[key] = pair[2];
  }
  return sections;
}

// The installer's eval of a settings or type value, in a scope of the names it knows.
function installer_eval(expression) {
  return vm.runInNewContext(expression, Object.assign({}, kSettings, kDropFiles));
}

// The commented-out command line with --log that the file offers in place of cmd.
function log_command(file) {
  const lines = fs.readFileSync(file, "latin1").split("\n").filter((l) => /^;cmd = .* -l /.test(l));
  assert.strictEqual(lines.length, 1, file + ": one ;cmd = line with -l (--log)");
  return lines[0].slice(";cmd = ".length);
}

const source = process.argv[2];
const programs = {};
for (const name of ["kits/synchronet/install-xtrn.ini", "kits/synchronet/windows/install-xtrn.ini"]) {
  const file = path.join(source, name);
  const ini = read_ini(file);
  for (const key of Object.keys(ini[""])) assert(kRootKeys.includes(key), name + ": root key " + key);
  const sections = Object.keys(ini).filter((s) => s !== "");
  assert.deepStrictEqual(sections, ["prog:VANTRELL"], name);
  const prog = ini["prog:VANTRELL"];
  for (const key of Object.keys(prog)) assert(kProgKeys.includes(key), name + ": [prog:] key " + key);

  assert.strictEqual(installer_eval(prog.settings), kDoorSettings, name + ": settings " + prog.settings);
  assert.strictEqual(installer_eval(prog.type), kDropFiles.XTRN_SPITFIRE, name + ": type " + prog.type);
  assert.strictEqual(prog.clean_cmd, "?vantrell-show.js", name);
  assert(!("startup_dir" in prog), name + ": the start-up directory is the ini's own");

  // The command line with --log is the command line and the log named in the
  // start-up directory. Both fit, also with the door's whole path written out
  // in place of %s on Windows, and both put the colour file in the node
  // directory (%n), where only this node's runs write.
  const logged = log_command(file);
  assert.strictEqual(logged, prog.cmd + " -l vantrell.log", name);
  for (const line of [prog.cmd, logged]) {
    const whole = line.replace(/^%svantrell\.exe /, "C:\\sbbs\\xtrn\\vantrell\\vantrell.exe ");
    assert(whole.length <= kCommandLength, name + ": " + whole.length + " characters: " + whole);
    assert(/ -C %n( |$)/.test(line), name + ": the colour file in the node directory: " + line);
    assert(/ -f %n( |$)/.test(line), name + ": the drop file in the node directory: " + line);
  }
  programs[name] = prog;
}

// A name the installer does not know is refused as the installer refuses it.
assert.throws(() => installer_eval("XTRN_NATIVE|XTRN_STDIO|XTRN_MULTIUSER"), { name: "ReferenceError" });

// The Windows file is the Linux one but for the door's path.
const [linux, windows] = Object.values(programs);
const door = (cmd) => cmd.split(" ")[0];
assert.strictEqual(door(linux.cmd), "/usr/bin/vantrell");
assert.strictEqual(door(windows.cmd), "%svantrell.exe");
assert.deepStrictEqual(Object.assign({}, windows, { cmd: "" }), Object.assign({}, linux, { cmd: "" }));
assert.strictEqual(windows.cmd.slice(door(windows.cmd).length), linux.cmd.slice(door(linux.cmd).length));
console.log("install-xtrn.ini: both files install settings " + kDoorSettings + " with the documented command lines");
