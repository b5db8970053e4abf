#!/usr/bin/env bash
# The Debian package: built by CPack with its dependencies read from the
# binaries, installed with apt, its kivotel-render drawing byte for byte what
# the build's draws and telling the project's version, then purged again.
# Installing needs root, or sudo without a password; without either the test
# is skipped (status 77) once the package is built and inspected.
# Usage: debian_package.sh BUILD-DIR KIVOTEL-RENDER VERSION
set -euo pipefail
build=$1 render=$2 version=$3
work=$(mktemp -d)
chmod 755 "$work" # apt reads the package as its own unprivileged user
sudo=""
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 purge -y -q kivotel \
      >"$work/purge.log" 2>&1 ||
      { cat "$work/purge.log" >&2; echo "could not purge kivotel" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
log() { # runs a command with its output in a log that is shown if it fails
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "$name failed: $*"; }
}

# Build and inspect the package.
cd "$build" # where cpack checks that the build is up to date
log cpack cpack --config CPackConfig.cmake -B "$work/package"
debs=("$work"/package/kivotel_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single kivotel_*.deb"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = kivotel ] || fail "the package is not named kivotel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "the package's version is '$(dpkg-deb -f "$deb" Version)', not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 'libstdc\+\+6' libpng16-16 libqt6core6 libqt6gui6 libqt6widgets6 libcairo2; do
  grep -qE "(^|, )$library \(>= [^)]+\)(,|\$)" <<<"$depends" ||
    fail "Depends lacks a versioned ${library//\\/}: '$depends'"
done
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for file in ./usr/bin/kivotel ./usr/bin/kivotel-render ./usr/share/applications/kivotel.desktop \
  ./usr/share/man/man1/kivotel.1 ./usr/share/man/man1/kivotel-render.1 \
  ./usr/share/doc/kivotel/copyright \
  ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/kivotel.png; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
echo "$(basename "$deb"): version $version, Depends: $depends"

# Installing it needs root.
if [ "$(id -u)" != 0 ]; then
  sudo -n true 2>/dev/null || skip "installing the package needs root or sudo without a password"
  sudo="sudo -n"
fi
# One installation at a time on this machine, and never over a kivotel that
# is already there.
lock=/tmp/kivotel-package-test.lock
[ -e "$lock" ] || (umask 0 && : >>"$lock")
exec 9<"$lock"
flock -w 900 9 || fail "another run of this test holds $lock"
status=$(dpkg-query -W -f='${Status}' kivotel 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] ||
  skip "a kivotel package is already on this machine ($status); remove it to run this test"
for program in kivotel kivotel-render; do
  [ ! -e "/usr/bin/$program" ] || skip "/usr/bin/$program already exists; not replacing it"
done

installed=yes
cd "$work/package"
log apt-install env DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 \
  install -y -q "./$(basename "$deb")"
[ "$(dpkg-query -W -f='${Status} ${Version}' kivotel)" = "install ok installed $version" ] ||
  fail "apt did not install kivotel $version"

[ "$(/usr/bin/kivotel-render --version)" = "kivotel-render $version" ] ||
  fail "the installed kivotel-render --version says '$(/usr/bin/kivotel-render --version)'"

# The same pictures from the installed renderer and the build's: the start-up
# view with every default, and another view as PPM.
mkdir "$work/installed" "$work/built"
(cd "$work/installed" && /usr/bin/kivotel-render) || fail "the installed kivotel-render failed"
(cd "$work/built" && "$render") || fail "the build's kivotel-render failed"
cmp "$work/installed/kivotel.png" "$work/built/kivotel.png" ||
  fail "the installed kivotel-render draws another start-up picture"
view=(--alfa 55 --beta 12 --x1 -250 --x2 350 --y1 -280)
/usr/bin/kivotel-render "${view[@]}" -o "$work/installed/view.ppm" || fail "the installed kivotel-render failed"
"$render" "${view[@]}" -o "$work/built/view.ppm" || fail "the build's kivotel-render failed"
cmp "$work/installed/view.ppm" "$work/built/view.ppm" ||
  fail "the installed kivotel-render draws another picture for ${view[*]}"
echo "installed kivotel-render $version draws what the build's draws"

log apt-purge env DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 \
  purge -y -q kivotel
installed=""
[ -z "$(dpkg-query -W -f='${Status}' kivotel 2>/dev/null | grep -v not-installed || true)" ] ||
  fail "kivotel is still installed after purging it"
[ ! -e /usr/bin/kivotel-render ] || fail "/usr/bin/kivotel-render is left after purging"
echo "purged again; 1 passed, 0 failed"
