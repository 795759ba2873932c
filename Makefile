# Everything starts here: `make test` and `make run` set the machine up, configure, build and go.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS := $(shell nproc)

.PHONY: setup configure build test run bench gallery clean

setup:
	@scripts/setup

configure: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

run: build
	@$(BUILD_DIR)/src/brambin

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Renders every screen and control, light and dark, to PNG files in $(BUILD_DIR)/gallery/.
gallery: build
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/gallery/brambin_gallery $(BUILD_DIR)/gallery

clean:
	@rm -rf $(BUILD_DIR)
