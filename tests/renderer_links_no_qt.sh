#!/usr/bin/env bash
# kivotel-render needs no Qt: the libraries the dynamic linker loads for it
# (ldd) include libpng and none of Qt's; a renderer linked statically holds
# no part of Qt.
# Usage: renderer_links_no_qt.sh KIVOTEL-RENDER
set -euo pipefail
render=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$render" ] || fail "$render is not an executable"

if libraries=$(ldd "$render" 2>&1); then
  # A list that names libpng is one that ldd really read.
  grep -q 'libpng' <<<"$libraries" || fail "ldd lists no libpng for $render: $libraries"
  if grep -i 'libqt' <<<"$libraries" >&2; then
    fail "$render loads Qt"
  fi
  echo "$(basename "$render") loads $(wc -l <<<"$libraries") libraries, none of them Qt's"
elif grep -q 'not a dynamic executable' <<<"$libraries"; then
  # Every Qt 6 library carries its version tag.
  if grep -q 'qt_version_tag' "$render"; then
    fail "$render is linked statically with Qt"
  fi
  echo "$(basename "$render") is linked statically, without Qt"
else
  fail "ldd cannot read $render: $libraries"
fi
