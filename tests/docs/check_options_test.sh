#!/bin/sh
# Shows check_options.sh a program, a man page and a Markdown page that
# disagree in each way it knows (an option, a name an option takes, or the
# long option a short one spells),
# beside mentions it must leave alone (options
# in running text, words such as "80-column"), and expects each difference
# named, nothing else, and exit status 1.
#
#   check_options_test.sh SOURCE_DIR
set -u
here=$1/tests/docs
status=0
found=$(sh "$here/check_options.sh" "$here/options/demo" "$here/options/demo.1" \
  "$here/options/demo.md" 2>&1) || status=$?
expected="demo: --beta is in --help but not in $here/options/demo.1
demo: --help is in --help but not in $here/options/demo.1
demo: --gamma is in $here/options/demo.1 but not in --help
demo: --beta is in --help but not in $here/options/demo.md
demo: -A is in --help but not in $here/options/demo.md
demo: --delta is in $here/options/demo.md but not in --help
demo: --epsilon is in $here/options/demo.md but not in --help
demo: -a is in $here/options/demo.md but not in --help
demo: --kind blue is in $here/options/demo.1 but not in $here/options/demo.md
demo: --kind yellow is in $here/options/demo.md but not in $here/options/demo.1
demo: -A, --alpha is in --help but not in $here/options/demo.md
demo: -a, --alpha is in $here/options/demo.md but not in --help"
if [ "$status" -ne 1 ] || [ "$found" != "$expected" ]; then
  echo "check_options.sh ended with status $status and printed:" >&2
  echo "$found" >&2
  echo "expected status 1 and:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "check_options.sh named each difference"
