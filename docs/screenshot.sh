#!/bin/sh
# Makes docs/display-files.png, the picture of both display files in the
# README: runs the door on the example board, renders what it wrote with
# vantrell-preview --html and photographs the page with headless Chromium.
#
#   docs/screenshot.sh [BUILD_DIRECTORY]      (default: build)
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd example && "$build/vantrell" > /dev/null)
"$build/tools/vantrell-preview" example/display/20SEC.CLR example/display/SEC.BBS \
  --html "$work/display-files.html"

# Chromium refuses to start as root inside its sandbox.
sandbox=
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
chromium --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" $sandbox --hide-scrollbars \
  --window-size=780,890 --screenshot="$PWD/docs/display-files.png" \
  "file://$work/display-files.html"
