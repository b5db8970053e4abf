#!/usr/bin/env bash
# Installs the Debian packages Kivotel needs that are missing, then configures
# and builds it in build/.
#
#   tools/setup.sh run       what building and running the programs needs; builds
#                            the programs, their icons and man pages (the default)
#   tools/setup.sh test      everything the tests, benchmarks, sanitizer and fuzzing
#                            builds and the web page need; builds everything
#   tools/setup.sh packages  everything, installed only
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}

run_packages=(
  build-essential cmake pkg-config qt6-base-dev      # compiler and toolkit
  libpng-dev zlib1g-dev                              # PNG files and their text chunks
  nlohmann-json3-dev libcairo2-dev                   # JSON, cairo drawing
  fonts-dejavu-core
)
test_packages=(
  libgtest-dev googletest libbenchmark-dev           # tests and benchmarks
  libx11-dev xvfb xauth xdotool x11-utils imagemagick  # real windows
  clang libclang-rt-14-dev llvm                      # sanitizer and fuzzing builds
  dpkg-dev file desktop-file-utils man-db groff-base  # the package, its checks
  hyperfine gnuplot-nox                              # the renderer against gnuplot
  openbox x11-xserver-utils                          # window manager, X resources (xrdb, xsetroot)
  poppler-utils libxml2-utils                        # PDF and SVG tools, for the figures
  emscripten                                         # the web page, in WebAssembly
  chromium chromium-driver python3-selenium          # the web page's tests in a browser
  webkit2gtk-driver                                  # and in WebKit (WebKitWebDriver, MiniBrowser)
)
case "$mode" in
  run) packages=("${run_packages[@]}") ;;
  test | packages) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: tools/setup.sh [run|test|packages]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

case "$mode" in
  run)
    # A first configure leaves the tests out, whose packages may be missing;
    # a build tree that has them keeps them.
    if [ -f build/CMakeCache.txt ]; then
      cmake --preset default
    else
      cmake --preset default -DBUILD_TESTING=OFF
    fi
    cmake --build --preset default -j"$(nproc)"
    ;;
  test)
    cmake --preset default -DBUILD_TESTING=ON
    cmake --build --preset default -j"$(nproc)"
    ;;
esac
