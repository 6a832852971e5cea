#!/bin/sh
# Makes docs/synchronet-screen.png, the picture of the Synchronet screen in the
# README: runs the door with --codes synchronet on a copy of the example board
# and renders its colour file twice with vantrell-preview --html, as written
# (the @-codes as they stand in the file) and with --codes synchronet (the
# @-codes filled with sample values, as Synchronet fills them with the
# caller's), then photographs both, one above the other, with headless Chromium.
#
#   docs/screenshot-synchronet.sh [BUILD_DIRECTORY]      (default: build)
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/board" "$work/board/display"
cp example/SFDOORS.DAT example/vantrell.cfg "$work/board/"
(cd "$work/board" && "$build/vantrell" --codes synchronet > /dev/null)
"$build/tools/vantrell-preview" "$work/board/display/20SEC.CLR" --html "$work/written.html"
"$build/tools/vantrell-preview" --codes synchronet "$work/board/display/20SEC.CLR" \
  --html "$work/shown.html"
cat > "$work/page.html" <<'PAGE'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; background: #202020; color: #ddd; font: 14px sans-serif; }
p { margin: 8px 12px 0; }
iframe { display: block; border: 0; width: 780px; height: 440px; }
#written { height: 462px; }
</style></head><body>
<p>20SEC.CLR as vantrell --codes synchronet writes it</p>
<iframe id="written" src="written.html"></iframe>
<p>The same file as Synchronet shows it, with sample values</p>
<iframe src="shown.html"></iframe>
</body></html>
PAGE

# Chromium refuses to start as root inside its sandbox.
sandbox=
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
chromium --headless --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --allow-file-access-from-files \
  --user-data-dir="$work/profile" $sandbox --hide-scrollbars \
  --window-size=780,962 --screenshot="$PWD/docs/synchronet-screen.png" \
  "file://$work/page.html"
