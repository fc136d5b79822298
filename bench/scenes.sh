#!/usr/bin/env bash
# Frame rates of every scene of the game in the real program, under Xvfb with Mesa's software
# renderer, at the program's window size of 1136 x 640: one line a scene (ID, name, live actors,
# mean fps, longest frame in ms, main-thread CPU ms per frame).
#
#   bench/scenes.sh [--seconds 2] [--warmup 0.5] [--scenes 8,9,27] [--fps 65]
#
# BUILD names the build directory (default build); the program and the data set are built first.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake --build "$BUILD" -j 3 --target bench_render_scenes data >/dev/null
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export BRELLOW_ASSET_ROOT=${BRELLOW_ASSET_ROOT:-$PWD/$BUILD/assets}
# Saves made by the scenes go to a folder of this run, never the user's.
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" "$BUILD/bench/bench_render_scenes" "$@"
