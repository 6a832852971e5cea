#!/bin/sh
# Shows check_links.sh a page whose links break in each way it knows, beside
# links it must take (a repeated heading, a code span, a code block), and
# expects each broken link named, nothing else, and exit status 1.
#
#   check_links_test.sh SOURCE_DIR
set -u
here=$1/tests/docs
status=0
found=$(sh "$here/check_links.sh" "$here/broken" 2>&1) || status=$?
expected='README.md:8: docs/missing.md: no such file ./docs/missing.md
README.md:8: docs/page.md#a-heading-twice-2: ./docs/page.md has no heading with the anchor #a-heading-twice-2
docs/page.md:7: ../README.md#no-such-heading: docs/../README.md has no heading with the anchor #no-such-heading'
if [ "$status" -ne 1 ] || [ "$found" != "$expected" ]; then
  echo "check_links.sh ended with status $status and printed:" >&2
  echo "$found" >&2
  echo "expected status 1 and:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "check_links.sh named each broken link"
