#!/bin/sh
# Checks that a program's options are the same in its --help, its man page
# and its Markdown page, each way round, so that none of the three lists an
# option the others leave out. An option is a word starting with "--" and a
# letter ("--door-file"), or "-" and one letter ("-o", "-C"), after a blank,
# a bracket, a quote or the start of a line, not a part of another word
# ("80-column", "@-codes", "-fPATH").
#   --help: the whole text the program prints for --help.
#   man page: its SYNOPSIS, and the items (.TP) whose heading starts with an
#     option.
#   Markdown page: its synopsis, the indented code lines that start with the
#     program's name and a blank, and the list right after them: the items
#     that start with an option in a code span ("- `--native`: ..."), the
#     option taken from that span.
# An option that takes a NAME names its values: each name in bold in its man
# page item (".B classic", ".BR pcboard ,") and each name in a code span in its
# Markdown item (`classic`) must be in the other list and in the option's
# entry of --help (the lines from "  --codes NAME" to the next option).
# Prints each option or value missing from a list and exits 1 when there is
# one.
#
#   check_options.sh PROGRAM MAN_PAGE MARKDOWN_PAGE
set -eu
program=$1
man_page=$2
markdown=$3
name=$(basename "$program" .exe)
export LC_ALL=C

options_in() {
  grep -o -E '(^|[][ (`"|,])(--[a-z][a-z-]*[a-z]?|-[A-Za-z])([^A-Za-z-]|$)' |
    sed -E 's/^[^-]*//; s/[^A-Za-z]+$//' | grep -E '^--?[A-Za-z]' | sort -u
}

from_help() { "$program" --help | options_in; }

from_man() {
  awk '
    /^\.SH / { synopsis = ($2 == "SYNOPSIS"); next }
    synopsis { print; next }
    /^\.TP/ { heading = 1; next }
    heading { heading = 0; if ($0 ~ /^\.[BI]+R? +\\-/) print }
  ' "$man_page" | sed 's/\\-/-/g; s/\\f[BIRP]//g' | options_in
}

from_markdown() {
  awk -v synopsis="    $name " '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    index($0, synopsis) == 1 || $0 == synopsis { print; listed = 1; next }
    listed && /^- `-/ { item = $0; sub(/^- /, "", item); sub(/`:.*/, "", item); print item; next }
    listed && (/^$/ || /^  /) { next }
    { listed = 0 }
  ' "$markdown" | options_in
}

# "OPTION VALUE" lines: the names an option that takes a NAME lists.
values_in_man() {
  awk '
    /^\.(SH|TP)/ { option = ""; heading = ($0 ~ /^\.TP/); next }
    heading { heading = 0; if ($0 ~ /^\.BI +\\-.*" NAME"/) { option = $2; gsub(/\\/, "", option) } next }
    option != "" && /^\.BR? +[a-z][a-z0-9]*( |$)/ { print option, $2 }
  ' "$man_page" | sort -u
}

values_in_markdown() {
  awk -v synopsis="    $name " '
    function names(text) {
      if (option == "") return
      while (match(text, /`[a-z][a-z0-9]*`/)) {
        print option, substr(text, RSTART + 1, RLENGTH - 2)
        text = substr(text, RSTART + RLENGTH)
      }
    }
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    index($0, synopsis) == 1 || $0 == synopsis { listed = 1; option = ""; next }
    listed && /^- `-/ {
      option = ""
      if ($0 ~ /^- `--?[A-Za-z-]+ NAME`/) { option = $2; sub(/^`/, "", option) }
      text = $0; sub(/^- (`[^`]*`, )*`[^`]*`/, "", text); names(text); next
    }
    listed && /^  / { names($0); next }
    listed && /^$/ { next }
    { listed = 0; option = "" }
  ' "$markdown" | sort -u
}

# The words of the --help entry of OPTION.
help_entry() {
  "$program" --help | awk -v option="$1" '
    $1 == option || $1 == option "," { inside = 1; print; next }
    inside && /^      / && $1 !~ /^-/ { print; next }
    { inside = 0 }
  ' | tr -c 'a-z0-9\n' ' ' | tr ' ' '\n' | grep -v '^$' | sort -u
}

compare_values() {
  man_values=$(values_in_man)
  markdown_values=$(values_in_markdown)
  printf '%s\n' "$man_values" | while read -r option value; do
    [ -n "$option" ] || continue
    printf '%s\n' "$markdown_values" | grep -qx -e "$option $value" ||
      echo "$name: $option $value is in $man_page but not in $markdown"
    help_entry "$option" | grep -qx -e "$value" ||
      echo "$name: $option $value is in $man_page but not in --help"
  done
  printf '%s\n' "$markdown_values" | while read -r option value; do
    [ -n "$option" ] || continue
    printf '%s\n' "$man_values" | grep -qx -e "$option $value" ||
      echo "$name: $option $value is in $markdown but not in $man_page"
  done
}

# "SHORT LONG" lines: each short option given as a spelling of a long one.
pairs_in() {
  sed -E -n 's/^[^-]*(-[A-Za-z])[ A-Z=]*`? *, *`?(--[a-z][a-z-]*[a-z]).*/\1 \2/p' | sort -u
}

pairs_in_help() { "$program" --help | grep -E '^  -[A-Za-z], --' | pairs_in; }

pairs_in_man() {
  awk '
    /^\.TP/ { heading = 1; next }
    heading { heading = 0; if ($0 ~ /^\.[BI]+R? +\\-/) print }
  ' "$man_page" | sed 's/\\-/-/g; s/\\f[BIRP]//g; s/"//g' | sed -E 's/^\.[BIR]+ +//' | pairs_in
}

pairs_in_markdown() {
  awk -v synopsis="    $name " '
    /^(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    index($0, synopsis) == 1 || $0 == synopsis { listed = 1; next }
    listed && /^- `-[A-Za-z]/ { item = $0; sub(/^- /, "", item); sub(/`:.*/, "", item); print item; next }
    listed && (/^$/ || /^  /) { next }
    { listed = 0 }
  ' "$markdown" | pairs_in
}

compare_pairs() {
  what=$1
  listed=$2
  printf '%s\n' "$help_pairs" | while read -r short long; do
    [ -n "$short" ] || continue
    printf '%s\n' "$listed" | grep -qx -e "$short $long" ||
      echo "$name: $short, $long is in --help but not in $what"
  done
  printf '%s\n' "$listed" | while read -r short long; do
    [ -n "$short" ] || continue
    printf '%s\n' "$help_pairs" | grep -qx -e "$short $long" ||
      echo "$name: $short, $long is in $what but not in --help"
  done
}

help=$(from_help)
status=0
compare() {
  what=$1
  listed=$2
  for option in $help; do
    printf '%s\n' "$listed" | grep -qx -e "$option" ||
      { echo "$name: $option is in --help but not in $what"; status=1; }
  done
  for option in $listed; do
    printf '%s\n' "$help" | grep -qx -e "$option" ||
      { echo "$name: $option is in $what but not in --help"; status=1; }
  done
}
compare "$man_page" "$(from_man)"
compare "$markdown" "$(from_markdown)"
help_pairs=$(pairs_in_help)
differences=$(compare_values
  compare_pairs "$man_page" "$(pairs_in_man)"
  compare_pairs "$markdown" "$(pairs_in_markdown)")
if [ -n "$differences" ]; then
  printf '%s\n' "$differences"
  status=1
fi
exit $status
