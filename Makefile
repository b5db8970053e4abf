# The two set-up commands: `make run` and `make test`. Each installs what is
# missing and builds first.
.PHONY: run test setup

setup:
	tools/setup.sh

# The viewer where there is a display; without one, the start-up picture.
run: setup
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./build/kivotel; \
	else \
	  echo "No display found: rendering the start-up picture instead."; \
	  ./build/kivotel-render -o kivotel.png && echo "$$(pwd)/kivotel.png"; \
	fi

test: setup
	cd build && ctest --output-on-failure
