#!/usr/bin/env bash
# A program that needs no Qt (kivotel-render, the model's tests): the
# libraries the dynamic linker loads for it (ldd) include the one named, which
# shows that ldd really read the list, and none of Qt's; a program linked
# statically holds no part of Qt.
# Usage: links_no_qt.sh PROGRAM EXPECTED-LIBRARY
set -euo pipefail
render=$1
expected=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$render" ] || fail "$render is not an executable"

if libraries=$(ldd "$render" 2>&1); then
  grep -q "$expected" <<<"$libraries" || fail "ldd lists no $expected for $render: $libraries"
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
