#!/usr/bin/env python3
"""The WWIV kit is what WWIV 5.9 reads, and what docs/hosts.md says it is.

  check_kit.py SOURCE_DIR         checks kits/wwiv/ and the documentation
  check_kit.py SOURCE_DIR --self  also shows the checker broken kits, each of
                                  which it must refuse

Each JSON file parses; the chain and the menu item hold the keys WWIV's
loaders read, with values WWIV knows; the chain runs the kit's start script on
the node's door.sys, and the start script (which sh reads) runs the door with
both files in the node's directory and the options after %R; the menu item
runs the kit's chain and script; the script calls only what WWIV's Basic
offers; the command lines, in the kit, the WWIV section of docs/hosts.md and
the README's table, are one and the same; every kit file the section names
exists. What the kit shows a caller is run in run_kit.py.
"""
import copy
import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from kit_docs import code_lines, section  # noqa: E402

# Facts read from WWIV 5.9's source.
# The fields of a chain in data/chains.json ({"version": 1, "chains": [...]}).
CHAIN_FIELDS = {
    "filename": str, "description": str, "exec_mode": str, "dir": str, "ansi": bool,
    "local_only": bool, "multi_user": bool, "acs": str, "regby": list, "usage": int,
    "local_console_cp437": bool, "pause": bool,
}
EXEC_MODES = ["none", "DOS", "FOSSIL", "STDIO", "NETFOSS", "SOCK_PORT", "SOCK_UNIX"]
CHAIN_DIRS = ["bbs", "temp"]
# The codes a chain's command line may hold (%% is a literal %).
COMMAND_CODES = set("ABCDEHIKMNOPRSTU%")
# A menu item and its actions, as menus/<set>/<menu>.mnu.json holds them.
MENU_ITEM_FIELDS = {
    "item_key": str, "item_text": str, "visible": bool, "help_text": str, "log_text": str,
    "instance_message": str, "acs": str, "password": str, "actions": list,
}
MENU_ACTION_FIELDS = {"cmd": str, "data": str, "acs": str}
# Menu commands that run a chain, a script or show a file.
MENU_COMMANDS = ["RunDoor", "RunDoorFree", "RunDoorNumber", "RunDoorNumberFree", "RunBasic",
                 "PrintFile", "PrintFileNA"]
# WWIV Basic: the functions of the modules wwiv and wwiv.io, the values its
# access checks know (of the ones a kit may ask), and its macro characters
# for the caller's values.
BASIC_FUNCTIONS = {
    "wwiv.version", "wwiv.module_name", "wwiv.command", "wwiv.eval", "wwiv.interpret",
    "wwiv.io.module_name", "wwiv.io.puts", "wwiv.io.outstr", "wwiv.io.pl", "wwiv.io.printfile",
    "wwiv.io.gets", "wwiv.io.getkey", "wwiv.io.cls", "wwiv.io.nl", "wwiv.io.yn", "wwiv.io.ny",
    "wwiv.io.pause",
}
ACCESS_VALUES = {"bbs.node", "bbs.name", "user.sl", "user.dsl", "user.ansi", "user.sysop"}
MACRO_CHARACTERS = set("%#&ACDKLNSUfk")

# The kit's files.
KIT_FILES = ["chains.json", "main-menu-item.json", "vantrell.bas", "vantrell-start"]
# The chain's command line: the start script, where the package installs it,
# on the node's door.sys.
START_SCRIPT = "/usr/share/vantrell/kits/wwiv/vantrell-start"
CHAIN_COMMAND = START_SCRIPT + " %R"


def check_fields(what, record, fields):
    errors = []
    if not isinstance(record, dict):
        return ["%s is not a JSON object" % what]
    for name in sorted(set(record) - set(fields)):
        errors.append("%s: %r is no field WWIV reads" % (what, name))
    for name, kind in fields.items():
        if name not in record:
            errors.append("%s: no %r" % (what, name))
        elif type(record[name]) is not kind:
            errors.append("%s: %r is not a %s" % (what, name, kind.__name__))
    return errors


def door_line(start):
    lines = [line.strip() for line in start.split("\n") if line.strip().startswith("/usr/bin/vantrell ")]
    return lines[0] if len(lines) == 1 else None


def check_start(start):
    """The errors of the start script's text."""
    errors = []
    if not start.startswith("#!/bin/sh\n"):
        errors.append("the start script does not start with #!/bin/sh")
    run = subprocess.run(["sh", "-n"], input=start.encode("utf-8"), capture_output=True)
    if run.returncode != 0:
        errors.append("sh does not read the start script: " + run.stderr.decode("utf-8", "replace").strip())
    line = door_line(start)
    if line is None:
        return errors + ["the start script does not run /usr/bin/vantrell on one line"]
    for option in ["--native", "--door-sys", '--door-file "$door_sys"', "--codes wwiv", "--console cp437"]:
        if (" " + option + " ") not in line:
            errors.append("the start script runs the door without %s" % option)
    if ' --colour-prefix "$node_dir" ' not in line:
        errors.append("the start script does not put the colour file in the node's directory "
                      "(two callers of one level would share it)")
    if not line.endswith(' "$@"'):
        errors.append("the start script does not hand the door the options after %R")
    return errors


def check_kit(chains, item, script, start):
    """The errors of a kit: chains.json and main-menu-item.json parsed, the
    scripts' texts."""
    errors = []
    if not isinstance(chains, dict) or chains.get("version") != 1 or \
            not isinstance(chains.get("chains"), list) or len(chains["chains"]) != 1:
        return ['chains.json is not {"version": 1, "chains": [one chain]}']
    chain = chains["chains"][0]
    errors += check_fields("the chain", chain, CHAIN_FIELDS)
    if errors:
        return errors
    if chain["exec_mode"] != "STDIO":
        errors.append("the chain's exec_mode is %r, not STDIO (the caller would see none of the "
                      "door's console)" % chain["exec_mode"])
    if chain["exec_mode"] not in EXEC_MODES:
        errors.append("the chain's exec_mode %r is none of WWIV's" % chain["exec_mode"])
    if chain["dir"] != "bbs":
        errors.append("the chain's dir is %r, not bbs (vantrell.cfg is in the BBS root)" % chain["dir"])
    if not chain["multi_user"]:
        errors.append("the chain is not multi_user: a second node could not run the door")
    for code in re.findall(r"%(.)", chain["filename"]):
        if code.upper() not in COMMAND_CODES:
            errors.append("the command line's %%%s is no code of WWIV's" % code)
    if not chain["filename"].startswith("/"):
        errors.append("the command line does not start with an absolute path")
    elif chain["filename"] != CHAIN_COMMAND:
        errors.append("the command line is %r, not the kit's start script on the node's door.sys (%s)"
                      % (chain["filename"], CHAIN_COMMAND))
    errors += check_start(start)

    errors += check_fields("the menu item", item, MENU_ITEM_FIELDS)
    if errors:
        return errors
    key = item["item_key"]
    if not (len(key) == 1 or (len(key) == 2 and key[0] == "/")):
        errors.append("the item key %r cannot be typed with hot keys (one character, or / and one)" % key)
    actions = item["actions"]
    for number, action in enumerate(actions, 1):
        errors += check_fields("action %d" % number, action, MENU_ACTION_FIELDS)
    if errors:
        return errors
    commands = [(action["cmd"], action["data"]) for action in actions]
    for command, _ in commands:
        if command not in MENU_COMMANDS:
            errors.append("the menu command %r is not WWIV's" % command)
    if commands != [("RunDoor", chain["description"]), ("RunBasic", "vantrell.bas")]:
        errors.append("the menu item's actions are %r, not RunDoor %r then RunBasic vantrell.bas"
                      % (commands, chain["description"]))

    code = "\n".join(line for line in script.split("\n") if not line.lstrip().startswith("'"))
    for function in re.findall(r"\b(wwiv(?:\.\w+)+)\s*\(", code, re.IGNORECASE):
        if function.lower() not in BASIC_FUNCTIONS:
            errors.append("the script calls %s, which WWIV's Basic does not have" % function)
    for expression in re.findall(r'wwiv\.eval\("([^"]*)"', code, re.IGNORECASE):
        for name in re.findall(r"\b[a-z]+\.[a-z_]+\b", expression):
            if name not in ACCESS_VALUES:
                errors.append("the script's access check names %s, which WWIV does not know" % name)
    for character in re.findall(r'wwiv\.interpret\("(.)"\)', code, re.IGNORECASE):
        if character not in MACRO_CHARACTERS:
            errors.append("the script asks for the macro %r, which WWIV does not have" % character)
    if 'wwiv.interpret("S")' not in code or "SEC.CLR" not in code or "SEC.BBS" not in code:
        errors.append("the script does not show the colour file of the caller's level and the plain file")
    return errors


def check_documentation(root, chain, script, start):
    errors = []
    with open(os.path.join(root, "docs/hosts.md"), encoding="utf-8") as f:
        hosts = f.read()
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    wwiv = section(hosts, "### WWIV")
    command = chain["filename"]
    lines = code_lines(wwiv)
    if command not in lines:
        errors.append("docs/hosts.md's WWIV section does not give the chain's command line: " + command)
    door = door_line(start)
    if door not in lines:
        errors.append("docs/hosts.md's WWIV section does not give the start script's door command line: %s" % door)
    for line in lines:
        if ("vantrell --" in line and line != door) or ("vantrell-start " in line and line != command and not re.fullmatch(
                re.escape(command) + r" --log /\S+", line)):
            errors.append("docs/hosts.md's WWIV section gives a command line the kit does not hold: " + line)
    row = [line for line in readme.split("\n") if line.startswith("| [WWIV]")]
    if len(row) != 1 or ("`%s`" % command) not in row[0]:
        errors.append("the README's WWIV row does not give the chain's command line")
    table = [line for line in hosts.split("\n") if line.startswith("| [WWIV]")]
    if len(table) != 1 or ("`%s`" % command) not in table[0]:
        errors.append("docs/hosts.md's table row for WWIV does not give the chain's command line")
    for name in re.findall(r"/usr/share/vantrell/kits/wwiv/([\w.-]+)", wwiv):
        if name not in KIT_FILES:
            errors.append("docs/hosts.md names kits/wwiv/%s, which the kit does not have" % name)
    script_lines = [line.strip() for line in script.split("\n")]
    for line in lines:
        if line != "..." and ("wwiv." in line or line.startswith(("bbs_root", "temp_dir", "IF ", "ELSE", "ENDIF"))) \
                and line not in script_lines:
            errors.append("docs/hosts.md shows a script line that vantrell.bas does not have: " + line)
    return errors


def load(root):
    kit = os.path.join(root, "kits/wwiv")
    with open(os.path.join(kit, "chains.json"), encoding="utf-8") as f:
        chains = json.load(f)
    with open(os.path.join(kit, "main-menu-item.json"), encoding="utf-8") as f:
        item = json.load(f)
    with open(os.path.join(kit, "vantrell.bas"), encoding="utf-8") as f:
        script = f.read()
    with open(os.path.join(kit, "vantrell-start"), encoding="utf-8") as f:
        start = f.read()
    return chains, item, script, start


def self_test(chains, item, script, start):
    """Broken kits, each with the fault the checker must name."""
    def chain_with(**change):
        broken = copy.deepcopy(chains)
        broken["chains"][0].update(change)
        return broken, item, script, start

    def item_with(**change):
        broken = copy.deepcopy(item)
        broken.update(change)
        return chains, broken, script, start

    def without(field):
        broken = copy.deepcopy(chains)
        del broken["chains"][0][field]
        return broken, item, script, start

    def start_with(old, new):
        assert old in start
        return chains, item, script, start.replace(old, new)

    door_action, script_action = item["actions"]
    cases = [
        ("exec_mode", chain_with(exec_mode="none")),
        ("none of WWIV's", chain_with(exec_mode="XTRN_STDIO")),
        ("not bbs", chain_with(dir="temp")),
        ("not multi_user", chain_with(multi_user=False)),
        ("no 'pause'", without("pause")),
        ("is not a bool", chain_with(ansi="false")),
        ("no field WWIV reads", chain_with(execution_mode="STDIO")),
        ("%Z is no code", chain_with(filename=chains["chains"][0]["filename"] + " %Z")),
        ("absolute path", chain_with(filename="vantrell-start %R")),
        ("not the kit's start script", chain_with(
            filename="/usr/bin/vantrell --native --door-sys --door-file %R --codes wwiv --colour-prefix %I")),
        ("#!/bin/sh", start_with("#!/bin/sh", "#!/bin/bash")),
        ("sh does not read", start_with("esac\n", "")),
        ("in the node's directory", start_with('--colour-prefix "$node_dir"', '--colour-prefix /home/wwiv/gfiles/')),
        ("without --codes wwiv", start_with("--codes wwiv", "--codes values")),
        ("options after %R", start_with(' "$@"\n', "\n")),
        ("hot keys", item_with(item_key="VT")),
        ("not RunDoor", item_with(actions=[dict(door_action, data="vantrell"), script_action])),
        ("not WWIV's", item_with(actions=[door_action, dict(script_action, cmd="RunScript")])),
        ("Basic does not have", (chains, item, script + "\nwwiv.io.printfile_ansi(x)\n", start)),
        ("does not know", (chains, item, script.replace("bbs.node", "bbs.instance"), start)),
        ("macro", (chains, item, script.replace('interpret("S")', 'interpret("Q")'), start)),
    ]
    failed = 0
    for says, kit in cases:
        errors = check_kit(*kit)
        if not any(says in error for error in errors):
            print("check_kit: a kit with %r broken passed (%r)" % (says, errors), file=sys.stderr)
            failed += 1
    return failed


def main():
    root = sys.argv[1]
    chains, item, script, start = load(root)
    errors = check_kit(chains, item, script, start)
    if not errors:
        errors = check_documentation(root, chains["chains"][0], script, start)
    for error in errors:
        print("check_kit: " + error, file=sys.stderr)
    failed = len(errors)
    if "--self" in sys.argv[2:]:
        failed += self_test(chains, item, script, start)
    if failed:
        return 1
    print("check_kit: kits/wwiv/ is what WWIV reads and what the documentation gives")
    return 0


if __name__ == "__main__":
    sys.exit(main())
