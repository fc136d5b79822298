#!/usr/bin/env bash
# Every test suite: the first tree's unit suites and window suites under Xvfb, then, in one clang
# tree built with AddressSanitizer and UndefinedBehaviorSanitizer, the program's window runs (the
# end-to-end run, the whole game played, the short soak), the unit suites and the fuzz targets
# briefly.
#
# The sanitizer tree is built beside the first tree's suites, at the lowest priority: it takes
# only the processor time they leave (the window suites run one at a time and leave much of it),
# and they keep the processor first. What only the fuzz targets need is built last, beside the
# sanitizer tree's window runs. Not beside the first tree's build: that leaves no time over, and
# compilers side by side slow it down. Each build's log is shown once it is waited for.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export SDL_AUDIODRIVER=dummy
XVFB=(xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX")
phase() {
  [ -n "${phase_name:-}" ] && echo "-- ${phase_name}: $(( $(date +%s) - phase_start )) s"
  phase_name=$1
  phase_start=$(date +%s)
  [ -n "$1" ] && echo "== $1"
  return 0
}

# Starts a build of the sanitizer tree in the background at the lowest priority. It gets a
# process group of its own (job control on for the start only), so that a failing step, ending
# the command, stops the whole build; it stays in this session, as the kernel's grouping of
# sessions would otherwise give it an equal share whatever its priority.
san_pid=""
san_build() {
  san_log=build-san/build-$1.log
  san_start=$(date +%s)
  shift
  set -m
  nice -n 19 cmake --build build-san -j "$JOBS" "$@" > "$san_log" 2>&1 &
  san_pid=$!
  set +m
}
san_wait() {
  local status=0
  wait "$san_pid" || status=$?
  san_pid=""
  cat "$san_log"
  echo "-- (built in $(( $(date +%s) - san_start )) s, beside the steps above)"
  [ "$status" -eq 0 ] || { echo "the sanitizer tree does not build"; exit "$status"; }
}
trap '[ -z "$san_pid" ] || kill -- -"$san_pid" 2>/dev/null || true' EXIT

phase "build"
cmake --build "$BUILD" -j "$JOBS"

bash tools/configure-san.sh build-san -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}"
# The test suites and the data set first; the rest (the fuzz targets) later.
san_build suites --target tests/all data

phase "unit suites"
ctest --test-dir "$BUILD" -L '^unit$' -j "$JOBS" --output-on-failure

phase "window suites (Xvfb, Mesa software renderer)"
# One suite at a time: the whole-game route, run beside the soak on a busy machine, once lost
# its way (its steps are timed by the test, but the program's worker threads are not).
LIBGL_ALWAYS_SOFTWARE=1 "${XVFB[@]}" ctest --test-dir "$BUILD" -L '^window$' --output-on-failure

phase "sanitizer tree (clang, AddressSanitizer, UndefinedBehaviorSanitizer): its suites"
san_wait
san_build rest

phase "the program's window runs under the sanitizers"
# The end-to-end run, the playthrough and the soak; leaks inside the system libraries that SDL
# loads are suppressed.
# intercept_tls_get_addr=0: clang 14's leak check takes a thread-local block that a library
# loaded at run time (Mesa's LLVM) got from malloc at 16 bytes past a page start for one laid out
# by glibc 2.19, reads the allocator's own header before it as that block's start and size, and
# crashes at exit scanning from there (a small address, the allocation's stack id). The check
# then no longer scans such blocks as roots of their own: it can find more leaks, never fewer.
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1
LSAN_OPTIONS=suppressions=$PWD/tools/lsan-window.supp LIBGL_ALWAYS_SOFTWARE=1 "${XVFB[@]}" \
  ctest --test-dir build-san -L '^window$' --output-on-failure

phase "unit suites under the sanitizers"
ctest --test-dir build-san -L '^unit$' -j "$JOBS" --output-on-failure

phase "sanitizer tree: the fuzz targets"
san_wait

phase "fuzz targets"
# With the sanitizers' own defaults, as libFuzzer sets them.
env -u ASAN_OPTIONS -u UBSAN_OPTIONS ctest --test-dir build-san -L '^fuzz$' -j "$JOBS" --output-on-failure
phase ""
