#!/bin/sh
# Runs tests/kits/envy/show_script_test.js under duk, Debian's Duktape 2.7,
# the engine and version Envy is built with, with kits/envy/vantrell.js as
# the body of its run_script.
#
#   show_script_test.sh SOURCE_DIR
set -eu
tmp=$(mktemp "${TMPDIR:-/tmp}/vantrell-envy-show.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{ cat "$1/tests/kits/envy/show_script_test.js" "$1/kits/envy/vantrell.js"; echo '}'; } >"$tmp"
duk "$tmp"
