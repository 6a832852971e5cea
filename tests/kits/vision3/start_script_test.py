#!/usr/bin/env python3
"""kits/vision3/vantrell-start, run as each ViSiON/3 runs it, with the door.

  start_script_test.py DOOR SOURCE_DIR

ViSiON/3 0.1 runs it as a DOS door's emulator: "-I ... -E ... -o
<drive_c>/nodes/temp<N>/dosemu_boot.log", its standard input a terminal of
its own (raw, as ViSiON/3 sets it), its output thrown away. ViSiON/3 0.6 runs
it as "vantrell-start NODE NODEDIR" on a terminal, NODEDIR a directory of this
run alone. On the DOOR.SYS the real ViSiON/3 0.1.0 wrote, what the caller gets
is, byte for byte, what that board's caller got: the door's console, the
colour file, the key prompt; after a failed run the report and the prompt,
with no earlier caller's file, until a key. Node arguments that are not a
number run nothing.
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time
import tty

DOOR = os.path.abspath(sys.argv[1])
SOURCE = sys.argv[2]
FIXTURES = os.path.join(SOURCE, "tests/fixtures/hosts")
PROMPT = b"\x1b[0m\r\nPress any key to continue..."
ECHO = b"V\r\r\n"  # ViSiON/3's echo of the caller's choice, before the door
failures = []


def fail(what):
    failures.append(what)
    print("start_script_test: " + what, file=sys.stderr)


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def board(root):
    """The door's directory as the kit installs it, the door's path filled in."""
    home = os.path.join(root, "opt/vision3/doors/vantrell")
    os.makedirs(os.path.join(home, "nodes/temp1"))
    with open(os.path.join(SOURCE, "kits/vision3/vantrell-start"), encoding="utf-8") as f:
        script = f.read()
    if "\n/usr/bin/vantrell " not in script:
        fail("vantrell-start does not run /usr/bin/vantrell")
    with open(os.path.join(home, "vantrell-start"), "w", encoding="utf-8") as f:
        f.write(script.replace("\n/usr/bin/vantrell ", "\n%s " % DOOR))
    os.chmod(os.path.join(home, "vantrell-start"), 0o755)
    shutil.copy(os.path.join(FIXTURES, "vision3.vantrell.cfg"), os.path.join(home, "vantrell.cfg"))
    return home


def dos_arguments(home, node="1"):
    return ["-I", "video { none }", "-I", "serial { virtual com 1 }",
            "-E", "C:\\NODES\\TEMP%s\\EXTERNAL.BAT" % node,
            "-o", os.path.join(home, "nodes/temp%s/dosemu_boot.log" % node)]


def run_on_terminal(command, cwd, output_too, early_key=False):
    """Runs command with a raw terminal as standard input (and output, where
    output_too), waits for the prompt, checks that the script waits, presses a
    key; returns what the terminal received and the exit status."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    process = subprocess.Popen(
        command, cwd=cwd, stdin=slave,
        stdout=slave if output_too else subprocess.DEVNULL,
        stderr=slave if output_too else subprocess.DEVNULL, start_new_session=True)
    os.close(slave)
    if early_key:
        os.write(master, b"y")  # typed while the door runs: not the key
    received = b""
    deadline = time.time() + 20
    while PROMPT not in received and time.time() < deadline:
        if select.select([master], [], [], 0.1)[0]:
            try:
                received += os.read(master, 65536)
            except OSError:
                break
        if process.poll() is not None and not select.select([master], [], [], 0)[0]:
            break
    time.sleep(0.5)
    if PROMPT in received and process.poll() is not None:
        fail("%s: the script did not wait for a key" % command[1:2])
    os.write(master, b"k")
    try:
        status = process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        status = process.wait()
        fail("%s: the key did not end the script" % command[1:2])
    while select.select([master], [], [], 0.1)[0]:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        received += chunk
    os.close(master)
    return received, status


def tree(path):
    return sorted(os.path.relpath(os.path.join(d, f), path)
                  for d, _, files in os.walk(path) for f in files)


caller = fixture("vision3.caller-cp437.bytes")
failed = fixture("vision3.caller-failed.bytes")
if not caller.startswith(ECHO) or not failed.startswith(ECHO):
    fail("the caller fixtures do not start with ViSiON/3's echo")

# ViSiON/3 0.1: the node's DOOR.SYS in nodes/temp1/, beside an earlier
# caller's display files (one a letter-case twin) and files of the host's.
with tempfile.TemporaryDirectory() as root:
    home = board(root)
    temp1 = os.path.join(home, "nodes/temp1")
    shutil.copy(os.path.join(FIXTURES, "vision3.DOOR.SYS"), os.path.join(temp1, "DOOR.SYS"))
    for name, text in [("20sec.clr", b"earlier caller"), ("SEC.BBS", b"earlier caller"),
                       ("CHAIN.TXT", b"host's"), ("EXTERNAL.BAT", b"host's")]:
        with open(os.path.join(temp1, name), "wb") as f:
            f.write(text)
    received, status = run_on_terminal([home + "/vantrell-start"] + dos_arguments(home), root,
                                       output_too=False, early_key=True)
    if status != 0:
        fail("0.1: the script ended with %d" % status)
    if received != caller[len(ECHO):] + b"\r\n":
        fail("0.1: the caller got %r, not what the real board's caller got" % received[-300:])
    files = tree(temp1)
    if files != ["20SEC.CLR", "CHAIN.TXT", "DOOR.SYS", "EXTERNAL.BAT", "SEC.BBS"]:
        fail("0.1: the node's directory holds %s" % files)
    with open(os.path.join(temp1, "20SEC.CLR"), "rb") as f:
        if f.read() not in received:
            fail("0.1: the caller was not shown the colour file the door wrote")

    # The door fails (no vantrell.cfg): the report stays until a key and the
    # earlier caller's file is not shown; the door's status is the script's.
    os.remove(os.path.join(home, "vantrell.cfg"))
    received, status = run_on_terminal([home + "/vantrell-start"] + dos_arguments(home), root,
                                       output_too=False)
    if status != 1:
        fail("0.1, failed run: the script ended with %d, not the door's 1" % status)
    if received != failed[len(ECHO):] + b"\r\n":
        fail("0.1, failed run: the caller got %r, not what the real board's caller got" % received)
    if b"Amberton" in received or tree(temp1) != ["CHAIN.TXT", "DOOR.SYS", "EXTERNAL.BAT"]:
        fail("0.1, failed run: an earlier file was shown or left: %s" % tree(temp1))

# ViSiON/3 0.6: DOOR.SYS in a directory of this run, the script's output on
# the terminal too; the display files go to nodes/temp2/ beside the script.
with tempfile.TemporaryDirectory() as root:
    home = board(root)
    nodedir = os.path.join(root, "tmp/vision3_node2_123")
    os.makedirs(nodedir)
    shutil.copy(os.path.join(FIXTURES, "vision3.node2.DOOR.SYS"), os.path.join(nodedir, "DOOR.SYS"))
    received, status = run_on_terminal([home + "/vantrell-start", "2", nodedir], home,
                                       output_too=True)
    if status != 0 or b"Brindle Bay, ME" not in received or received.count(b"\x1b[2J") != 1 \
            or not received.endswith(PROMPT + b"\r\n"):
        fail("0.6: status %d, the caller got %r" % (status, received[-300:]))
    if tree(os.path.join(home, "nodes")) != ["temp2/20SEC.CLR", "temp2/SEC.BBS"]:
        fail("0.6: the nodes' directories hold %s" % tree(os.path.join(home, "nodes")))
    if tree(nodedir) != ["DOOR.SYS"]:
        fail("0.6: the run's own directory holds %s" % tree(nodedir))

    # A session without a terminal is shown the plain file.
    run = subprocess.run([home + "/vantrell-start", "2", nodedir], cwd=home, input=b"k",
                         capture_output=True)
    with open(os.path.join(home, "nodes/temp2/SEC.BBS"), "rb") as f:
        plain = f.read()
    if run.returncode != 0 or plain not in run.stdout or b"\x1b[2J" in run.stdout:
        fail("0.6 without a terminal: status %d, output %r" % (run.returncode, run.stdout[-300:]))

    # Node arguments that are not a number, a directory that is not there
    # (an entry of 0.1 gives "{NODEDIR}" as it stands), an emulator's
    # arguments without a node directory, an emulator without a terminal:
    # each refused with nothing run or changed.
    before = tree(root)
    refused = [
        (["", nodedir], 'the node number "" is not a number'),
        (["x", nodedir], 'the node number "x" is not a number'),
        (["2x", nodedir], 'the node number "2x" is not a number'),
        (["../1", nodedir], 'the node number "../1" is not a number'),
        (["1 2", nodedir], 'the node number "1 2" is not a number'),
        (["*", nodedir], 'the node number "*" is not a number'),
        ([], 'the node number "" is not a number'),
        (["2", "{NODEDIR}"], '"{NODEDIR}" is not the directory of this run\'s DOOR.SYS'),
        (["2"], '"" is not the directory of this run\'s DOOR.SYS'),
        (["-1"], 'no node directory .../temp<NODE>/ after -o: ""'),
        (["-E", "X", "-o", home + "/nodes/tempX/dosemu_boot.log"],
         'the node number "X" is not a number'),
        (["-o", home + "/nodes/temp/dosemu_boot.log"], 'the node number "" is not a number'),
        (["-o", home + "/nodes/node1/dosemu_boot.log"], "no node directory"),
        (["-o", "dosemu_boot.log"], "no node directory"),
        (dos_arguments(home), "standard input is not the caller's terminal"),
    ]
    for arguments, message in refused:
        run = subprocess.run([home + "/vantrell-start"] + arguments, cwd=home, input=b"",
                             capture_output=True)
        if run.returncode != 1 or run.stdout or ("vantrell-start: " + message).encode() not in run.stderr:
            fail("%r: status %d, output %r, said %r" % (arguments, run.returncode, run.stdout,
                                                        run.stderr))
    if tree(root) != before:
        fail("a refused start changed the board")

if failures:
    sys.exit(1)
print("start_script_test: the kit's start script gives each caller what the real ViSiON/3's got")
