// Reads kits/enigma/ as ENiGMA½ reads it and checks what ENiGMA½ then does
// with it:
// - every kit file parses with hjson 3.2.2, the parser and version ENiGMA½
//   reads its menu files with (the one-line config block that stops ENiGMA½
//   from starting is refused by it too, so the check can tell);
// - the door entry runs the door with DOOR.SYS, on its standard I/O, in the
//   directory of vantrell.cfg, with the command line the documentation gives,
//   and uses only the names ENiGMA½ knows;
// - the menus that show the file pick, for every caller on every node the
//   kit names, the file the door has just written for that caller, as
//   ENiGMA½ chooses among art: and next: entries (the first whose acs holds);
// - before the door, every letter case of those files is removed from the
//   node's directory, so that the door writes them under the names the
//   menus give, and a failed run shows no earlier caller's file;
// - a failed run's report stays on the caller's screen through ENiGMA½'s
//   clean-up and its pause: the door's own report, run by the door entry,
//   between the bytes the real ENiGMA½ sent around it (a fixture).
//   node check_kit.js SOURCE_DIR DOOR
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const os = require("os");
const { execFileSync } = require("child_process");

const source = process.argv[2];
const doorBinary = process.argv[3];
const hjson = loadHjson();
const kit = (name) => fs.readFileSync(path.join(source, "kits/enigma", name), "utf8");

function loadHjson() {
  let dir;
  try {
    dir = path.dirname(require.resolve("hjson/package.json"));
  } catch (e) {
    const root = execFileSync("npm", ["root", "-g"], { encoding: "utf8" }).trim();
    dir = path.join(root, "hjson");
  }
  const version = JSON.parse(fs.readFileSync(path.join(dir, "package.json"), "utf8")).version;
  assert.strictEqual(version, "3.2.2", `hjson ${version} found in ${dir}; tests/install-deps installs 3.2.2`);
  return require(dir);
}

// Facts read from ENiGMA½ 0.5.0-beta's source.
const enigma = {
  // door.js: the names an argument may hold in braces
  argNames: ["dropFile", "dropFilePath", "dropFileDir", "userAreaDir", "node", "srvPort", "userId",
             "userName", "termWidth", "termHeight", "cwd"],
  // abracadabra.js and door.js: the door entry's config
  doorConfig: ["name", "dropFileType", "cmd", "args", "preCmd", "preCmdArgs", "cwd", "env", "nodeMax",
               "tooManyArt", "io", "encoding", "menuFlags"],
  ioTypes: ["stdio", "socket"],
  // dropfile.js: DOOR writes DOOR.SYS
  dropFileTypes: ["CALLINFO", "CHAIN", "CURRUSER", "DOOR", "DOOR32", "DORINFO", "INFO", "JUMPER", "PCBOARD",
                  "SFDOORS", "SXDOOR", "TRIBBS", "USERINFO"],
  // menu_module.js: MenuFlags
  menuFlags: ["noHistory", "mergeFlags", "forwardArgs"],
  // system_menu_method.js: what @systemMethod: may name
  systemMethods: ["login", "login2FA_OTP", "setClientEncoding", "logoff", "prevMenu", "nextMenu", "prevConf",
                  "nextConf", "prevArea", "nextArea", "sendForgotPasswordEmail", "optimizeDatabases"],
  // menu_module.js: the show menus' config
  menuConfig: ["cls", "pause", "encodedAs"],
  // iconv-lite's names that ENiGMA½ hands a file's bytes to
  encodings: ["cp437"],
  // user.js getLegacySecurityLevel: root (user 1) or sysops 100, users 30, else 10
  level: (caller) => (caller.id === 1 || caller.groups.includes("sysops") ? 100
                    : caller.groups.includes("users") ? 30 : 10),
  // config_default.js: paths.dropFiles is <ENiGMA½ directory>/drop/, a node's is node<N>
  dropDir: (node) => `/opt/enigma/drop/node${node}`,
};

// The ACS codes the kit uses, as acs.md and acs.js define them.
const acsCodes = {
  NN: (caller, args) => args.includes(caller.node),
  ID: (caller, args) => args.includes(caller.id),
  GM: (caller, args) => args.some((group) => caller.groups.includes(group)),
  TT: (caller, args) => args.includes(caller.termType),
};

// An ACS string with the grammar of acs.md: codes with a number or a [list],
// ! binds tightest, then AND (& or nothing), then |; parentheses group.
function acs(text, caller) {
  const tokens = text.match(/[A-Z]{2}(?:\d+|\[[^\]]*\])?|[!&|()]|\S/g);
  let at = 0;
  const peek = () => tokens[at];
  function primary() {
    const token = tokens[at++];
    if (token === "!") return !primary();
    if (token === "(") {
      const value = or();
      assert.strictEqual(tokens[at++], ")", `${text}: a ( without its )`);
      return value;
    }
    const match = /^([A-Z]{2})(?:(\d+)|\[([^\]]*)\])?$/.exec(token || "");
    assert(match, `${text}: ${token} is no ACS code`);
    assert(match[1] in acsCodes, `${text}: ${match[1]} is not a code this check knows`);
    const args = match[2] !== undefined ? [match[2]] : match[3] !== undefined ? match[3].split(",").map((s) => s.trim()) : [];
    return acsCodes[match[1]](caller, args.map((a) => (/^\d+$/.test(a) ? Number(a) : a)));
  }
  function and() {
    let value = primary();
    while (peek() !== undefined && peek() !== "|" && peek() !== ")") {
      if (peek() === "&") at++;
      value = primary() && value;
    }
    return value;
  }
  function or() {
    let value = and();
    while (peek() === "|") {
      at++;
      value = and() || value;
    }
    return value;
  }
  const value = or();
  assert.strictEqual(at, tokens.length, `${text}: left over after ${tokens.slice(0, at).join(" ")}`);
  return value;
}

// acs.js getConditionalValue: the first entry whose acs holds, or that has none.
function conditional(setting, member, caller) {
  if (!Array.isArray(setting)) return setting;
  const entry = setting.find((e) => !("acs" in e) || acs(e.acs, caller));
  return entry ? entry[member] : undefined;
}

// The screen a caller's terminal shows after `bytes`: a small ANSI terminal
// (cursor moves, clears, scrolling at the bottom row; colours ignored).
function renderScreen(bytes, rows, columns) {
  const blankRow = () => new Array(columns).fill(" ");
  let screen = Array.from({ length: rows }, blankRow);
  let row = 0;
  let column = 0;
  const lineFeed = () => {
    if (row === rows - 1) screen = [...screen.slice(1), blankRow()];
    else row++;
  };
  for (let i = 0; i < bytes.length; i++) {
    const c = bytes[i];
    if (c === "\x1b" && bytes[i + 1] === "[") {
      const m = /^\x1b\[([?=]?)([\d;]*)([A-Za-z])/.exec(bytes.slice(i));
      assert(m, `an escape sequence this terminal does not know at ${JSON.stringify(bytes.slice(i, i + 8))}`);
      i += m[0].length - 1;
      const n = m[2].split(";").map((p) => (p === "" ? 0 : Number(p)));
      if (m[1] !== "") continue;
      switch (m[3]) {
        case "H": case "f":
          row = Math.min(Math.max(n[0] || 1, 1), rows) - 1;
          column = Math.min(Math.max(n[1] || 1, 1), columns) - 1;
          break;
        case "J": if (n[0] === 2) screen = Array.from({ length: rows }, blankRow); break;
        case "K": for (let x = column; x < columns; x++) screen[row][x] = " "; break;
        case "r": row = 0; column = 0; break;
        case "A": row = Math.max(row - (n[0] || 1), 0); break;
        case "B": row = Math.min(row + (n[0] || 1), rows - 1); break;
        case "C": column = Math.min(column + (n[0] || 1), columns - 1); break;
        case "D": column = Math.max(column - (n[0] || 1), 0); break;
        default: break;  // colours, modes
      }
    } else if (c === "\r") {
      column = 0;
    } else if (c === "\n") {
      lineFeed();
    } else if (c === "\b") {
      column = Math.max(column - 1, 0);
    } else if (c >= " ") {
      if (column === columns) { column = 0; lineFeed(); }
      screen[row][column++] = c;
    }
  }
  return screen.map((r) => r.join("").trimEnd());
}

// 1. Each file parses; the one-line form that stopped ENiGMA½ does not.
const menus = hjson.parse(kit("vantrell.hjson")).menus;
const item = hjson.parse(kit("doors-menu-item.hjson"));
assert.throws(() => hjson.parse("{\n  config: { cls: true, pause: true, encodedAs: cp437 }\n}"),
              /End of input while parsing an object/);

// 2. The door entry and the menu item that runs it.
const door = menus.doorVantrell;
assert.strictEqual(item.action, "@menu:doorVantrell");
assert.strictEqual(door.module, "abracadabra");
const config = door.config;
for (const key of Object.keys(config)) assert(enigma.doorConfig.includes(key), `door config ${key} is no name ENiGMA½ reads`);
assert.strictEqual(config.dropFileType, "DOOR", "without DOOR ENiGMA½ writes no DOOR.SYS");
assert(enigma.dropFileTypes.includes(config.dropFileType));
assert.strictEqual(config.io, "stdio");
assert.strictEqual(config.encoding, "cp437", "the door's console is code page 437");
assert.strictEqual(config.cwd, "/opt/enigma/doors/vantrell", "the door runs in the directory of vantrell.cfg");
for (const flag of config.menuFlags) assert(enigma.menuFlags.includes(flag), `menu flag ${flag}`);
assert(config.menuFlags.includes("noHistory"), "without noHistory the show menu's way back runs the door again");
for (const arg of [...config.args, ...config.preCmdArgs]) {
  for (const [, name] of arg.matchAll(/\{([^}]*)\}/g)) assert(enigma.argNames.includes(name), `{${name}} is expanded by no ENiGMA½`);
}
// The door, and its options; run straight, or by a shell ("-c", the
// script, then the door and its options as $0 and $@).
const viaShell = config.cmd === "/bin/sh";
if (viaShell) assert.strictEqual(config.args[0], "-c");
const doorArgs = viaShell ? config.args.slice(2) : [config.cmd, ...config.args];
// The door entry's command line (cmd, then args), and the program and
// arguments to run it with another door in the door's place.
const entryLine = [config.cmd, ...config.args];
const withDoor = (door, line) => (viaShell ? [line[0], [...line.slice(1, 3), door, ...line.slice(4)]]
                                           : [door, line.slice(1)]);
const commandLine = doorArgs.join(" ");
assert.strictEqual(doorArgs[0], "/usr/bin/vantrell");
assert(!/\s/.test(doorArgs.join("")), "an argument with a blank in it is no command line the documentation can show");
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "enigma-kit-"));
const formatted = (args, values) => args.map((arg) => arg.replace(/\{(\w+)\}/g, (_, name) => values[name]));
{
  // The door gets every option as it stands.
  const echo = path.join(scratch, "echo-args");
  fs.writeFileSync(echo, '#!/bin/sh\nprintf "%s\\n" "$@"\n', { mode: 0o755 });
  const out = execFileSync(...withDoor(echo, entryLine), { encoding: "latin1" });
  assert.strictEqual(out.replace(/^\n*/, ""), doorArgs.slice(1).join("\n") + "\n", "the options the door entry gives the door");
}

// 3. What each caller is shown: the files the door writes for that caller's
// node and level (both in the node's drop directory: the plain file beside
// DOOR.SYS, the colour file under --colour-prefix).
const argAfter = (option) => config.args[config.args.indexOf(option) + 1];
assert.strictEqual(argAfter("--door-file"), "{dropFilePath}");
assert.strictEqual(argAfter("--colour-prefix"), "{dropFileDir}/", "the colour file goes in the node's directory");
assert(!config.args.includes("--plain-prefix"), "the plain file stays beside DOOR.SYS, in the node's directory");
const callers = [];
for (const node of [1, 2, 3, 4]) {
  for (const [who, id, groups] of [["root", 1, ["users", "sysops"]], ["root taken out of sysops", 1, ["users"]],
                                   ["a sysop", 7, ["users", "sysops"]],
                                   ["a user", 8, ["users"]], ["a caller of no group", 9, []]]) {
    for (const termType of ["ansi-bbs", "xterm", "dumb"]) callers.push({ who, node, id, groups, termType });
  }
}
const shownOnNode = {};
for (const caller of callers) {
  const name = `${caller.who} on node ${caller.node} (${caller.termType})`;
  const next = conditional(door.next, "next", caller);
  const show = menus[next];
  assert(show, `${name}: next ${next} is no menu of the kit`);
  const expected = caller.termType === "dumb" ? `${enigma.dropDir(caller.node)}/SEC.BBS`
                                              : `${enigma.dropDir(caller.node)}/${enigma.level(caller)}SEC.CLR`;
  assert.strictEqual(conditional(show.art, "art", caller), expected, name);
  (shownOnNode[caller.node] = shownOnNode[caller.node] || new Set()).add(expected);
}
// Before the door runs, every file a caller of that node can be shown is
// removed in every letter case, so that a failed run shows the door's report
// and nothing an earlier caller left, and the door (which replaces a file of
// another letter case under that file's name) writes the names the menus
// show. The pre-command is run on a node directory that holds such files.
for (const [node, files] of Object.entries(shownOnNode)) {
  const dir = path.join(scratch, `node${node}`);
  fs.mkdirSync(dir);
  const shown = [...files].map((file) => path.basename(file));
  const twins = shown.flatMap((name) => [name, name.toLowerCase(), name.replace(/SEC/, "Sec").replace(/\.(...)$/, (m) => m.toLowerCase())]);
  const kept = ["DOOR.SYS", "20sec.clr", "SEC.BBS.old", "caller", "30SECS.CLR"];
  for (const name of [...twins, ...kept]) fs.writeFileSync(path.join(dir, name), "an earlier caller's values");
  execFileSync(config.preCmd, formatted(config.preCmdArgs, { dropFileDir: dir }));
  assert.deepStrictEqual(fs.readdirSync(dir).sort(), [...kept].sort(), `node ${node}: what the pre-command leaves`);
  for (const file of files) assert(path.dirname(file) === enigma.dropDir(node), `${file} is not in node ${node}'s directory`);
}

// A failed run, as the caller sees it on a 24-row screen: ENiGMA½ clears the
// screen and runs the door entry; when the door has ended it moves to the
// bottom row and writes two line ends (two rows scroll away), then the show
// menu finds no file and writes its pause prompt at row 1. The fixture holds
// what the real ENiGMA½ sent around the door's report.
const failedRun = fs.readFileSync(path.join(source, "tests/fixtures/hosts/enigma.caller-failed.bytes"), "latin1");
const cleared = failedRun.indexOf("\x1b[2J\x1b[H") + "\x1b[2J\x1b[H".length;
const reportEnd = /VTRSETUP\.EXE\r*\n/.exec(failedRun);
const hostBefore = failedRun.slice(0, cleared);
const hostAfter = failedRun.slice(reportEnd.index + reportEnd[0].length);
const reportLines = ["FILE NOT FOUND", "EITHER SFDOORS.DAT IS NOT IN THE CURRENT DIRECTORY", "OR YOU DIDN'T RUN VTRSETUP.EXE"];
// As captured (the door run straight after the clear), the report is gone.
assert.deepStrictEqual(renderScreen(failedRun, 24, 80).slice(0, 2), [">> smash your keyboard <<P.EXE", ""],
                       "the fixture, rendered, is not the screen the caller saw");
{
  const board = path.join(scratch, "board");
  fs.mkdirSync(board);
  const drop = path.join(scratch, "drop", "node1");
  fs.mkdirSync(drop, { recursive: true });
  // No vantrell.cfg in the door's directory: the door gives its report.
  const args = formatted(entryLine, { dropFilePath: path.join(drop, "DOOR.SYS"), dropFileDir: drop });
  args[args.indexOf("--log") + 1] = path.join(scratch, "vantrell.log");
  fs.writeFileSync(path.join(drop, "DOOR.SYS"), fs.readFileSync(path.join(source, "tests/fixtures/hosts/enigma.DOOR.SYS")));
  let console = "";
  try {
    execFileSync(...withDoor(doorBinary, args), { cwd: board, encoding: "latin1" });
    assert.fail("the door did not fail without vantrell.cfg");
  } catch (e) {
    assert.strictEqual(e.status, 1, `the door ended with ${e.status}: ${e.stderr}`);
    console = e.stdout;
  }
  assert(console.includes("VTRSETUP.EXE"), "the door wrote no report");
  const screen = renderScreen(hostBefore + console + hostAfter, 24, 80);
  const promptRow = screen.findIndex((row) => row.startsWith(">> smash your keyboard <<"));
  assert(promptRow >= 0, "no pause prompt:\n" + screen.join("\n"));
  for (const line of reportLines) {
    assert(screen.includes(line), `"${line}" is not on the caller's screen at the pause:\n${screen.join("\n")}`);
  }
}
fs.rmSync(scratch, { recursive: true, force: true });

// 4. The show menus: no clear of their own (the colour file clears the screen
// itself; a clear would take a failed run's report away before the pause, and
// a terminal without ANSI prints it), one pause, the bytes read as code page
// 437, and a next: that goes back instead of running the door again.
for (const [name, cls] of [["doorVantrellShowColour", false], ["doorVantrellShowPlain", false]]) {
  const show = menus[name];
  for (const key of Object.keys(show.config)) assert(enigma.menuConfig.includes(key), `${name}: config ${key}`);
  assert.deepStrictEqual(show.config, { cls, pause: true, encodedAs: "cp437" }, name);
  assert(enigma.encodings.includes(show.config.encodedAs));
  assert.strictEqual(show.next, "@systemMethod:prevMenu", name);
  assert(enigma.systemMethods.includes(show.next.split(":")[1]));
  assert(!("module" in show), `${name} is a plain menu`);
}
assert.deepStrictEqual(Object.keys(menus).sort(), ["doorVantrell", "doorVantrellShowColour", "doorVantrellShowPlain"]);

// 5. The documentation gives this command line and these files.
const docs = fs.readFileSync(path.join(source, "docs/hosts.md"), "utf8");
const section = docs.slice(docs.indexOf("\n### ENiGMA½\n"), docs.indexOf("\n### ", docs.indexOf("\n### ENiGMA½\n") + 5));
const codeLines = section.split("\n").filter((l) => l.startsWith("    ")).map((l) => l.slice(4));
assert(codeLines.includes(commandLine), `docs/hosts.md's ENiGMA½ section does not show the command line ${commandLine}`);
for (const file of ["kits/enigma/vantrell.hjson", "kits/enigma/doors-menu-item.hjson"]) {
  assert(section.includes(`\`${file}\``), `docs/hosts.md's ENiGMA½ section does not name ${file}`);
}
for (const [where, text] of [["README.md", fs.readFileSync(path.join(source, "README.md"), "utf8")], ["docs/hosts.md", docs]]) {
  const row = text.split("\n").find((l) => l.startsWith("| [ENiGMA½]"));
  assert(row && row.includes(`\`${commandLine}\``), `${where}'s host table does not give the command line ${commandLine}`);
}
console.log(`check_kit: kits/enigma parses as ENiGMA½ reads it; ${callers.length} callers each shown their own file`);
