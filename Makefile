# make play: set up, build, build the data set and start the game.
# make test: the same set-up, then every test suite.
BUILD ?= build
JOBS  ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
# Objects built in another clone of the tree are reused, debug information included.
export CCACHE_NOHASHDIR := true

.PHONY: all setup configure build play test clean

all: build

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD) && ./brellow

test: build
	@BUILD=$(BUILD) JOBS=$(JOBS) bash tools/run-tests.sh

clean:
	rm -rf $(BUILD) build-asan build-fuzz
