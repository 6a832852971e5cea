#!/usr/bin/env python3
"""The door's sources stand on floors, and every include points down or level.

src/ holds one folder per floor, from the ground up: base, platform, input and
console, summary, display, run. A file may include files of its own folder and
of lower floors, never of a higher one; and no files include each other in a
circle. Prints every include that breaks this and exits 1; exits 0 when there
is none.

    check_floors.py SOURCE_DIR
"""
import os
import re
import sys

# Folder -> floor. input and console stand side by side: neither includes
# the other.
FLOORS = {"base": 1, "platform": 2, "input": 3, "console": 3,
          "summary": 4, "display": 5, "run": 6}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def main(source_dir):
    src = os.path.join(source_dir, "src")
    problems = []
    includes = {}  # file (relative to src/) -> the src/ files it includes
    for folder in sorted(os.listdir(src)):
        if not os.path.isdir(os.path.join(src, folder)):
            continue
        if folder not in FLOORS:
            problems.append(f"src/{folder}/ stands on no floor: give it one in {sys.argv[0]}")
            continue
        for name in sorted(os.listdir(os.path.join(src, folder))):
            path = f"{folder}/{name}"
            with open(os.path.join(src, path), encoding="utf-8") as file:
                targets = INCLUDE.findall(file.read())
            includes[path] = [t for t in targets if os.path.exists(os.path.join(src, t))]
            for target in targets:
                target_folder = target.split("/")[0]
                if target_folder not in FLOORS or name.endswith("_test.cc"):
                    continue
                if FLOORS[target_folder] > FLOORS[folder] or (
                        FLOORS[target_folder] == FLOORS[folder] and target_folder != folder):
                    problems.append(f"src/{path} includes {target}: src/{target_folder}/ "
                                    f"does not stand below src/{folder}/")

    # A circle: a depth-first walk that meets a file still on its own path.
    state = {}  # file -> "walking" or "done"

    def walk(path, trail):
        state[path] = "walking"
        for target in includes.get(path, []):
            if state.get(target) == "walking":
                circle = trail[trail.index(target):] + [target]
                problems.append("files include each other in a circle: " + " -> ".join(circle))
            elif target not in state:
                walk(target, trail + [target])
        state[path] = "done"

    for path in sorted(includes):
        if path not in state:
            walk(path, [path])

    for problem in problems:
        print(f"check_floors: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: check_floors.py SOURCE_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
