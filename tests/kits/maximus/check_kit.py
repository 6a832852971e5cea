#!/usr/bin/env python3
"""The Maximus NG kit is what Maximus NG reads, and what docs/hosts.md says it is.

  check_kit.py SOURCE_DIR         checks kits/maximus/ and the documentation
  check_kit.py SOURCE_DIR --self  also shows the checker broken kits, each of
                                  which it must refuse

main-menu-item.toml parses as TOML (Maximus NG's menus are TOML files) and
holds options as Maximus's menu loader reads them, with commands, access
levels and modifiers Maximus knows; its options share one key that the stock
main menu leaves free; the first runs the kit's start script with the node
number, the second shows the file the start script names for a caller with
ANSI, the third waits for Enter. The start script passes sh -n and shellcheck.
The command line, in the start script, the Maximus NG section of
docs/hosts.md and both tables, is one and the same, and so are the paths the
section installs the kit at.
"""
import copy
import os
import re
import subprocess
import sys
import tomllib

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from kit_docs import code_lines, section  # noqa: E402

# Facts read from Maximus NG 3.04a-r2's source.
# The keys of a menu option its loader reads (every one a string but
# modifiers, a list of strings).
OPTION_FIELDS = {"command": str, "arguments": str, "priv_level": str, "description": str,
                 "key_poke": str, "modifiers": list}
# Menu commands a door kit may use (Maximus matches them in any letter case).
COMMANDS = {"xtern_run", "xtern_door32", "door32_run", "xtern_dos", "xtern_chain",
            "xtern_concur", "xtern_erlvl", "display_file", "press_enter", "mex"}
# The modifiers an option may carry.
MODIFIERS = {"nodsp", "ctl", "nocls", "then", "else", "usrlocal", "usrremote", "reread", "stay",
             "rip", "norip", "local", "matrix", "echo", "conf"}
# The stock access levels (config/security/access_levels.toml).
PRIV_LEVELS = {"transient", "demoted", "limited", "normal", "worthy", "privil", "favored",
               "extra", "clerk", "asstsysop", "sysop", "hidden"}
# The keys the stock main menu uses (the first letters of its descriptions).
STOCK_MAIN_KEYS = set("MFCGSUVYBO#$W/?")
# The codes of an external program's command line: %k is the node number.
PROGRAM_CODES = set("abBcCdDeEfFgGhHiIjJkKlLmMnNopPqQrRsStTuUvVwWxXyYzZ#!%")

KIT_FILES = ["vantrell-start", "main-menu-item.toml"]


def check_kit(menu_text, script):
    """The errors of a kit: the menu item's text, the start script's text."""
    errors = []
    try:
        menu = tomllib.loads(menu_text)
    except tomllib.TOMLDecodeError as error:
        return ["main-menu-item.toml is not TOML: %s" % error]
    if not menu_text.startswith("\n"):
        errors.append("main-menu-item.toml does not start with an empty line (appended to a menu "
                      "whose last line has no line end, its first line would join that one)")
    if set(menu) != {"option"} or not isinstance(menu["option"], list):
        return errors + ["main-menu-item.toml holds more than [[option]] tables"]
    options = menu["option"]
    for number, option in enumerate(options, 1):
        for name in sorted(set(option) - set(OPTION_FIELDS)):
            errors.append("option %d: %r is no key Maximus reads" % (number, name))
        for name, kind in OPTION_FIELDS.items():
            if name not in option:
                errors.append("option %d: no %r" % (number, name))
            elif type(option[name]) is not kind:
                errors.append("option %d: %r is not a %s" % (number, name, kind.__name__))
    if errors:
        return errors
    for number, option in enumerate(options, 1):
        if option["command"].lower() not in COMMANDS:
            errors.append("option %d: the command %r is not Maximus's" % (number, option["command"]))
        if option["priv_level"].lower() not in PRIV_LEVELS:
            errors.append("option %d: the access level %r is none of Maximus's" % (number, option["priv_level"]))
        for modifier in option["modifiers"]:
            if modifier.lower() not in MODIFIERS:
                errors.append("option %d: the modifier %r is not Maximus's" % (number, modifier))
    keys = {option["description"][:1].upper() for option in options}
    if len(keys) != 1 or "" in keys:
        errors.append("the options do not share one key (the first letter of each description): %r" % keys)
    elif keys & STOCK_MAIN_KEYS:
        errors.append("the key %s is one the stock main menu uses already" % keys.pop())
    commands = [option["command"].lower() for option in options]
    if commands != ["xtern_run", "display_file", "press_enter"]:
        return errors + ["the options are %r, not Xtern_Run, Display_File, Press_Enter" % commands]
    if options[0]["modifiers"] != [] or [o["modifiers"] for o in options[1:]] != [["NoDsp"], ["NoDsp"]]:
        errors.append("the first option is not the one shown, or the others are not NoDsp")

    program = options[0]["arguments"].split("_")
    if len(program) != 2 or program[1] != "%k":
        errors.append("Xtern_Run does not run one program with the node number (%%k): %r"
                      % options[0]["arguments"])
    for code in re.findall(r"%(.)", options[0]["arguments"]):
        if code not in PROGRAM_CODES:
            errors.append("Xtern_Run's %%%s is no code of Maximus's" % code)
    if " " in options[0]["arguments"] or not program[0].endswith("/vantrell-start"):
        errors.append("Xtern_Run does not run the start script: %r" % options[0]["arguments"])
    shown = options[1]["arguments"]
    if not shown.startswith("+#/"):
        errors.append("Display_File does not show a file of the node's directory (+#/): %r" % shown)
    name = shown[3:]
    if ("ln \"$file\" \"${node}%s.gbs\"" % name) not in script:
        errors.append("the start script does not give the colour file the name %s.gbs that "
                      "Display_File shows a caller with ANSI" % name)
    if name.upper() != "SEC.BBS":
        errors.append("Display_File does not show the plain file, SEC.BBS: %r" % name)
    return errors


def check_script(path):
    errors = []
    if subprocess.run(["sh", "-n", path]).returncode != 0:
        errors.append("vantrell-start does not parse")
    if subprocess.run(["shellcheck", "--shell=sh", path]).returncode != 0:
        errors.append("shellcheck finds faults in vantrell-start")
    if not os.access(path, os.X_OK):
        errors.append("vantrell-start is not executable")
    return errors


def check_documentation(root, menu_text, script):
    errors = []
    with open(os.path.join(root, "docs/hosts.md"), encoding="utf-8") as f:
        hosts = f.read()
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    maximus = section(hosts, "### Maximus NG")
    lines = code_lines(maximus)
    command = [line for line in script.split("\n") if line.startswith("/usr/bin/vantrell ")]
    if len(command) != 1:
        return ["the start script does not run /usr/bin/vantrell on one line"]
    command = command[0]
    if command not in lines:
        errors.append("docs/hosts.md's Maximus NG section does not give the start script's command line: " + command)
    for line in lines:
        if "vantrell --" in line and line != command and line != command + ' --log "$bbs/log/vantrell.log"':
            errors.append("docs/hosts.md's Maximus NG section gives a command line the kit does not hold: " + line)
    for name, rows in (("the README's", readme), ("docs/hosts.md's", hosts)):
        row = [line for line in rows.split("\n") if line.startswith("| [Maximus NG]")]
        if len(row) != 1 or ("`%s`" % command) not in row[0]:
            errors.append("%s Maximus NG row does not give the start script's command line" % name)
    readme_row = [line for line in readme.split("\n") if line.startswith("| [Maximus NG]")]
    if readme_row and "proven on the real host: Maximus NG " not in readme_row[0]:
        errors.append("the README's Maximus NG row does not say which version it was proven on")
    for name in re.findall(r"/usr/share/vantrell/kits/maximus/([\w.-]+)", maximus):
        if name not in KIT_FILES:
            errors.append("docs/hosts.md names kits/maximus/%s, which the kit does not have" % name)
    # Where the section installs the kit is where the kit's files look.
    board = re.search(r"^bbs=(\S+)$", script, re.M).group(1)
    menu = tomllib.loads(menu_text)["option"]
    program = menu[0]["arguments"].split("_")[0]
    install = "cp /usr/share/vantrell/kits/maximus/vantrell-start %s/%s/" % (board, os.path.dirname(program))
    if install not in lines:
        errors.append("docs/hosts.md does not copy vantrell-start to where the menu item runs it: " + install)
    append = "cat /usr/share/vantrell/kits/maximus/main-menu-item.toml >> %s/config/menus/main.toml" % board
    if append not in lines:
        errors.append("docs/hosts.md does not add the menu item to the main menu: " + append)
    if ("vantrell-config build BOARD.txt -o %s/%s/vantrell.cfg" % (board, os.path.dirname(program))) not in lines:
        errors.append("docs/hosts.md does not build vantrell.cfg beside the start script")
    # The menu item as the documentation shows it: each of its lines is the
    # kit's, option by option.
    shown = [line for line in lines if line == "[[option]]" or re.match(r"\w+ = ", line)]
    kit_lines = [line.strip() for line in menu_text.split("\n")]
    at = 0
    for line in shown:
        try:
            at = kit_lines.index(line, at) + 1
        except ValueError:
            errors.append("docs/hosts.md shows a menu line that main-menu-item.toml does not have "
                          "(in that order): " + line)
    if shown.count("[[option]]") != len(menu):
        errors.append("docs/hosts.md shows %d options, the kit has %d" % (shown.count("[[option]]"), len(menu)))
    return errors


def load(root):
    kit = os.path.join(root, "kits/maximus")
    with open(os.path.join(kit, "main-menu-item.toml"), encoding="utf-8") as f:
        menu_text = f.read()
    with open(os.path.join(kit, "vantrell-start"), encoding="utf-8") as f:
        script = f.read()
    return menu_text, script


def self_test(menu_text, script):
    """Broken kits, each with the fault the checker must name."""
    cases = [
        ("not TOML", menu_text.replace('command = "Xtern_Run"', 'command = Xtern_Run')),
        ("empty line", menu_text.lstrip("\n")),
        ("no key Maximus reads", menu_text.replace('key_poke = ""', 'key = ""', 1)),
        ("no 'priv_level'", menu_text.replace('priv_level = "Demoted"\n', "", 1)),
        ("is not a list", menu_text.replace("modifiers = []", 'modifiers = ""', 1)),
        ("not Maximus's", menu_text.replace('"Press_Enter"', '"Pause"')),
        ("none of Maximus's", menu_text.replace('priv_level = "Demoted"', 'priv_level = "Member"', 1)),
        ("modifier", menu_text.replace('["NoDsp"]', '["Hidden"]', 1)),
        ("one key", menu_text.replace('description = "D"', 'description = "X"', 1)),
        ("stock main menu", menu_text.replace('description = "D', 'description = "V')),
        ("node number", menu_text.replace("vantrell-start_%k", "vantrell-start")),
        ("no code", menu_text.replace("vantrell-start_%k", "vantrell-start_%k_%0")),
        ("node's directory", menu_text.replace('"+#/SEC.BBS"', '"run/tmp/node01/SEC.BBS"')),
        ("the plain file", menu_text.replace('"+#/SEC.BBS"', '"+#/SEC"')),
        ("NoDsp", menu_text.replace('modifiers = ["NoDsp"]', "modifiers = []", 1)),
    ]
    failed = 0
    for says, broken in cases:
        errors = check_kit(broken, script)
        if not any(says in error for error in errors):
            print("check_kit: a kit with %r broken passed (%r)" % (says, errors), file=sys.stderr)
            failed += 1
    # A start script that links another name than the menu item shows.
    errors = check_kit(menu_text, script.replace("SEC.BBS.gbs", "SEC.gbs"))
    if not any("SEC.BBS.gbs" in error for error in errors):
        print("check_kit: a start script linking SEC.gbs passed", file=sys.stderr)
        failed += 1
    return failed


def main():
    root = sys.argv[1]
    menu_text, script = load(root)
    errors = check_kit(menu_text, script)
    errors += check_script(os.path.join(root, "kits/maximus/vantrell-start"))
    if not errors:
        errors = check_documentation(root, menu_text, script)
    for error in errors:
        print("check_kit: " + error, file=sys.stderr)
    failed = len(errors)
    if "--self" in sys.argv[2:]:
        failed += self_test(menu_text, script)
    if failed:
        return 1
    print("check_kit: kits/maximus/ is what Maximus NG reads and what the documentation gives")
    return 0


if __name__ == "__main__":
    sys.exit(main())
