#!/usr/bin/env python3
"""The WWIV kit, run as WWIV runs it, shows each caller the right screen.

  run_kit.py DOOR SOURCE_DIR

A board is laid out in a temporary directory as WWIV 5.9 lays it out
(vantrell.cfg in the BBS root, door.sys in each node's e/<N>/temp/, the
door.sys files the real WWIV wrote), and the kit's chain command line is run
as WWIV runs a chain: %R and %I filled in, through /bin/bash -c, from the BBS
root. The kit is used as the documentation tells a sysop with a door built
from source to use it: that door's path in place of /usr/bin/vantrell, and
the kit's own directory in place of /usr/share/vantrell/kits/wwiv/.

Then vantrell.bas is followed as WWIV runs it after the door: each
wwiv.io.printfile of the branch for the caller's terminal, in order, shows
the file if it is there (WWIV's printfile shows a file only under its exact
name). What a caller is shown after each run is checked: after a failed run
WWIV's pause and nothing else, whatever an earlier run left; after a run
that worked the new screen, also where an earlier run left its files under
another letter case; each node its own screen.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

WWIV_PAUSE = b"|@!"
DOOR_SYS = {1: "tests/fixtures/hosts/wwiv.DOOR.SYS", 2: "tests/fixtures/hosts/wwiv-node2.DOOR.SYS"}
KIT_DIR = "/usr/share/vantrell/kits/wwiv/"


class Board:
    def __init__(self, root, door, source):
        self.root = root
        self.source = source
        self.kit = os.path.join(root, "kit")
        os.makedirs(self.kit)
        for name in os.listdir(os.path.join(source, "kits/wwiv")):
            with open(os.path.join(source, "kits/wwiv", name), encoding="utf-8") as f:
                text = f.read()
            text = text.replace("/usr/bin/vantrell ", door + " ").replace(KIT_DIR, self.kit + "/")
            path = os.path.join(self.kit, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            shutil.copymode(os.path.join(source, "kits/wwiv", name), path)
        with open(os.path.join(self.kit, "chains.json"), encoding="utf-8") as f:
            self.command = json.load(f)["chains"][0]["filename"]
        with open(os.path.join(self.kit, "vantrell.bas"), encoding="utf-8") as f:
            self.script = f.read()
        self.bbs = os.path.join(root, "bbs")
        os.makedirs(self.bbs)
        self.restore_cfg()
        for node, fixture in DOOR_SYS.items():
            os.makedirs(self.node_dir(node))
            shutil.copy(os.path.join(source, fixture), os.path.join(self.node_dir(node), "door.sys"))

    def restore_cfg(self):
        shutil.copy(os.path.join(self.source, "example/vantrell.cfg"), os.path.join(self.bbs, "vantrell.cfg"))

    def node_dir(self, node):
        return os.path.join(self.bbs, "e", str(node), "temp") + "/"

    def level(self, node):
        with open(os.path.join(self.node_dir(node), "door.sys"), "rb") as f:
            return f.read().split(b"\n")[14].decode("ascii")

    def run_chain(self, node):
        """The chain's command line as WWIV's stuff_in fills it, run as WWIV runs it."""
        command = self.command.replace("%R", self.node_dir(node) + "door.sys").replace("%I", self.node_dir(node))
        run = subprocess.run(["/bin/bash", "-c", command], cwd=self.bbs, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return run.returncode, run.stdout, run.stderr

    def shown(self, node, ansi):
        """The files vantrell.bas has WWIV show, in order, each (name, bytes)."""
        values = {"node": str(node)}
        shown = []
        branch = []  # for each IF: is its branch the one taken
        in_loop = False
        for raw in self.script.split("\n"):
            line = raw.strip()
            if not line or line.startswith("'"):
                continue
            # The loop that finds the node with WWIV's access check: the node is given.
            if line.startswith("FOR "):
                in_loop = True
                continue
            if in_loop:
                in_loop = line != "NEXT"
                continue
            match = re.fullmatch(r'IF wwiv\.eval\("user\.ansi == true"\) THEN', line)
            if match:
                branch.append(ansi)
                continue
            if line == "ELSE":
                branch[-1] = not branch[-1]
                continue
            if line == "ENDIF":
                branch.pop()
                continue
            if not all(branch):
                continue
            match = re.fullmatch(r"(\w+) = (.+)", line)
            if match:
                if match.group(1) != "node":
                    values[match.group(1)] = self.value(match.group(2), values, node)
                continue
            match = re.fullmatch(r"wwiv\.io\.printfile\((.+)\)", line)
            if match:
                path = self.value(match.group(1), values, node)
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        shown.append((os.path.basename(path), f.read()))
                continue
            raise AssertionError("vantrell.bas: a line this test cannot follow: " + line)
        return shown

    def value(self, expression, values, node):
        text = ""
        for part in expression.split(" + "):
            part = part.strip()
            if part.startswith('"') and part.endswith('"'):
                text += part[1:-1]
            elif part == 'wwiv.interpret("S")':
                text += self.level(node)
            elif part == "STR(node)":
                text += values["node"]
            elif part == "bbs_root":
                text += self.bbs + "/"
            elif part in values:
                text += values[part]
            else:
                raise AssertionError("vantrell.bas: an expression this test cannot follow: " + expression)
        return text

    def listing(self, node):
        return sorted(os.listdir(self.node_dir(node)))

    def put(self, node, name, data):
        with open(os.path.join(self.node_dir(node), name), "wb") as f:
            f.write(data)


def main():
    door = os.path.abspath(sys.argv[1])
    source = os.path.abspath(sys.argv[2])
    errors = []

    with tempfile.TemporaryDirectory(prefix="vantrell-wwiv-") as tmp:
        board = Board(tmp, door, source)
        colour = board.level(1) + "SEC.CLR"

        # The screens of a first run on each node, with nothing there before:
        # what every later run on that node must show again.
        first = {}
        for node in (1, 2):
            status, out, err = board.run_chain(node)
            if status != 0:
                errors.append("node %d: the first run ended with %d: %r" % (node, status, err))
            for ansi in (True, False):
                first[node, ansi] = board.shown(node, ansi)
                names = [name for name, _ in first[node, ansi]]
                want = [colour if ansi else "SEC.BBS"]
                if names != want:
                    errors.append("node %d, %s caller: the first run showed %r, not %r"
                                  % (node, "ANSI" if ansi else "plain", names, want))
                elif WWIV_PAUSE not in first[node, ansi][0][1].rstrip().split(b"\n")[-1]:
                    errors.append("node %d: %s does not end with WWIV's pause" % (node, want[0]))
        if first.get((1, True)) == first.get((2, True)):
            errors.append("the two nodes' callers, of different values, were shown the same screen")
        # A run on node 2 after node 1's leaves node 1's screen as it was.
        board.run_chain(1)
        board.run_chain(2)
        if board.shown(1, True) != first[1, True]:
            errors.append("a run on node 2 changed what node 1's caller is shown")

        earlier = b"|[2JAN EARLIER RUN'S SCREEN\r\n|@!\r\n"
        cases = [
            # (what, files in the node's directory before, vantrell.cfg there, the screen that
            #  caller must be shown: None for WWIV's pause and nothing else)
            ("a failed run after a run that worked",
             {colour: earlier, "SEC.BBS": earlier}, False, None),
            ("a failed run after a run that left its files in lower case",
             {colour.lower(): earlier, "sec.bbs": earlier}, False, None),
            ("a failed run after a failed run", {"vantrell-failed.msg": WWIV_PAUSE + b"\n"}, False, None),
            ("a run that worked after a failed run", {"vantrell-failed.msg": WWIV_PAUSE + b"\n"}, True, "new"),
            ("an earlier run's files in lower case", {colour.lower(): earlier, "sec.bbs": earlier}, True, "new"),
            ("an earlier run's files in mixed case",
             {colour[:-3] + "Clr": earlier, "Sec.Bbs": earlier}, True, "new"),
        ]
        for what, files, cfg, want in cases:
            for ansi in (True, False):
                caller = "%s, %s caller" % (what, "ANSI" if ansi else "plain")
                for name in board.listing(1):
                    if name != "door.sys":
                        os.remove(os.path.join(board.node_dir(1), name))
                for name, data in files.items():
                    board.put(1, name, data)
                if not cfg:
                    os.remove(os.path.join(board.bbs, "vantrell.cfg"))
                status, out, err = board.run_chain(1)
                board.restore_cfg()
                if (status == 0) != cfg:
                    errors.append("%s: the chain ended with %d" % (caller, status))
                shown = board.shown(1, ansi)
                if want is None:
                    if not out:
                        errors.append("%s: the door wrote no report" % caller)
                    if len(shown) != 1 or shown[0][1].strip() != WWIV_PAUSE:
                        errors.append("%s: after the report the caller was shown %r, not WWIV's "
                                      "pause alone" % (caller, [name for name, _ in shown]))
                elif shown != first[1, ansi]:
                    errors.append("%s: the caller was shown %r, not the new screen"
                                  % (caller, [name for name, _ in shown]))
                twins = [name for name in board.listing(1)
                         if name.lower() in (colour.lower(), "sec.bbs") and name not in (colour, "SEC.BBS")]
                if twins:
                    errors.append("%s: the node's directory still holds %r" % (caller, twins))

        # A first argument that is not a node's door.sys: nothing runs, nothing is removed.
        start = os.path.join(board.kit, "vantrell-start")
        if os.path.exists(start):
            for argument in ["", door, board.node_dir(1), board.node_dir(1) + "SEC.BBS"]:
                board.put(1, colour, earlier)
                run = subprocess.run([start, argument], cwd=board.bbs, stdin=subprocess.DEVNULL,
                                     capture_output=True, timeout=60)
                if run.returncode != 1 or run.stdout or b"is not the door.sys of a node" not in run.stderr:
                    errors.append("vantrell-start %r: ended with %d, wrote %r, said %r"
                                  % (argument, run.returncode, run.stdout, run.stderr))
                if colour not in board.listing(1):
                    errors.append("vantrell-start %r removed the node's files" % argument)

    for error in errors:
        print("run_kit: " + error, file=sys.stderr)
    if errors:
        return 1
    print("run_kit: every caller was shown the screen of their own node and run, and after a "
          "failed run WWIV's pause alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
