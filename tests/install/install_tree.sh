#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: both programs, the man pages, the
# licence, and a desktop entry that validates and whose command and icon are
# the ones installed next to it, at every usual icon size.
# Usage: install_tree.sh BUILD-DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for program in kivotel kivotel-render; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  [ -s "$prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 is not installed"
done
[ -s "$prefix/share/doc/kivotel/copyright" ] || fail "share/doc/kivotel/copyright is not installed"

entry=$prefix/share/applications/kivotel.desktop
[ -f "$entry" ] || fail "share/applications/kivotel.desktop is not installed"
# Hints (such as an entry in two main categories) are fine; errors and
# warnings are not.
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report" >&2; fail "the desktop entry does not validate"; }
if grep -E ': (error|warning):' <<<"$report" >&2; then fail "desktop-file-validate complains"; fi

key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Name)" = Kivotel ] || fail "Name is '$(key Name)'"
[ -n "$(key Comment)" ] || fail "no Comment"
categories=";$(key Categories)"
for category in Education Graphics; do
  [[ $categories == *";$category;"* ]] || fail "Categories '$(key Categories)' lack $category"
done
exec_command=$(key Exec)
[ -x "$prefix/bin/${exec_command%% *}" ] || fail "Exec=$exec_command is not an installed program"

icon=$(key Icon)
for size in 16 32 48 64 128 256; do
  file=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$file" ] || fail "no ${size}x${size} icon named '$icon'"
  shape=$(identify -format '%m %wx%h' "$file") || fail "${size}x${size} icon is not readable"
  [ "$shape" = "PNG ${size}x${size}" ] || fail "${size}x${size} icon is $shape"
  # A picture on a transparent ground: neither empty nor opaque.
  alpha=$(convert "$file" -alpha extract -format '%[fx:mean]' info:)
  awk -v a="$alpha" 'BEGIN { exit !(a > 0.02 && a < 0.6) }' ||
    fail "${size}x${size} icon has a mean opacity of $alpha"
done
echo "installed tree complete; desktop entry valid; command and icons resolve"
