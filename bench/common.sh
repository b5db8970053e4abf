# What the whole-process benchmarks share, sourced by each: a work folder in
# memory where there is a tmpfs (kivotel-render syncs what it writes to the
# disk, and the time that takes is the disk's, not the drawing's), removed
# at the end; `fail`; and `require PROGRAM...`, which fails when one is not
# installed.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
require() {
  for program in "$@"; do
    command -v "$program" >/dev/null || fail "$program is not installed (make setup installs it)"
  done
}
