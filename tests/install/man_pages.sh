#!/usr/bin/env bash
# The man pages render without a single warning from groff or man and carry
# the project's version, and kivotel-render's page describes every option that
# `kivotel-render --help` lists, with the same default.
# Usage: man_pages.sh VERSION KIVOTEL-RENDER PAGE...
set -euo pipefail
version=$1 render=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8 MANWIDTH=80

for page in "$@"; do
  name=$(basename "$page" .1)
  cp "$page" "$work/$name.1"
  groff -man -Tutf8 -ww -z "$page" 2>"$work/groff.err" || fail "groff fails on $name.1"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns about $name.1"; }
  man --warnings -l "$page" >"$work/$name.txt" 2>"$work/man.err" || fail "man fails on $name.1"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns about $name.1"; }
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -q "^$section\$" "$work/$name.txt" || fail "$name.1 has no $section section"
  done
  grep -q "^Kivotel $version " "$work/$name.txt" || fail "$name.1 does not show version $version"
  echo "$name.1 renders cleanly"
done

# Each option of the renderer's help, as an entry of its page, with the
# default the help gives. The page is read set in long lines, unhyphenated.
[ -f "$work/kivotel-render.1" ] || fail "no kivotel-render.1 given"
groff -man -Tutf8 -rHY=0 -rLL=1000n -P-cbou "$work/kivotel-render.1" >"$work/wide.txt"
options=$("$render" --help | grep -oE '(^|[[:space:]])--?[a-z]([a-z0-9-]*[a-z0-9])?' | tr -d ' ' | sort -u)
[ -n "$options" ] || fail "kivotel-render --help lists no options"
for option in $options; do
  grep -qE "^ {7}$option( |\$)" "$work/wide.txt" || fail "kivotel-render.1 does not describe $option"
done
"$render" --help | sed -nE 's/^ +(--?[a-z0-9]+) .*\(default ([^)]+)\)$/\1 \2/p' >"$work/defaults"
[ -s "$work/defaults" ] || fail "kivotel-render --help gives no defaults"
while read -r option default; do
  entry=$(awk -v tag="$option" '
    /^       [^ ]/ { inside = ($1 == tag) }
    /^[^ ]/ { inside = 0 }
    inside' "$work/wide.txt" | tr -s ' \n' '  ')
  [[ $entry == *"Default: $default"[.,]* ]] ||
    fail "kivotel-render.1 does not give $option the default $default: $entry"
done <"$work/defaults"
echo "kivotel-render.1 describes every option, with its default: $(echo $options)"
