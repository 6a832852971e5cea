#!/bin/sh
# Runs the sysop tools' walkthrough (docs/sysop-tools.md) as written: every indented code block that
# follows a "<!-- walkthrough -->" line, in order, as one shell script, in a
# scratch copy of a fresh clone whose build/ is the build tree under test.
#
#   run_walkthrough.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk '
  /^<!-- walkthrough -->$/ { taking = 1; started = 0; next }
  taking && /^    / { sub(/^    /, ""); print; started = 1; next }
  taking && started && !/^    / { taking = 0 }
' "$source_dir/docs/sysop-tools.md" > "$scratch/walkthrough.sh"
blocks=$(grep -c '^<!-- walkthrough -->$' "$source_dir/docs/sysop-tools.md" || true)
commands=$(grep -c . "$scratch/walkthrough.sh" || true)
if [ "$blocks" -lt 6 ] || [ "$commands" -lt 10 ]; then
  echo "docs/sysop-tools.md has $blocks walkthrough blocks with $commands lines; expected the whole walkthrough" >&2
  exit 1
fi

# What a fresh clone holds of the example, and the build under test.
clone=$scratch/clone
mkdir -p "$clone/example/display" "$scratch/tmp"
cp "$source_dir/example/SFDOORS.DAT" "$source_dir/example/vantrell.cfg" \
   "$source_dir/example/BOARD.txt" "$clone/example/"
cp "$source_dir/example/display/.gitignore" "$clone/example/display/"
ln -s "$build_dir" "$clone/build"

snapshot() { (cd "$clone" && find example -exec ls -ld {} + | sort && find example -type f -exec cksum {} + | sort); }
before=$(snapshot)

echo "--- the walkthrough, $commands lines:"
cat "$scratch/walkthrough.sh"
echo "--- running it:"
(cd "$clone" && TMPDIR=$scratch/tmp sh -eux "$scratch/walkthrough.sh")

# The walkthrough cleans up after itself and leaves the clone as it was.
leftover=$(find "$scratch/tmp" -mindepth 1 | head -1)
if [ -n "$leftover" ]; then
  echo "the walkthrough left $leftover behind" >&2
  exit 1
fi
if [ "$(snapshot)" != "$before" ]; then
  echo "the walkthrough changed the clone's example/" >&2
  exit 1
fi
echo "--- the walkthrough ran as written"
