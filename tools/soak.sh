#!/usr/bin/env bash
# The long soak: the program under random input for 100,000 steps (or STEPS), built with
# AddressSanitizer and UndefinedBehaviorSanitizer, under Xvfb with Mesa's software renderer.
# `make test` runs a short form of the same test.
#
#   tools/soak.sh [STEPS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
STEPS=${1:-100000}
SEED=${2:-7}
JOBS=${JOBS:-$(nproc)}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
bash tools/configure-san.sh build-san
cmake --build build-san -j "$JOBS" --target game_tests data
export BRELLOW_TEST_TMP=$PWD/build-san/test-tmp BRELLOW_ASSET_ROOT=$PWD/build-san/assets SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0: as in tools/run-tests.sh, the leak check at exit would otherwise
# sometimes crash on a thread-local block of a library loaded at run time.
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan-window.supp
export LIBGL_ALWAYS_SOFTWARE=1 SOAK_STEPS=$STEPS SOAK_SEED=$SEED
mkdir -p "$BRELLOW_TEST_TMP"
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" build-san/tests/game_tests --gtest_filter='Soak.*'
