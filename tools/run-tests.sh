#!/usr/bin/env bash
# Every test suite: unit suites, window suites under Xvfb, then, in one clang tree built with
# AddressSanitizer and UndefinedBehaviorSanitizer (built beside the first suites), the fuzz
# targets briefly, the unit suites and the program's window runs (the end-to-end run, the whole
# game played, the short soak).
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

# The sanitizer tree is built while the first tree's suites run, at the lowest priority: it takes
# only the processor time they leave (the window suites run one at a time and leave much of it),
# and the suites keep the processor first. Its log is shown once it is waited for.
bash tools/configure-san.sh build-san -DFUZZ_SECONDS="${FUZZ_SECONDS:-30}"
san_log=build-san/build.log
san_start=$(date +%s)
# A process group of its own (job control on for the start only), so that a suite that fails,
# ending the command, stops the whole build beside it; still in this session, as the kernel's
# grouping of sessions would otherwise give it an equal share whatever its priority.
set -m
nice -n 19 cmake --build build-san -j "$JOBS" > "$san_log" 2>&1 &
san_pid=$!
set +m
trap 'kill -- -"$san_pid" 2>/dev/null || true' EXIT

phase "unit suites"
ctest --test-dir "$BUILD" -L '^unit$' -j "$JOBS" --output-on-failure

phase "window suites (Xvfb, Mesa software renderer)"
# One suite at a time: the whole-game route, run beside the soak on a busy machine, once lost
# its way (its steps are timed by the test, but the program's worker threads are not).
LIBGL_ALWAYS_SOFTWARE=1 "${XVFB[@]}" ctest --test-dir "$BUILD" -L '^window$' --output-on-failure

phase "sanitizer tree (clang, AddressSanitizer, UndefinedBehaviorSanitizer, fuzz targets)"
san_status=0
wait "$san_pid" || san_status=$?
trap - EXIT
cat "$san_log"
echo "-- (the sanitizer tree was built in $(( $(date +%s) - san_start )) s, beside the suites above)"
[ "$san_status" -eq 0 ] || { echo "the sanitizer tree does not build"; exit "$san_status"; }

phase "fuzz targets"
ctest --test-dir build-san -L '^fuzz$' -j "$JOBS" --output-on-failure

phase "unit suites under the sanitizers"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-san -L '^unit$' -j "$JOBS" --output-on-failure

phase "the program's window runs under the sanitizers"
# The end-to-end run, the playthrough and the soak; leaks inside the system libraries that SDL
# loads are suppressed.
LSAN_OPTIONS=suppressions=$PWD/tools/lsan-window.supp LIBGL_ALWAYS_SOFTWARE=1 "${XVFB[@]}" \
  ctest --test-dir build-san -L '^window$' --output-on-failure
phase ""
