# shellcheck shell=sh
# shellcheck disable=SC2154  # $tmp is the sourcing test's
# Sourced by the kits' start-script tests, which give it $tmp and fail():
# every kit's start script refuses a node argument that is not a number, and
# none at all, with status 1, a line on standard error that names it, and
# nothing written to the caller.
#
#   refuses_nodes START EXTRA NODE...
#     runs START NODE EXTRA for each NODE (START NODE when EXTRA is ""), then
#     START alone.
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
