#!/bin/sh
# The Envy kit: the start script is valid for the shell and shellcheck, the
# door entry is TOML (read by Python's tomllib) with the fields Envy's
# doors.toml takes, the show script calls only functions Envy gives its
# scripts, the three files name the same board, door and places, and they
# are what docs/hosts.md and the README give.
#
#   check_kit.sh SOURCE_DIR
set -eu
cd "$1"
kit=kits/envy
failed=0
fail() { printf 'check_kit: %s\n' "$*" >&2; failed=1; }

sh -n "$kit/vantrell-start" || fail "$kit/vantrell-start does not parse"
shellcheck --shell=sh "$kit/vantrell-start" || fail "shellcheck finds faults in $kit/vantrell-start"
[ -x "$kit/vantrell-start" ] || fail "$kit/vantrell-start is not executable"

# The door entry: one [[door]] table, each field Envy reads a string, the
# key and the script being the ones Envy needs to run it.
entry=$(python3 -c '
import sys, tomllib
with open(sys.argv[1], "rb") as f:
    doors = tomllib.load(f)["door"]
assert len(doors) == 1, "more than one door"
door = doors[0]
for field in ("key", "name", "category", "script"):
    assert isinstance(door.get(field), str) and door[field], field + " is not a string"
print(door["key"]); print(door["script"])
' "$kit/doors.toml") || fail "$kit/doors.toml is not one door entry of Envy's doors.toml"
key=$(printf '%s\n' "$entry" | sed -n 1p)
script=$(printf '%s\n' "$entry" | sed -n 2p)

# The functions Envy's scripts are given (Script.cpp registers them), of
# those a show script may need; every other free call must be the script's
# own function (or its parameter) or JavaScript's.
known='exec gets getactions getattr getch getusername getusers gfile pause print rundoor setaction timeleft
function if for while Date'
calls=$(sed -e 's://.*$::' "$kit/vantrell.js" | grep -o '\(^\|[^.A-Za-z0-9_]\)[A-Za-z_][A-Za-z0-9_]*(' |
  sed 's/^[^A-Za-z_]*//; s/($//' | sort -u)
own=$(sed -n 's/^ *function \([A-Za-z_][A-Za-z0-9_]*\)(\([A-Za-z0-9_, ]*\)).*/\1 \2/p' "$kit/vantrell.js" | tr -s ', ' '\n')
for name in $calls; do
  printf '%s\n' "$own" | grep -qxF "$name" && continue
  printf '%s\n' "$known" | tr ' ' '\n' | grep -qxF "$name" || fail "$kit/vantrell.js calls $name, which Envy does not give"
done

# The same door and places in the three files: the key, and the temp path
# the start script fills with the files as the show script reaches it from
# the gfile path the documentation gives (/opt/envy/gfiles).
[ "$(sed -n 's/^var key = "\(.*\)";$/\1/p' "$kit/vantrell.js")" = "$key" ] ||
  fail "vantrell.js does not run the door of the key $key"
tmp=$(sed -n 's/^tmp=//p' "$kit/vantrell-start")
temp=$(sed -n 's/^var temp = "\(.*\)";$/\1/p' "$kit/vantrell.js")
[ "$(realpath -m "/opt/envy/gfiles/$temp")" = "$tmp" ] ||
  fail "vantrell.js looks in $temp from /opt/envy/gfiles, not in the start script's $tmp"

# The Envy section of docs/hosts.md: its code lines, without their indent.
section=$(sed -n '/^### Envy$/,/^### /p' docs/hosts.md | sed -n 's/^ \{4,\}//p')
[ -n "$section" ] || fail "docs/hosts.md has no Envy section with code lines"
command=$(sed -n 's/^\(\/usr\/bin\/vantrell .*\) || exit$/\1/p' "$kit/vantrell-start")
[ -n "$command" ] || fail "$kit/vantrell-start does not run /usr/bin/vantrell"
printf '%s\n' "$section" | grep -qxF "$command" || fail "docs/hosts.md does not give the start script's command line: $command"
grep -qF "\`$command\`" README.md || fail "README.md's table does not give the start script's command line: $command"
node1=$(printf '%s' "$command" | sed "s|^/usr/bin/vantrell |vantrell-config check $(dirname "$script") |; s|\"\\\$node\"|$tmp/1/|g")
printf '%s\n' "$section" | grep -qxF "$node1" || fail "docs/hosts.md does not check the setup as the door runs: $node1"
printf '%s\n' "$section" | grep -qxF "cp /usr/share/vantrell/$kit/vantrell-start $(dirname "$script")/" ||
  fail "docs/hosts.md does not copy vantrell-start to $(dirname "$script")/, where doors.toml runs it"
printf '%s\n' "$section" | grep -qxF "cp /usr/share/vantrell/$kit/vantrell.js /opt/envy/scripts/" ||
  fail "docs/hosts.md does not copy vantrell.js to the scripts path"
printf '%s\n' "$section" | grep -qxF "{ echo; cat /usr/share/vantrell/$kit/doors.toml; } >> /opt/envy/run/data/doors.toml" ||
  fail "docs/hosts.md does not add doors.toml to Envy's"
printf '%s\n' "$section" | grep -qxF "vantrell-config build BOARD.txt -o $(dirname "$script")/vantrell.cfg" ||
  fail "docs/hosts.md does not build vantrell.cfg beside the start script"
# The door entry as the documentation shows it, whole (without its comment).
[ "$(printf '%s\n' "$section" | grep -A4 -xF '[[door]]')" = "$(grep -v '^#' "$kit/doors.toml")" ] ||
  fail "docs/hosts.md does not show $kit/doors.toml's entry as it stands"
# The doors menu's line, as the documentation's sed turns it: it runs
# vantrell.js for the door's key and any other door as before.
edit=$(printf '%s\n' "$section" | sed -n "s/^sed -i '\\(.*\\)' \\/opt\\/envy\\/scripts\\/doors.js\$/\\1/p")
[ -n "$edit" ] || fail "docs/hosts.md does not edit the doors menu with sed"
edited=$(printf '                rundoor(doors[num][%skey%s])\n' "'" "'" | sed "$edit")
[ "$edited" = "                if (doors[num][\"key\"] == \"$key\") exec(\"vantrell\"); else rundoor(doors[num][\"key\"])" ] ||
  fail "the documentation's sed makes the doors menu's line: $edited"
grep -qF -- "\`--log $(dirname "$tmp")/logs/vantrell.log\`" docs/hosts.md ||
  fail "docs/hosts.md gives no --log in Envy's log directory"

[ "$failed" -eq 0 ] && echo "check_kit: the Envy kit parses and is the one the documentation gives"
exit "$failed"
