#!/bin/sh
# The release files tell one story of the version: the version in
# CMakeLists.txt heads the Debian changelog and CHANGELOG.md, FILE_ID.DIZ
# takes it from CMakeLists.txt; CHANGELOG.md, the Debian changelog and
# docs/development.md's "Releases" say alike whether it is released, and a
# released version has the same date in both changelogs; FILE_ID.DIZ keeps to
# the 10 lines of 45 characters that board software shows of it.
#
#   check_release.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
fail() { printf 'check_release: %s\n' "$*" >&2; failed=1; }

version=$(sed -n 's/^project(vantrell VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { fail "CMakeLists.txt gives no project version"; exit 1; }

# The Debian changelog's first entry: "vantrell (VERSION) DISTRIBUTION; ..."
# and its trailer " -- NAME <ADDRESS>  DAY, DD MON YYYY HH:MM:SS +ZZZZ".
first=$(head -n 1 packaging/debian/changelog)
case "$first" in
  "vantrell ($version) "*) ;;
  *) fail "packaging/debian/changelog starts with \"$first\", not version $version" ;;
esac
distribution=$(printf '%s\n' "$first" | sed -n 's/^[^ ]* ([^)]*) \([^;]*\);.*/\1/p')
trailer=$(sed -n '/^ -- /{p;q}' packaging/debian/changelog)
debian_date=$(printf '%s\n' "$trailer" | sed -n 's/.*>  [A-Z][a-z][a-z], \([0-9][0-9]* [A-Z][a-z][a-z] [0-9]\{4\}\) .*/\1/p')
[ -n "$debian_date" ] || fail "packaging/debian/changelog's first entry has no date line: $trailer"

# CHANGELOG.md's heading of the version: "## VERSION - unreleased" or "## VERSION - YYYY-MM-DD",
# and the first version heading in the file.
heading=$(grep -m 1 '^## [0-9]' CHANGELOG.md || true)
case "$heading" in
  "## $version - unreleased") released=no ;;
  "## $version - "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]) released=yes ;;
  *) fail "CHANGELOG.md's first version heading is \"$heading\", not \"## $version - unreleased\" or \"## $version - YYYY-MM-DD\""; released=unknown ;;
esac
grep -q '^## Unreleased' CHANGELOG.md && fail "CHANGELOG.md has an \"Unreleased\" heading apart from its versions"

# docs/development.md says it in one sentence: "Version V, ..., is not yet released" or "Version V was released on YYYY-MM-DD".
releases=$(sed -n '/^## Releases/,/^## /p' docs/development.md | tr '\n' ' ')
if printf '%s' "$releases" | grep -q "Version $version, [^.]* is not yet released"; then docs=no
elif printf '%s' "$releases" | grep -q "Version $version was released on [0-9-]*"; then docs=yes
else fail "docs/development.md's \"Releases\" does not say whether version $version is released"; docs=unknown
fi

case "$released" in
  no)
    [ "$distribution" = UNRELEASED ] ||
      fail "CHANGELOG.md says $version is unreleased, but packaging/debian/changelog gives it the distribution \"$distribution\", not UNRELEASED"
    [ "$docs" = no ] || fail "CHANGELOG.md says $version is unreleased, docs/development.md does not" ;;
  yes)
    [ "$distribution" != UNRELEASED ] ||
      fail "CHANGELOG.md gives $version a release date, but packaging/debian/changelog marks it UNRELEASED"
    date=${heading##* - }
    [ "$(LC_ALL=C date -u -d "$date" '+%d %b %Y' 2>/dev/null)" = "$debian_date" ] ||
      fail "CHANGELOG.md dates $version $date, packaging/debian/changelog $debian_date"
    printf '%s' "$releases" | grep -q "Version $version was released on $date" ||
      fail "CHANGELOG.md dates $version $date, docs/development.md does not say it was released then" ;;
esac
[ -s LICENSE ] || fail "there is no LICENSE"

grep -q '@PROJECT_VERSION@' packaging/FILE_ID.DIZ.in || fail "FILE_ID.DIZ does not take the version from CMakeLists.txt (@PROJECT_VERSION@)"
if grep -q '[0-9]\.[0-9][0-9]*\.[0-9]' packaging/FILE_ID.DIZ.in; then fail "FILE_ID.DIZ states a version of its own"; fi
diz=$(sed "s/@PROJECT_VERSION@/$version/" packaging/FILE_ID.DIZ.in)
lines=$(printf '%s\n' "$diz" | wc -l)
[ "$lines" -le 10 ] || fail "FILE_ID.DIZ has $lines lines, more than 10"
printf '%s\n' "$diz" | awk 'length($0) > 45 { printf "check_release: FILE_ID.DIZ line %d has %d characters, more than 45\n", NR, length($0); bad = 1 } END { exit bad }' >&2 ||
  failed=1
if LC_ALL=C grep -q '[^ -~]' packaging/FILE_ID.DIZ.in; then fail "FILE_ID.DIZ holds a byte that is not printable ASCII"; fi

[ "$failed" -eq 0 ] && echo "check_release: version $version ($([ "$released" = yes ] && echo "released" || echo "not yet released")) alike in CMakeLists.txt, both changelogs, docs/development.md and FILE_ID.DIZ; FILE_ID.DIZ fits"
exit "$failed"
