# The two set-up commands: `make run` and `make test`. Each installs what is
# missing and builds first.
.PHONY: run test setup

# Everything the tests, benchmarks and other builds need, and all of it built.
setup:
	tools/setup.sh test

# The viewer where there is a display; without one, the start-up picture.
# Only what building and running the programs needs is installed and built.
run:
	tools/setup.sh run
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./build/kivotel; \
	else \
	  echo "No display found: rendering the start-up picture instead."; \
	  ./build/kivotel-render -o kivotel.png && echo "$$(pwd)/kivotel.png"; \
	fi

test: setup
	$(MAKE) --no-print-directory web
	cmake --preset default
	cd build && ctest --output-on-failure -j"$$(nproc)"
	$(MAKE) --no-print-directory sanitizer-tests short-fuzz

# The benchmarks of a redraw against the floor of writing the raster, with
# the ratios and the viewer's resident memory over many angle steps; then
# kivotel-render against gnuplot drawing the same net into a PNG, and its SVG
# and PDF figures against its PNG; last the web page's (bench-web).
.PHONY: bench bench-web
bench: setup
	./build/bench/kivotel-bench
	./build/bench/kivotel-bench-readers
	bench/render_vs_gnuplot.sh build/kivotel-render build/bench/kivotel-net-points
	bench/hidden_vs_gnuplot.sh build/kivotel-render build/bench/kivotel-net-points
	bench/figures_vs_png.sh build/kivotel-render
	$(MAKE) --no-print-directory bench-web

# The web page's size, first picture, turning step in every look against the
# native step, and memory over 1,000 steps, in Chromium and in WebKit.
bench-web: web
	cmake --build --preset default -j"$$(nproc)" --target kivotel-web-native
	/usr/bin/python3 bench/web_speed.py

# The Debian package, build/kivotel_VERSION_ARCH.deb; install it with
# `sudo apt install ./build/kivotel_*.deb`.
.PHONY: package
package: setup
	cd build && cpack

# Hardening, each build in a directory of its own (the presets of
# CMakePresets.json): build-asan has everything
# built with AddressSanitizer and UndefinedBehaviorSanitizer, where the whole
# suite runs again (the packaging tests aside: they check the normal build's
# files, and would install a sanitizer build; the angle sweep draws every 7th
# pair; the benchmarks are not built); build-fuzz has the libFuzzer targets of
# fuzz/, built with clang.
# `make test` fuzzes each target for FUZZ_TEST_SECONDS; `make fuzz` for
# FUZZ_SECONDS each (these targets expect `make setup` to have run).
.PHONY: sanitizer-tests fuzz-build short-fuzz fuzz
FUZZ_TEST_SECONDS ?= 20
FUZZ_SECONDS ?= 300
PACKAGING_TESTS = ^(install_tree|man_pages|debian_package)$$

sanitizer-tests:
	cmake --preset asan
	cmake --build --preset asan -j"$$(nproc)"
	cd build-asan && ctest --output-on-failure -j"$$(nproc)" -E '$(PACKAGING_TESTS)'

fuzz-build:
	cmake --preset fuzz
	cmake --build --preset fuzz -j"$$(nproc)"

short-fuzz: fuzz-build
	cd build-fuzz/fuzz && FUZZ_SECONDS=$(FUZZ_TEST_SECONDS) ctest --output-on-failure -j"$$(nproc)"

fuzz: setup
	$(MAKE) --no-print-directory fuzz-build
	cd build-fuzz/fuzz && FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest --output-on-failure -j"$$(nproc)" --timeout $$(($(FUZZ_SECONDS) + 600))

# The web page: the core compiled to WebAssembly with Debian's Emscripten,
# into build-web/site/ as static files; `make serve-web` serves them on
# 127.0.0.1:8000 (WEB_PORT=N for another port; a port that is taken is said
# so). `make serve-built-web` serves what is built, without building.
# Debian's emscripten finds its JavaScript modules on Debian's node module
# path, whatever node comes first on PATH.
.PHONY: web serve-web serve-built-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_PORT ?= 8000
WEB_SITE ?= build-web/site

web:
	@command -v emcmake >/dev/null || tools/setup.sh packages
	$(WEB_ENV) emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build build-web -j2
	@echo "The page is in $$(pwd)/build-web/site"

serve-web: web
	@$(MAKE) --no-print-directory serve-built-web

serve-built-web:
	@python3 tools/serve-web.py '$(WEB_PORT)' '$(WEB_SITE)'
