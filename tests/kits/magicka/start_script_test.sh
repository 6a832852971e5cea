#!/bin/sh
# Runs kits/magicka/vantrell-start as Magicka runs it (its own path, then the
# node number and the socket), with the board's path filled in, on the door
# file the real Magicka wrote: the door runs beside vantrell.cfg and writes
# both display files in the node's directory, and nothing else changes. A
# node argument that is not a number runs nothing.
#
#   start_script_test.sh DOOR SOURCE_DIR
set -eu
door=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the test changes directory
source=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrell-magicka.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { printf 'start_script_test: %s\n' "$*" >&2; failed=1; }
. "$source/tests/kits/start_script_checks.sh"

bbs=$tmp/bbs
mkdir -p "$bbs/node1" "$bbs/node2" "$bbs/doors/vantrell"
cp "$source/tests/fixtures/hosts/magicka.DOOR.SYS" "$bbs/node2/door.sys"
cp "$source/example/vantrell.cfg" "$bbs/doors/vantrell/"
start=$bbs/doors/vantrell/vantrell-start
sed -e "s|^bbs=/opt/magicka\$|bbs=$bbs|" -e "s|/usr/bin/vantrell |$door |" \
  "$source/kits/magicka/vantrell-start" >"$start"
chmod 755 "$start"
grep -q "^bbs=$bbs\$" "$start" || fail "vantrell-start has no line bbs=/opt/magicka"
grep -q "^exec $door " "$start" || fail "vantrell-start does not exec /usr/bin/vantrell"

tree() { (cd "$bbs" && find . -print | sort); }
before=$(tree)

# Magicka's working directory is its own, not the door's.
cd "$tmp"
status=0
out=$("$start" 2 7 2>"$tmp/err") || status=$?
[ "$status" -eq 0 ] || fail "the start script ended with $status: $(cat "$tmp/err")"
printf '%s' "$out" | grep -q 'Building Non-Color Display\.*DONE!' || fail "the door's console did not say it built both files"
expected=$(printf '%s\n./node2/50SEC.CLR\n./node2/SEC.BBS\n' "$before" | sort)
[ "$(tree)" = "$expected" ] || fail "the board holds$(printf '\n%s' "$(tree)")"
for value in 'Harbor Town, NS' '77 Minutes' '01-01-1971'; do
  grep -qsF "$value" "$bbs/node2/50SEC.CLR" || fail "50SEC.CLR does not hold $value"
  grep -qsF "$value" "$bbs/node2/SEC.BBS" || fail "SEC.BBS does not hold $value"
done

# Node arguments that are not a number, or none.
rm -f "$bbs/node2/50SEC.CLR" "$bbs/node2/SEC.BBS"
refuses_nodes "$start" 7 '' x 2x ../node2 2/../1 -1 '2 1' '*'
[ "$(tree)" = "$before" ] || fail "a refused node argument changed the board"

[ "$failed" -eq 0 ] && echo "start_script_test: the door ran on the node's door.sys and wrote both files there"
exit "$failed"
