// Reads kits/enigma/ as ENiGMA½ reads it and checks what ENiGMA½ then does
// with it:
//   node check_kit.js SOURCE_DIR
// - every kit file parses with hjson 3.2.2, the parser and version ENiGMA½
//   reads its menu files with (the one-line config block that stops ENiGMA½
//   from starting is refused by it too, so the check can tell);
// - the door entry runs the door with DOOR.SYS, on its standard I/O, in the
//   directory of vantrell.cfg, with the command line the documentation gives,
//   and uses only the names ENiGMA½ knows;
// - the menus that show the file pick, for every caller on every node the
//   kit names, the file the door has just written for that caller, as
//   ENiGMA½ chooses among art: and next: entries (the first whose acs holds).
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");

const source = process.argv[2];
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
const commandLine = [config.cmd, ...config.args].join(" ");
assert(!/\s/.test(config.args.join("")), "an argument with a blank in it is no command line the documentation can show");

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
// removed, so that a failed run shows the door's report and nothing an
// earlier caller left.
assert.strictEqual(config.preCmd, "/bin/rm");
assert.deepStrictEqual(config.preCmdArgs.slice(0, 2), ["-f", "--"]);
for (const [node, files] of Object.entries(shownOnNode)) {
  const removed = config.preCmdArgs.slice(2).map((arg) => arg.replace("{dropFileDir}", enigma.dropDir(node)));
  assert.deepStrictEqual(new Set(removed), files, `node ${node}: removed before the door`);
}

// 4. The show menus: one clear (the colour file clears itself, the plain file
// does not), one pause, the bytes read as code page 437, and a next: that
// goes back instead of running the door again.
for (const [name, cls] of [["doorVantrellShowColour", false], ["doorVantrellShowPlain", true]]) {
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
