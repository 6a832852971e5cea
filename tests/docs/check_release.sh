#!/bin/sh
# The release files agree: the version in CMakeLists.txt heads the Debian
# changelog and has a heading in CHANGELOG.md, and FILE_ID.DIZ keeps to the
# 10 lines of 45 characters that board software shows of it.
#
#   check_release.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
fail() { printf 'check_release: %s\n' "$*" >&2; failed=1; }

version=$(sed -n 's/^project(vantrell VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "CMakeLists.txt gives no project version"

first=$(head -n 1 packaging/debian/changelog)
case "$first" in
  "vantrell ($version) "*) ;;
  *) fail "packaging/debian/changelog starts with \"$first\", not version $version" ;;
esac
grep -q "^## $version\( \|\$\)" CHANGELOG.md || fail "CHANGELOG.md has no heading \"## $version\""
[ -s LICENSE ] || fail "there is no LICENSE"

diz=$(sed "s/@PROJECT_VERSION@/$version/" packaging/FILE_ID.DIZ.in)
lines=$(printf '%s\n' "$diz" | wc -l)
[ "$lines" -le 10 ] || fail "FILE_ID.DIZ has $lines lines, more than 10"
printf '%s\n' "$diz" | awk 'length($0) > 45 { printf "check_release: FILE_ID.DIZ line %d has %d characters, more than 45\n", NR, length($0); bad = 1 } END { exit bad }' >&2 ||
  failed=1
if LC_ALL=C grep -q '[^ -~]' packaging/FILE_ID.DIZ.in; then fail "FILE_ID.DIZ holds a byte that is not printable ASCII"; fi

[ "$failed" -eq 0 ] && echo "check_release: version $version in CMakeLists.txt, both changelogs; FILE_ID.DIZ fits"
exit "$failed"
