#!/bin/sh
# Makes docs/display-files.png, the picture of both display files in the
# README: a caller of level 50 with 3 uploads and 27 downloads on a copy of the
# example board; the door writes that caller's pair, vantrell-preview --html
# renders it with the board's level and counts and the samples marked, and
# headless Chromium photographs the page.
#
#   docs/screenshot.sh [BUILD_DIRECTORY]      (default: build)
#
# It needs a build of the door and vantrell-preview (the README's second
# command makes one) and Chromium (Debian: apt-get install chromium); no test
# runs it. Run it again whenever the example board or the screens change.
set -eu
cd "$(dirname "$0")/.."
command -v chromium > /dev/null ||
  { echo "screenshot.sh: chromium is missing (Debian: apt-get install chromium)" >&2; exit 1; }
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

board=$work/board
mkdir -p "$board/display"
cp example/vantrell.cfg "$board/"
# Lines 11 to 13 of the door file: level, files uploaded, files downloaded.
awk 'NR == 11 { $0 = "50\r" } NR == 12 { $0 = "3\r" } NR == 13 { $0 = "27\r" } { print }' \
  example/SFDOORS.DAT > "$board/SFDOORS.DAT"
(cd "$board" && "$build/vantrell" > /dev/null)
"$build/tools/vantrell-preview" --board "$board" "$board/display/50SEC.CLR" \
  "$board/display/SEC.BBS" --html "$work/display-files.html"

# Chromium refuses to start as root inside its sandbox.
sandbox=
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
chromium --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" $sandbox --hide-scrollbars \
  --window-size=780,920 --screenshot="$PWD/docs/display-files.png" \
  "file://$work/display-files.html"
