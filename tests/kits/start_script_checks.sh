# shellcheck shell=sh
# shellcheck disable=SC2154  # $source, $start and $tmp are the sourcing test's
# Sourced by the kits' start-script tests, which give it $source (the source
# tree), $start (where the test's copy of the script goes), $tmp and fail().

# fill_start KIT NAME DEFAULT VALUE DOOR
#   writes kits/KIT/vantrell-start to $start with its line NAME=DEFAULT set to
#   NAME=VALUE (the test board's place) and DOOR run in place of
#   /usr/bin/vantrell, and checks that the script has both lines.
fill_start() {
  sed -e "s|^$2=$3\$|$2=$4|" -e "s|^/usr/bin/vantrell |$5 |" "$source/kits/$1/vantrell-start" >"$start"
  chmod 755 "$start"
  grep -q "^$2=$4\$" "$start" || fail "vantrell-start has no line $2=$3"
  grep -q "^$5 " "$start" || fail "vantrell-start does not run /usr/bin/vantrell"
}

# Every kit's start script refuses a node argument that is not a number, and
# none at all, with status 1, a line on standard error that names it, and
# nothing written to the caller.
#
refuses_nodes() {
  refused_start=$1 refused_extra=$2
  shift 2
  for node in "$@"; do
    status=0
    if [ -n "$refused_extra" ]; then
      "$refused_start" "$node" "$refused_extra" >"$tmp/out" 2>"$tmp/err" || status=$?
    else
      "$refused_start" "$node" >"$tmp/out" 2>"$tmp/err" || status=$?
    fi
    [ "$status" -eq 1 ] || fail "node \"$node\": the start script ended with $status, not 1"
    [ ! -s "$tmp/out" ] || fail "node \"$node\": the start script wrote to the caller"
    grep -qF "vantrell-start: the node number \"$node\" is not a number" "$tmp/err" ||
      fail "node \"$node\": the start script said \"$(cat "$tmp/err")\""
  done
  status=0
  "$refused_start" >/dev/null 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "without arguments the start script ended with $status, not 1"
}
