#!/usr/bin/env python3
"""The ViSiON/3 kit is what ViSiON/3 0.1 and 0.6 read, and what the docs give.

  check_kit.py SOURCE_DIR SHELLCHECK          checks kits/vision3/ and the docs
  check_kit.py SOURCE_DIR SHELLCHECK --self   also shows the checker broken
                                              kits, each of which it must refuse

The door entries and the menu item parse as JSON (ViSiON/3 reads them with
Go's encoding/json, which takes the same grammar) and hold only fields that
version reads, of the right kinds: 0.1's a DOS door whose emulator is the start
script, with the drop files in the node's directory under the script's;
0.6's a native door on its own per-run drop file directory. The menu item
runs that door. The start script passes sh -n and shellcheck. The commands
and the command line in the ViSiON/3 section of docs/hosts.md, and the
command line in both tables, are the kit's, character for character.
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

# Facts read from the hosts' sources: the fields of a door entry
# (configs/doors.json) with their kinds, the placeholders of a command line,
# the fields of a menu item (menus/v3/cfg/<menu>.CFG).
FIELDS_01 = {
    "name": str, "command": str, "args": list, "working_directory": str, "dropfile_type": str,
    "io_mode": str, "requires_raw_terminal": bool, "environment_variables": dict,
    "is_dos": bool, "dos_commands": list, "drive_c_path": str, "dos_emulator": str,
    "dosemu_path": str, "dosemu_config": str, "dosbox_path": str, "dosbox_config": str,
}
FIELDS_06 = {
    "code": str, "name": str, "working_directory": str, "commands": list, "dropfile_type": str,
    "dropfile_location": str, "dropfile_case": str, "io_mode": str,
    "requires_raw_terminal": bool, "use_shell": bool, "single_instance": bool,
    "min_access_level": int, "cleanup_command": str, "cleanup_args": list,
    "environment_variables": dict, "type": str, "script": str, "library_paths": list,
    "args": list, "exec_dir": str, "is_dos": bool, "drive_c_path": str, "dos_emulator": str,
    "fossil_driver": str, "dosemu_config": str,
}
PLACEHOLDERS_06 = {"{NODE}", "{PORT}", "{TIMELEFT}", "{BAUD}", "{USERHANDLE}", "{USERID}",
                   "{REALNAME}", "{LEVEL}", "{DROPFILE}", "{NODEDIR}", "{STARTUPDIR}",
                   "{DOSDROPFILE}", "{DOSNODEDIR}"}
MENU_ITEM_FIELDS = {"KEYS": str, "CMD": str, "ACS": str, "HIDDEN": bool, "NODE_ACTIVITY": str}
KIT = "kits/vision3"
KIT_FILES = ["vantrell-start", "doors-0.1.json", "doors-0.6.json", "doorsm-item.json"]
SHARE = "/usr/share/vantrell/" + KIT + "/"


def fields(what, record, known):
    if not isinstance(record, dict):
        return ["%s is not a JSON object" % what]
    errors = ["%s: %r is no field ViSiON/3 reads" % (what, name) for name in sorted(set(record) - set(known))]
    errors += ["%s: %r is not a %s" % (what, name, known[name].__name__)
               for name in sorted(set(record) & set(known)) if type(record[name]) is not known[name]]
    return errors


def one_entry(what, entries):
    if not isinstance(entries, list) or len(entries) != 1:
        return None, ["%s is not a list of one door entry" % what]
    return entries[0], []


def check_kit(old, new, item):
    """The errors of a kit: the two entry files and the menu item, parsed."""
    errors = []
    e01, problems = one_entry("doors-0.1.json", old)
    errors += problems
    e06, problems = one_entry("doors-0.6.json", new)
    errors += problems
    if errors:
        return errors
    errors += fields("the 0.1 entry", e01, FIELDS_01) + fields("the 0.6 entry", e06, FIELDS_06)
    errors += fields("the menu item", item, MENU_ITEM_FIELDS)
    if errors:
        return errors
    home = e01.get("drive_c_path", "")
    # ViSiON/3 0.1: a DOS door, the drop files in <drive_c_path>/nodes/temp<N>/.
    if e01.get("name", "") != e01.get("name", "").upper() or not e01.get("name"):
        errors.append("the 0.1 entry's name %r is not in capitals (0.1 looks the door up in "
                      "capitals)" % e01.get("name"))
    if e01.get("is_dos") is not True:
        errors.append("the 0.1 entry is not a DOS door: its DOOR.SYS would be one for every node")
    if e01.get("dos_emulator") != "dosemu":
        errors.append("the 0.1 entry's dos_emulator is not dosemu, which runs dosemu_path")
    if not home.startswith("/"):
        errors.append("the 0.1 entry's drive_c_path %r is not an absolute path" % home)
    if e01.get("dosemu_path") != home + "/vantrell-start":
        errors.append("the 0.1 entry's dosemu_path %r is not vantrell-start in drive_c_path %r"
                      % (e01.get("dosemu_path"), home))
    if e01.get("dos_commands", []):
        errors.append("the 0.1 entry has DOS commands, which nothing runs")
    # ViSiON/3 0.6: a native door on a drop file directory of its run.
    if not re.fullmatch(r"[A-Z0-9_-]{1,16}", e06.get("code", "")):
        errors.append("the 0.6 entry's code %r is not 1 to 16 of A-Z, 0-9, _ and -" % e06.get("code"))
    if e06.get("is_dos") or e06.get("type"):
        errors.append("the 0.6 entry is not a native door")
    if e06.get("working_directory") != home:
        errors.append("the 0.6 entry's working_directory %r is not the 0.1 entry's directory %r"
                      % (e06.get("working_directory"), home))
    if e06.get("commands") != [home + "/vantrell-start", "{NODE}", "{NODEDIR}"]:
        errors.append("the 0.6 entry's commands %r are not vantrell-start {NODE} {NODEDIR}"
                      % e06.get("commands"))
    for word in e06.get("commands", []):
        for placeholder in re.findall(r"\{[A-Z]+\}", word):
            if placeholder not in PLACEHOLDERS_06:
                errors.append("the 0.6 entry's %s is no placeholder of ViSiON/3's" % placeholder)
    if e06.get("dropfile_type") != "DOOR.SYS":
        errors.append("the 0.6 entry's dropfile_type is not DOOR.SYS")
    if e06.get("dropfile_location") != "node":
        errors.append("the 0.6 entry's dropfile_location is not node: its DOOR.SYS would be one "
                      "for every node")
    if e06.get("dropfile_case", "upper") != "upper":
        errors.append("the 0.6 entry does not have DOOR.SYS in capitals")
    if e06.get("requires_raw_terminal") is not True:
        errors.append("the 0.6 entry does not give the door a terminal")
    # The menu item runs the door in both versions.
    for version, key in (("0.1", e01.get("name")), ("0.6", e06.get("code"))):
        if item.get("CMD") != "DOOR:" + str(key):
            errors.append("the menu item runs %r, not the %s entry's DOOR:%s"
                          % (item.get("CMD"), version, key))
    if not re.fullmatch(r"/?[A-Z0-9]", item.get("KEYS", "")):
        errors.append("the menu item's key %r is not one key" % item.get("KEYS"))
    return errors


def check_documentation(root, e01):
    errors = []
    with open(os.path.join(root, "docs/hosts.md"), encoding="utf-8") as f:
        hosts = f.read()
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(root, KIT, "vantrell-start"), encoding="utf-8") as f:
        script = f.read()
    runs = [line for line in script.split("\n") if line.startswith("/usr/bin/vantrell ")]
    if len(runs) != 1:
        return ["vantrell-start does not run /usr/bin/vantrell on one line"]
    command = runs[0].split(" || ")[0]
    vision3 = section(hosts, "### ViSiON/3")
    lines = code_lines(vision3)
    home = e01["drive_c_path"]
    for line in [command, "mkdir -p " + home, "cp %svantrell-start %s/" % (SHARE, home),
                 "vantrell-config build BOARD.txt -o %s/vantrell.cfg" % home]:
        if line not in lines:
            errors.append("the ViSiON/3 section of docs/hosts.md does not give: " + line)
    for name in KIT_FILES:
        if "`%s`" % name not in vision3:
            errors.append("the ViSiON/3 section does not name the kit's %s" % name)
    table = [line for line in hosts.split("\n") if line.startswith("| [ViSiON/3](#vision3) |")]
    if len(table) != 1 or "`%s`" % command not in table[0]:
        errors.append("the table of docs/hosts.md does not give the start script's command line")
    row = [line for line in readme.split("\n") if line.startswith("| [ViSiON/3](docs/hosts.md#vision3) |")]
    if len(row) != 1 or "`%s`" % command not in row[0]:
        errors.append("the README's table does not give the start script's command line")
    return errors


def check_script(root, shellcheck):
    errors = []
    path = os.path.join(root, KIT, "vantrell-start")
    if not os.access(path, os.X_OK):
        errors.append("vantrell-start is not executable")
    if subprocess.run(["sh", "-n", path]).returncode != 0:
        errors.append("vantrell-start does not parse")
    if subprocess.run([shellcheck, "--shell=sh", path]).returncode != 0:
        errors.append("shellcheck finds faults in vantrell-start")
    return errors


def load(root, name):
    with open(os.path.join(root, KIT, name), encoding="utf-8") as f:
        return json.load(f)


def self_check(old, new, item):
    """Each broken kit is refused."""
    def changed(change):
        kit = copy.deepcopy([old, new, item])
        change(*kit)
        return kit
    broken = {
        "0.1 name in small letters": lambda o, n, i: o[0].update(name="vantrell"),
        "0.1 as a native door": lambda o, n, i: o[0].pop("is_dos"),
        "0.1 emulator elsewhere": lambda o, n, i: o[0].update(dosemu_path="/usr/bin/dosemu"),
        "0.1 emulator chosen by ViSiON/3": lambda o, n, i: o[0].pop("dos_emulator"),
        "0.1 field misspelt": lambda o, n, i: o[0].update(drive_c=o[0].pop("drive_c_path")),
        "0.6 drop file for every node": lambda o, n, i: n[0].pop("dropfile_location"),
        "0.6 without the run's directory": lambda o, n, i: n[0]["commands"].pop(),
        "0.6 in another directory": lambda o, n, i: n[0].update(working_directory="/srv/door"),
        "0.6 code with a space": lambda o, n, i: n[0].update(code="VAN TRELL"),
        "0.6 command as one string": lambda o, n, i: n[0].update(commands=" ".join(n[0]["commands"])),
        "0.6 without a terminal": lambda o, n, i: n[0].update(requires_raw_terminal=False),
        "menu item runs another door": lambda o, n, i: i.update(CMD="DOOR:LORD"),
        "two entries": lambda o, n, i: o.append(copy.deepcopy(o[0])),
    }
    errors = []
    for what, change in broken.items():
        if not check_kit(*changed(change)):
            errors.append("the checker passed a broken kit: " + what)
    return errors


def main():
    root, shellcheck = sys.argv[1], sys.argv[2]
    try:
        old, new, item = (load(root, name) for name in KIT_FILES[1:])
    except (OSError, ValueError) as error:
        print("check_kit: %s" % error, file=sys.stderr)
        return 1
    errors = check_kit(old, new, item)
    if not errors:
        errors += check_documentation(root, old[0])
    errors += check_script(root, shellcheck)
    if "--self" in sys.argv[3:]:
        errors += self_check(old, new, item)
    for error in errors:
        print("check_kit: " + error, file=sys.stderr)
    if errors:
        return 1
    print("check_kit: the ViSiON/3 kit is what ViSiON/3 0.1 and 0.6 read and what the docs give")
    return 0


if __name__ == "__main__":
    sys.exit(main())
