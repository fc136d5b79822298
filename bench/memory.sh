#!/usr/bin/env bash
# Heap and resident memory of the real program over a long play of the whole route, under Xvfb
# with Mesa's software renderer (bench/memory_route.cpp).
#
#   bench/memory.sh [--minutes 60] [--every 30] [--draw-every 8]
#
# BUILD names the build directory (default build); the program and the data set are built first.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" -j 3 --target bench_memory_route data >/dev/null
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export BRELLOW_ASSET_ROOT=${BRELLOW_ASSET_ROOT:-$PWD/$BUILD/assets}
BRELLOW_TEST_TMP=$(mktemp -d)
export BRELLOW_TEST_TMP
trap 'rm -rf "$BRELLOW_TEST_TMP"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" "$BUILD/bench/bench_memory_route" "$@"
