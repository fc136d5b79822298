# make play: set up, build the program and the data set, and start the game.
# make test: the same set-up, then build and run every test suite.
# make bench: build the benchmark programs (run by hand; see README).
BUILD ?= build
JOBS  ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
# Objects built in another clone of the tree are reused, debug information included.
export CCACHE_NOHASHDIR := true
# Precompiled headers can be cached when their inputs' times are not part of the key.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all setup configure build play test bench clean

all: build

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brellow data
	cd $(BUILD) && ./brellow

# The test command builds both trees itself, the sanitizer tree beside the first tree's suites;
# in its trees a compiler warning is an error.
test: CONFIGURE_FLAGS = -DKETTRIN_WERROR=ON
test: configure
	@BUILD=$(BUILD) JOBS=$(JOBS) bash tools/run-tests.sh

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench

clean:
	rm -rf $(BUILD) build-san
