#!/bin/sh
# The Synchronet program entries that jsexec install-xtrn makes are the
# recipes the documentation gives: each install-xtrn.ini's cmd is, character
# for character, the command line of its page and of the README's table, its
# command line with --log (the ";cmd = " line) is a code line of its page, and
# Synchronet's limit of 100 characters holds for both. Every other Synchronet
# command line the documentation shows is one of these four, and the commands
# the kit's files give in their heads are the documentation's.
#
#   check_recipes.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
fail() { printf 'check_recipes: %s\n' "$*" >&2; failed=1; }

# The value of the one "cmd = " line of an ini file.
ini_cmd() {
  count=$(grep -c '^cmd = ' "$1" || true)
  [ "$count" -eq 1 ] || { fail "$1 has $count cmd lines, not 1"; return; }
  sed -n 's/^cmd = //p' "$1" | tr -d '\r'
}

# The value of the one ";cmd = " line, the command line with --log.
ini_log_cmd() {
  count=$(grep -c '^;cmd = ' "$1" || true)
  [ "$count" -eq 1 ] || { fail "$1 has $count ;cmd lines, not 1"; return; }
  sed -n 's/^;cmd = //p' "$1" | tr -d '\r'
}

# The indented code lines of a page, without their indent.
code_lines() { sed -n 's/^ \{4,\}//p' "$@"; }

check() {  # ini, the page whose recipe it is
  cmd=$(ini_cmd "$1")
  [ -n "$cmd" ] || return 0
  length=$(printf '%s' "$cmd" | wc -c)
  [ "$length" -le 100 ] || fail "$1: cmd has $length characters, more than 100"
  code_lines "$2" | grep -qxF "$cmd" || fail "$2 does not give the command line of $1 as a code line: $cmd"
  grep -qF "\`$cmd\`" README.md || fail "README.md's table does not give the command line of $1: $cmd"
  logged=$(ini_log_cmd "$1")
  [ -n "$logged" ] || return 0
  length=$(printf '%s' "$logged" | wc -c)
  [ "$length" -le 100 ] || fail "$1: the cmd with --log has $length characters, more than 100"
  code_lines "$2" | grep -qxF "$logged" || fail "$2 does not give the command line with --log of $1 as a code line: $logged"
}
check kits/synchronet/install-xtrn.ini docs/hosts.md
check kits/synchronet/windows/install-xtrn.ini docs/windows.md

# The commands the kit's files give in their heads are the page's.
for pair in "kits/synchronet/install-xtrn.ini:;" "kits/synchronet/vantrell-show.src:#" \
            "kits/synchronet/windows/install-xtrn.ini:;"; do
  file=${pair%:*} mark=${pair##*:}
  case "$file" in */windows/*) page=docs/windows.md ;; *) page=docs/hosts.md ;; esac
  commands=$(sed -n "s/^$mark   //p" "$file" | tr -d '\r')
  [ -n "$commands" ] || fail "$file gives no command in its head"
  printf '%s\n' "$commands" | while IFS= read -r command; do
    code_lines "$page" | grep -qxF -e "$command" || { printf 'check_recipes: %s gives a command %s does not: %s\n' "$file" "$page" "$command" >&2; exit 1; }
  done || failed=1
done

# Any other command line of the door with a Synchronet % code for its door
# file.
known=$(for ini in kits/synchronet/install-xtrn.ini kits/synchronet/windows/install-xtrn.ini; do
  ini_cmd "$ini"; echo; ini_log_cmd "$ini"; echo
done)
{ code_lines README.md docs/*.md; grep -ho '`[^`]*--door-file %[a-z][^`]*`' README.md docs/*.md; } |
  grep -e 'vantrell[^ ]* .*--door-file %[a-z]' | sed -e 's/^`//' -e 's/`$//' |
  while IFS= read -r line; do
    printf '%s\n' "$known" | grep -qxF -e "$line" || { printf 'check_recipes: a Synchronet command line that no install-xtrn.ini holds: %s\n' "$line" >&2; exit 1; }
  done || failed=1

[ "$failed" -eq 0 ] && echo "check_recipes: both install-xtrn.ini files hold the documented command lines"
exit "$failed"
