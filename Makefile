# Everything starts here: `make test` and `make run` set the machine up, configure, build and go.
# SANITIZE=ON builds everything (libraries, programs, tests, gallery and the fuzz programs) with AddressSanitizer
# and UBSan in a folder of its own, unoptimised with line tables, and runs the tests there; CI builds and tests
# only this way, and runs its fuzz smoke from the same folder.
SANITIZE ?=
ifeq ($(SANITIZE),ON)
BUILD_DIR ?= build-asan
BUILD_TYPE ?= Debug
endif
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS := $(shell nproc)
# WERROR=ON turns compiler warnings into errors (CI sets it); it is kept in the build folder's cache.
WERROR ?=
# DEBUG_INFO=-g1 builds with line tables and function names only instead of full debug information (CI sets
# it): a fifth less compiling and far less linking for the two hundred test programs, with backtraces still
# naming file and line. Kept in the build folder's cache; DEBUG_INFO=-g brings full information back.
DEBUG_INFO ?=
# BENCH=OFF leaves the benchmark programs out of the build (CI runs none); kept in the build folder's cache.
BENCH ?=

# Test labels (layers) to build and run under the sanitizers: core platform media ui viewer e2e; empty for all.
ASAN_LABELS ?=
# The fuzz programs are part of the sanitizer build; `make fuzz` alone builds them optimised in build-fuzz.
ifeq ($(SANITIZE),ON)
FUZZ_DIR ?= $(BUILD_DIR)
endif
FUZZ_DIR ?= build-fuzz
# Seconds each fuzzer runs in `make fuzz-smoke`.
FUZZ_SECONDS ?= 30

empty :=
space := $(empty) $(empty)
FORMAT_FILES = $(shell git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')

.PHONY: setup configure build test run bench gallery clean install uninstall test-asan fuzz fuzz-smoke format format-check \
	check-includes

setup:
	@scripts/setup

configure: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ] || [ -n "$(WERROR)$(DEBUG_INFO)$(BENCH)" ]; then \
		$(CONFIGURE_ENV) cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
			$(if $(WERROR),-DBRAMBIN_WERROR=$(WERROR)) $(if $(BENCH),-DBRAMBIN_BENCH=$(BENCH)) \
			$(if $(SANITIZE_FLAGS),$(SANITIZE_FLAGS), \
			$(if $(DEBUG_INFO),-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" \
				-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG")); \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) $(if $(TARGETS),--target $(TARGETS))

test: build
	@$(TEST_ENV) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) $(TEST_LABELS)

run: build
	@$(BUILD_DIR)/src/brambin

# The program, its launcher and its icons, for you alone by default; PREFIX=/usr/local for everyone.
PREFIX ?= $(HOME)/.local
install: build
	@scripts/install $(BUILD_DIR) $(PREFIX)

# Takes away exactly what `make install` put in place, the folders it made and the caches' entries included.
uninstall:
	@scripts/uninstall $(BUILD_DIR) $(PREFIX)

bench: BENCH = ON
bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Renders every screen and control, light and dark, to PNG files in $(BUILD_DIR)/gallery/.
gallery: build
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/gallery/brambin_gallery $(BUILD_DIR)/gallery

# Leaks are not checked: Qt keeps process-lifetime allocations (plugins, fonts, D-Bus) that LeakSanitizer
# would report in every program. Nor are deletes of the wrong size: Qt WebEngine's own browser engine deletes
# its objects through bases of another size whenever a page goes. The desktop tests' application inherits these.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1:new_delete_type_mismatch=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Unoptimised, with line tables only: GCC takes about three times as long to compile the sanitizer build at
# -O2 and half as long again at -O1; Qt's own checks (Q_ASSERT in its headers) stay on.
ifeq ($(SANITIZE),ON)
# Built with clang: it compiles this code unoptimised in about half of GCC's time, and its precompiled
# headers load faster. The plain build stays with GCC, so both compilers check our code.
CONFIGURE_ENV = CC=clang CXX=clang++
# CI builds this folder from nothing: the libraries compile in batches (unity builds).
SANITIZE_FLAGS = -DBRAMBIN_SANITIZE=ON -DBRAMBIN_FUZZ=ON -DCMAKE_CXX_FLAGS_DEBUG="-O0 $(or $(DEBUG_INFO),-g1)" \
	-DCMAKE_C_FLAGS_DEBUG="-O0 $(or $(DEBUG_INFO),-g1)" -DBRAMBIN_UNITY=ON
TEST_ENV = $(ASAN_ENV)
# Only these layers' test programs, and their tests, when ASAN_LABELS names some.
ifneq ($(strip $(ASAN_LABELS)),)
build: TARGETS = $(foreach l,$(ASAN_LABELS),brambin_tests_$(l))
TEST_LABELS = -L '^($(subst $(space),|,$(strip $(ASAN_LABELS))))$$'
endif
endif

test-asan:
	@$(MAKE) --no-print-directory test SANITIZE=ON

# Optimised a little, with line tables for the reports, and without precompiled headers, so the core sources
# are seen to build from their own includes. With SANITIZE=ON the fuzz programs of the sanitizer build instead.
ifeq ($(SANITIZE),ON)
fuzz: configure
else
fuzz: setup
endif
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
		CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
			-DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
			-DBRAMBIN_FUZZ=ON -DBRAMBIN_SANITIZE=ON -DBRAMBIN_PCH=OFF; \
	fi
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers

# Every fuzzer for FUZZ_SECONDS from its committed seeds; new inputs go to a scratch folder, not the seeds.
fuzz-smoke: fuzz
	@tests/fuzz/run $(FUZZ_DIR)/tests/fuzz $(FUZZ_SECONDS) $(JOBS)

# Every source of the build compiled once more, syntax only, without the precompiled headers: a file that leans
# on them for an include of its own breaks a build made without them. Run after a build (it reads the compile
# commands, and tests include their generated moc files).
check-includes:
	@scripts/check-includes $(BUILD_DIR) $(JOBS)

format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	@rm -rf $(BUILD_DIR) build-asan $(FUZZ_DIR)
