#!/bin/sh
# Runs kits/envy/vantrell-start as Envy runs it (its own path, then the node
# number), with Envy's temp path filled in, on the door.sys the real Envy
# wrote: the files an earlier caller of the node left are removed, the door
# runs beside vantrell.cfg and writes both display files in the node's
# directory, and the show step's links lead to them; after a failed run no
# display file and no link is left. A node argument that is not a number
# runs nothing.
#
#   start_script_test.sh DOOR SOURCE_DIR
set -eu
door=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the test changes directory
source=$(cd "$2" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrell-envy.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { printf 'start_script_test: %s\n' "$*" >&2; failed=1; }
. "$source/tests/kits/start_script_checks.sh"

envy=$tmp/envy
mkdir -p "$envy/run/tmp/1" "$envy/run/tmp/2" "$envy/doors/vantrell"
cp "$source/tests/fixtures/hosts/envy.DOOR.SYS" "$envy/run/tmp/1/door.sys"
cp "$source/tests/fixtures/hosts/envy.vantrell.cfg" "$envy/doors/vantrell/vantrell.cfg"
start=$envy/doors/vantrell/vantrell-start
make_start() {  # the kit's script with the board's paths and the door $1 filled in
  fill_start envy tmp /opt/envy/run/tmp "$envy/run/tmp" "$1"
}
make_start "$door"
tree() { (cd "$envy" && find . -print | sort); }
# What an earlier caller of node 1 left: display files in both letter cases,
# the links to them, and Envy's own files, which stay.
earlier() {
  for name in 10SEC.CLR 25sec.clr Sec.Bbs; do echo "an earlier caller's values" >"$envy/run/tmp/1/$name"; done
  ln -sf 10SEC.CLR "$envy/run/tmp/1/vantrell.ans"
  ln -sf Sec.Bbs "$envy/run/tmp/1/vantrell.asc"
  echo 'Browsing doors' >"$envy/run/tmp/1/node.use"
}
earlier
before=$(cd "$envy" && find . -print | grep -v -e '/10SEC.CLR$' -e '/25sec.clr$' -e '/Sec.Bbs$' -e '/vantrell.ans$' -e '/vantrell.asc$' | sort)

# Envy's working directory is its own, not the door's.
cd "$envy/run"
status=0
out=$("$start" 1 2>"$tmp/err") || status=$?
[ "$status" -eq 0 ] || fail "the start script ended with $status: $(cat "$tmp/err")"
printf '%s' "$out" | grep -q 'Building Non-Color Display\.*DONE!' || fail "the door's console did not say it built both files"
expected=$(printf '%s\n./run/tmp/1/25SEC.CLR\n./run/tmp/1/SEC.BBS\n./run/tmp/1/vantrell.ans\n./run/tmp/1/vantrell.asc\n' "$before" | sort)
[ "$(tree)" = "$expected" ] || fail "the board holds$(printf '\n%s' "$(tree)")"
[ "$(readlink "$envy/run/tmp/1/vantrell.ans")" = 25SEC.CLR ] || fail "vantrell.ans does not lead to 25SEC.CLR"
[ "$(readlink "$envy/run/tmp/1/vantrell.asc")" = SEC.BBS ] || fail "vantrell.asc does not lead to SEC.BBS"
for value in 'Tidewater, VA' '180 Minutes' '01-01-1971'; do
  grep -qsF "$value" "$envy/run/tmp/1/vantrell.ans" || fail "the colour file does not hold $value"
  grep -qsF "$value" "$envy/run/tmp/1/vantrell.asc" || fail "the plain file does not hold $value"
done

# A door that fails writes nothing: the earlier caller's files are gone and
# there is no link for the show step to follow; the door's status is the
# script's.
printf '#!/bin/sh\necho "the door failed"\nexit 1\n' >"$tmp/failing-door"
chmod 755 "$tmp/failing-door"
make_start "$tmp/failing-door"
earlier
status=0
out=$("$start" 1 2>"$tmp/err") || status=$?
[ "$status" -eq 1 ] || fail "after a failed door the start script ended with $status, not 1"
[ "$out" = "the door failed" ] || fail "the failed door's report did not reach the caller: $out"
[ "$(tree)" = "$before" ] || fail "after a failed door the board holds$(printf '\n%s' "$(tree)")"

# Node arguments that are not a number, or none.
make_start "$door"
refuses_nodes "$start" "" '' x 2x ../1 1/../2 -1 '1 2' '*'
[ "$(tree)" = "$before" ] || fail "a refused node argument changed the board"

[ "$failed" -eq 0 ] && echo "start_script_test: the door ran on the node's door.sys, wrote both files there, and the links lead to them"
exit "$failed"
