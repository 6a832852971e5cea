#!/bin/sh
# Checks that every relative link in README.md and docs/*.md resolves: the file
# or directory it names exists, and a #anchor names a heading of that Markdown
# file, as GitHub makes anchors of headings (lower case, punctuation dropped,
# blanks as hyphens, a repeated heading gets -1, -2, ...). Links in code
# blocks and code spans are not links; http:, https: and mailto: are left out.
# Prints every broken link as FILE:LINE: and exits 1 when there is one.
#
#   check_links.sh ROOT
set -eu
root=$(cd "$1" && pwd)
cd "$root"
export LC_ALL=C

# Prints the anchors of the headings of one Markdown file, one a line.
anchors_of() {
  awk '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    /^#+ / {
      text = $0
      sub(/^#+ +/, "", text)
      sub(/ +#+ *$/, "", text)
      slug = tolower(text)
      gsub("[!-,./:-@[-^`{-~]", "", slug)
      gsub(/ /, "-", slug)
      if (slug in seen) { seen[slug]++; print slug "-" seen[slug] }
      else { seen[slug] = 0; print slug }
    }
  ' "$1"
}

# Prints FILE<TAB>LINE<TAB>TARGET for each relative link of one Markdown file.
links_of() {
  awk -v file="$1" '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced || /^    / { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) {
        target = substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
        if (target ~ /^(https?|mailto):/) continue
        print file "\t" NR "\t" target
      }
    }
  ' "$1"
}

broken=0
links=$(mktemp "${TMPDIR:-/tmp}/links.XXXXXX")
trap 'rm -f "$links"' EXIT
files="README.md $(ls docs/*.md 2>/dev/null | tr "\n" " " || true)"
for file in $files; do
  dir=$(dirname "$file")
  links_of "$file" > "$links"
  while IFS="$(printf '\t')" read -r from line target; do
    path=${target%%#*}
    anchor=
    case "$target" in *"#"*) anchor=${target#*#} ;; esac
    if [ -z "$path" ]; then
      resolved=$file
    else
      resolved=$dir/$path
    fi
    if [ ! -e "$resolved" ]; then
      echo "$from:$line: $target: no such file $resolved" >&2
      broken=1
      continue
    fi
    if [ -n "$anchor" ]; then
      case "$resolved" in
        *.md) ;;
        *) echo "$from:$line: $target: an anchor into a file that is not Markdown" >&2; broken=1; continue ;;
      esac
      if ! anchors_of "$resolved" | grep -qxF -- "$anchor"; then
        echo "$from:$line: $target: $resolved has no heading with the anchor #$anchor" >&2
        broken=1
      fi
    fi
  done < "$links"
done
[ "$broken" -eq 0 ] || exit 1
echo "every relative link in" $files "resolves"
