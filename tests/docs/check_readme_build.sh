#!/bin/sh
# The README's five steps run only programs that its step 1 builds: in a fresh
# build tree, the README's first command (without its run on the example
# board) and step 1's build line, as they stand but for the tree's place;
# then every program the steps run or name under build/ must be there.
#
#   check_readme_build.sh SOURCE_DIR
set -eu
source_dir=$(cd "$1" && pwd)
cd "$source_dir"
failed=0
fail() { printf 'check_readme_build: %s\n' "$*" >&2; failed=1; }

steps=$(sed -n '/^## A first board/,/^## /p' README.md)
first=$(sed -n '/^    /{s/^    //;p;q}' README.md)
step1=$(printf '%s\n' "$steps" | sed -n '/^1\. /,/^2\. /{s/^ \{7,\}//p}' | grep '^cmake --build ' | head -n 1)
[ -n "$step1" ] || { fail "step 1 of the README gives no cmake --build line"; exit 1; }
case "$first" in *" && (cd example && "*) ;; *) fail "the README's first command does not end in its run on the example board: $first"; exit 1 ;; esac
configure=${first%% && (cd example && *}

tree=$(mktemp -d "${TMPDIR:-/tmp}/vantrell-readme.XXXXXX")
trap 'rm -rf "$tree"' EXIT
in_tree() { printf '%s\n' "$1" | sed "s#-B build #-B $tree/build #; s#--build build #--build $tree/build #"; }
for command in "$configure" "$step1"; do
  echo "== $command"
  sh -c "$(in_tree "$command")" >"$tree/output" 2>&1 || { cat "$tree/output" >&2; fail "the README's command failed: $command"; exit 1; }
done

# The programs the steps run: each build/ path they name, and each tool run by its name.
programs=$(printf '%s\n' "$steps" | grep -o 'build/[A-Za-z0-9/_.-]*[A-Za-z0-9]' | sort -u)
for tool in vtrsetup vantrell-config vantrell-preview; do
  printf '%s\n' "$steps" | grep -q "\`$tool\`\|build/tools/$tool" && programs="$programs build/tools/$tool"
done
for program in $(printf '%s\n' $programs | sort -u); do
  [ -x "$tree/$program" ] || fail "the README's steps run $program, which step 1 does not build"
done
[ "$failed" -eq 0 ] && echo "check_readme_build: step 1 builds every program the steps run:" $(printf '%s\n' $programs | sort -u)
exit "$failed"
