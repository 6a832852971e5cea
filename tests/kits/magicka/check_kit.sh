#!/bin/sh
# The Magicka kit: the start script and the Lua script are valid for the
# shell and the Lua that Magicka runs them with (Magicka links Lua 5.3), use
# only names Magicka knows, and are what docs/hosts.md and the README give.
#
#   check_kit.sh SOURCE_DIR
set -eu
cd "$1"
kit=kits/magicka
failed=0
fail() { printf 'check_kit: %s\n' "$*" >&2; failed=1; }

sh -n "$kit/vantrell-start" || fail "$kit/vantrell-start does not parse"
shellcheck --shell=sh "$kit/vantrell-start" || fail "shellcheck finds faults in $kit/vantrell-start"
[ -x "$kit/vantrell-start" ] || fail "$kit/vantrell-start is not executable"
luac5.3 -p "$kit/vantrell.lua" || fail "$kit/vantrell.lua does not compile under Lua 5.3"

# The functions Magicka's Lua scripts are given (its lua_glue.c registers
# them), of those a show script may need.
known_lua='bbs_display_ansi bbs_display_ansi_pause bbs_node bbs_read_char bbs_read_string
bbs_run_door bbs_temp_path bbs_time_left bbs_user_security bbs_write_string'
grep -o 'bbs_[a-z_0-9]*' "$kit/vantrell.lua" | sort -u | {
  while IFS= read -r name; do
    printf '%s\n' "$known_lua" | tr ' ' '\n' | grep -qxF "$name" ||
      { printf 'check_kit: %s calls %s, which Magicka does not give\n' "$kit/vantrell.lua" "$name" >&2; exit 1; }
  done
} || failed=1

# A menu item of Magicka: HOTKEY and one character, COMMAND and a command of
# its menus, DATA and the script's name, each on a line ending in LF (Magicka
# skips a last line that has none).
[ "$(tail -c 1 "$kit/vantrell.mnu" | od -An -c | tr -d ' ')" = '\n' ] || fail "$kit/vantrell.mnu does not end in LF"
lines=$(wc -l <"$kit/vantrell.mnu")
[ "$lines" -eq 3 ] || fail "$kit/vantrell.mnu has $lines lines, not 3"
grep -qx 'HOTKEY [A-Z0-9]' "$kit/vantrell.mnu" || fail "$kit/vantrell.mnu has no HOTKEY line"
grep -qx 'COMMAND DOSCRIPT' "$kit/vantrell.mnu" || fail "$kit/vantrell.mnu has no COMMAND DOSCRIPT line"
script=$(sed -n 's/^DATA //p' "$kit/vantrell.mnu")
[ -f "$kit/$script.lua" ] || fail "$kit/vantrell.mnu runs $script.lua, which the kit does not hold"

# Both scripts name the same board, and the Lua script the start script
# where the documentation puts it.
bbs=$(sed -n 's/^bbs=//p' "$kit/vantrell-start")
[ "$(sed -n 's/^local bbs = "\(.*\)"$/\1/p' "$kit/vantrell.lua")" = "$bbs" ] || fail "the two scripts name different boards"
start=$(sed -n 's/^local start = "\(.*\)"$/\1/p' "$kit/vantrell.lua")

# The Magicka section of docs/hosts.md: its code lines, without their indent.
section=$(sed -n '/^### Magicka$/,/^##/p' docs/hosts.md | sed -n 's/^ \{4,\}//p')
[ -n "$section" ] || fail "docs/hosts.md has no Magicka section with code lines"
command=$(sed -n 's/^exec //p' "$kit/vantrell-start")
printf '%s\n' "$section" | grep -qxF "$command" || fail "docs/hosts.md does not give the start script's command line: $command"
grep -qF "\`$command\`" README.md || fail "README.md's table does not give the start script's command line: $command"
printf '%s\n' "$section" | grep -qxF "cp /usr/share/vantrell/$kit/vantrell-start $(dirname "$start")/" ||
  fail "docs/hosts.md does not copy vantrell-start to $(dirname "$start")/, where vantrell.lua runs it"
for file in vantrell-start vantrell.lua vantrell.mnu; do
  printf '%s\n' "$section" | grep -qF "/usr/share/vantrell/$kit/$file" || fail "docs/hosts.md does not install $file"
done
# The menu item as the documentation shows it, whole.
printf '%s\n' "$section" | grep -A2 -xF "$(head -n 1 "$kit/vantrell.mnu")" | cmp -s - "$kit/vantrell.mnu" ||
  fail "docs/hosts.md does not show $kit/vantrell.mnu as it stands"

[ "$failed" -eq 0 ] && echo "check_kit: the Magicka kit parses and is the one the documentation gives"
exit "$failed"
