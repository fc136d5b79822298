#!/usr/bin/env bash
# Scene changes in the real program, every scene from another atlas and from its own, under Xvfb
# with Mesa's software renderer, every thread of the program on one core (bench/scene_entries.cpp).
#
#   bench/scene_entries.sh [--scenes 1,3,27] [--from other|same|both] [--play 2] [--trace 1]
#
# BUILD names the build directory (default build), CORE the core (default the last one); the
# program and the data set are built first.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
CORE=${CORE:-$(($(nproc) - 1))}
cmake --build "$BUILD" -j 3 --target bench_scene_entries data >/dev/null
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export BRELLOW_ASSET_ROOT=${BRELLOW_ASSET_ROOT:-$PWD/$BUILD/assets}
# Saves made by the scenes go to a folder of this run, never the user's.
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" taskset -c "$CORE" "$BUILD/bench/bench_scene_entries" "$@"
