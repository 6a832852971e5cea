#!/bin/sh
# Runs kits/maximus/vantrell-start as Maximus NG runs it (its path, then the
# node number), with the board's path filled in, from the board's directory:
#  - the door, on the Door.Sys the real Maximus wrote, runs beside
#    vantrell.cfg and writes both display files in the node's directory, and
#    the colour file gets its second name SEC.BBS.gbs, one file with it;
#  - display files an earlier run left there, in any letter case, are gone
#    before the door runs, and after a failed run none is left to show;
#  - the door's exit status is the script's; nodes from 10 on are in
#    hexadecimal (node0a); a node argument that is not a number runs nothing.
#
#   start_script_test.sh DOOR SOURCE_DIR
set -eu
door=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the test changes directory
source=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantrell-maximus.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { printf 'start_script_test: %s\n' "$*" >&2; failed=1; }
. "$source/tests/kits/start_script_checks.sh"

bbs=$tmp/max
mkdir -p "$bbs/run/tmp/node01" "$bbs/run/tmp/node02" "$bbs/run/tmp/node0a" "$bbs/doors/vantrell"
cp "$source/tests/fixtures/hosts/maximus.DOOR.SYS" "$bbs/run/tmp/node01/Door.Sys"
cp "$source/example/vantrell.cfg" "$bbs/doors/vantrell/"
start=$bbs/doors/vantrell/vantrell-start
install_script() {  # install_script DOOR: the kit's script, run with DOOR
  fill_start maximus bbs /var/max "$bbs" "$1"
}
install_script "$door"
tree() { (cd "$bbs" && find . -print | sort); }

# An earlier run's files on node 1, by the names the door gives and in
# other letter cases, and a file of Maximus's own that stays.
for name in 20SEC.CLR 20sec.clr 30SEC.CLR SEC.BBS sec.bbs SEC.BBS.gbs; do
  printf 'an earlier caller\r\n' >"$bbs/run/tmp/node01/$name"
done
printf 'Maximus\n' >"$bbs/run/tmp/node01/Chain.Txt"
before=$(cd "$bbs" && find . -print | grep -iv 'sec\.' | sort)

# Maximus runs the program from the board's directory.
cd "$bbs"
status=0
out=$("$start" 1 2>"$tmp/err") || status=$?
[ "$status" -eq 0 ] || fail "the start script ended with $status: $(cat "$tmp/err")"
[ ! -s "$tmp/err" ] || fail "the start script wrote to standard error: $(cat "$tmp/err")"
printf '%s' "$out" | grep -q 'Building Non-Color Display\.*DONE!' || fail "the door's console did not say it built both files"
expected=$(printf '%s\n./run/tmp/node01/20SEC.CLR\n./run/tmp/node01/SEC.BBS\n./run/tmp/node01/SEC.BBS.gbs\n' "$before" | sort)
[ "$(tree)" = "$expected" ] || fail "the board holds$(printf '\n%s' "$(tree)")"
node=$bbs/run/tmp/node01
if [ -L "$node/SEC.BBS.gbs" ] || [ "$(stat -c %i "$node/SEC.BBS.gbs")" != "$(stat -c %i "$node/20SEC.CLR")" ]; then
  fail "SEC.BBS.gbs is not a second name of 20SEC.CLR"
fi
for value in 'Harbor Town' '60 Minutes' '01/01/90'; do
  grep -qsF "$value" "$node/20SEC.CLR" || fail "20SEC.CLR does not hold $value"
  grep -qsF "$value" "$node/SEC.BBS" || fail "SEC.BBS does not hold $value"
done
grep -qsF 'an earlier caller' "$node/20SEC.CLR" "$node/SEC.BBS" && fail "an earlier caller's file is still shown"
[ "$(cat "$node/Chain.Txt")" = Maximus ] || fail "Chain.Txt changed"

# The door fails (no vantrell.cfg): its report, its status, and no display
# file left in the node's directory, the earlier run's included.
mv "$bbs/doors/vantrell/vantrell.cfg" "$tmp/vantrell.cfg"
status=0
out=$("$start" 1 2>"$tmp/err") || status=$?
[ "$status" -eq 1 ] || fail "after a failed door run the start script ended with $status, not 1"
printf '%s' "$out" | grep -q 'FILE NOT FOUND' || fail "the door's failure report did not reach the caller"
[ -z "$(find "$node" -iname '*sec.*')" ] || fail "after a failed run the node's directory holds$(printf '\n%s' "$(find "$node" -iname '*sec.*')")"
mv "$tmp/vantrell.cfg" "$bbs/doors/vantrell/vantrell.cfg"

# A door standing in for the real one: where it runs, what it is given, and
# its exit status passed on; node 10 is node0a.
cat >"$tmp/stub" <<'EOF'
#!/bin/sh
pwd >"$STUB_LOG"
for argument; do printf '%s\n' "$argument"; done >>"$STUB_LOG"
printf 'x' >"${4}55SEC.CLR"
exit "$STUB_STATUS"
EOF
chmod 755 "$tmp/stub"
install_script "$tmp/stub"
export STUB_LOG="$tmp/stub.log"
for stub_status in 0 1 3; do
  rm -f "$bbs"/run/tmp/node0a/*
  status=0
  STUB_STATUS=$stub_status "$start" 10 >/dev/null 2>"$tmp/err" || status=$?
  [ "$status" -eq "$stub_status" ] || fail "the door ended with $stub_status, the start script with $status"
  expected=$(printf '%s\n' "$bbs/doors/vantrell" --native --door-sys --door-file "$bbs/run/tmp/node0a/" --codes values \
    --colour-prefix "$bbs/run/tmp/node0a/" --console cp437)
  [ "$(cat "$STUB_LOG")" = "$expected" ] || fail "node 10: the door ran as$(printf '\n%s' "$(cat "$STUB_LOG")")"
  if [ "$stub_status" -eq 0 ]; then
    [ -f "$bbs/run/tmp/node0a/SEC.BBS.gbs" ] || fail "after a good run there is no SEC.BBS.gbs"
  else
    [ ! -e "$bbs/run/tmp/node0a/SEC.BBS.gbs" ] || fail "after the door ended with $stub_status there is a SEC.BBS.gbs"
  fi
done

# Node arguments that are not a node number, or none: nothing runs and
# nothing changes.
rm -f "$STUB_LOG"
before=$(tree)
refuses_nodes "$start" "" '' x 2x ../node01 1/../2 -1 '1 2' '*' 01 256 1000 99999999999999999999
[ ! -e "$STUB_LOG" ] || fail "a refused node argument ran the door"
[ "$(tree)" = "$before" ] || fail "a refused node argument changed the board"

[ "$failed" -eq 0 ] && echo "start_script_test: the door ran on the node's Door.Sys and wrote both files there"
exit "$failed"
