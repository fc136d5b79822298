#!/usr/bin/env bash
# Every test suite: unit suites, window suites under Xvfb, the fuzz targets briefly, and the
# unit suites and the program's window runs (the end-to-end run, the whole game played, the
# short soak) again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
export SDL_AUDIODRIVER=dummy

echo "== unit suites"
ctest --test-dir "$BUILD" -L '^unit$' -j "$JOBS" --output-on-failure

echo "== window suites (Xvfb, Mesa software renderer)"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" \
  ctest --test-dir "$BUILD" -L '^window$' --output-on-failure

echo "== fuzz targets"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETTRIN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}" >/dev/null
cmake --build build-fuzz -j "$JOBS"
ctest --test-dir build-fuzz -L '^fuzz$' -j "$JOBS" --output-on-failure

echo "== unit suites and the program's window runs under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" -DKETTRIN_SANITIZE=ON -DKETTRIN_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-asan -L '^unit$' -j "$JOBS" --output-on-failure
# The sanitizer tree's window suites run the program (the end-to-end run, the playthrough and
# the soak); leaks inside the system libraries that SDL loads are suppressed.
LSAN_OPTIONS=suppressions=$PWD/tools/lsan-window.supp LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" \
  ctest --test-dir build-asan -L '^window$' --output-on-failure
