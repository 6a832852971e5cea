#!/bin/sh
# The floor check names each include that climbs up and each circle, in a
# small tree made to hold one of each, and passes the same tree mended.
#
#   check_floors_test.sh SOURCE_DIR
set -eu
check="$1/tests/layout/check_floors.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/base" "$tree/src/platform" "$tree/src/run"
printf '#include "run/run.h"\n' >"$tree/src/base/failure.h"
printf '#include "platform/b.h"\n' >"$tree/src/platform/a.h"
printf '#include "platform/a.h"\n#include "base/failure.h"\n' >"$tree/src/platform/b.h"
printf '\n' >"$tree/src/run/run.h"

if python3 "$check" "$tree" 2>"$tree/out"; then
  echo "check_floors_test: a broken tree passed" >&2; exit 1
fi
grep -q 'src/base/failure.h includes run/run.h' "$tree/out" ||
  { echo "check_floors_test: the include that climbs up was not named:" >&2; cat "$tree/out" >&2; exit 1; }
grep -q 'circle: platform/a.h -> platform/b.h -> platform/a.h' "$tree/out" ||
  { echo "check_floors_test: the circle was not named:" >&2; cat "$tree/out" >&2; exit 1; }

printf '\n' >"$tree/src/base/failure.h"
printf '\n' >"$tree/src/platform/a.h"
python3 "$check" "$tree"
