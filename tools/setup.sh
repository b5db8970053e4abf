#!/usr/bin/env bash
# Installs the Debian packages Kivotel needs that are missing, then configures
# and builds it in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config qt6-base-dev      # compiler and toolkit
  libgtest-dev googletest libbenchmark-dev           # tests and benchmarks
  libx11-dev xvfb xauth xdotool x11-utils imagemagick  # real windows
  fonts-dejavu-core
  clang libclang-rt-14-dev llvm                      # sanitizer and fuzzing builds
  dpkg-dev file desktop-file-utils man-db groff-base  # the package, its checks
  libpng-dev zlib1g-dev                             # the renderer's PNG files and text chunks
  hyperfine gnuplot-nox                              # the renderer against gnuplot
  openbox x11-xserver-utils                          # window manager, X resources (xrdb, xsetroot)
  nlohmann-json3-dev libcairo2-dev poppler-utils     # JSON, cairo drawing, PDF tools
  libxml2-utils                                      # xmllint, for the SVG figures
  emscripten                                         # the web page, in WebAssembly
  chromium chromium-driver python3-selenium          # the web page's tests in a browser
)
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

cmake --preset default
cmake --build --preset default -j"$(nproc)"
