#!/usr/bin/env bash
# Runs the sprite bunnymark under Xvfb with Mesa's software renderer: ours, then (when SFML's
# development package is installed or can be installed) the same bunnymark on SFML's vertex
# array, in one X server, and prints both.
#
#   bench/bunnymark.sh [--baseline BINARY] [bunnymark options: --counts 1000,10000,30000
#                      --fps 65 --seconds 1 --search 1]
#
# --baseline runs another build of our bunnymark as well (say, one of an earlier commit).
# BUILD names the build directory (default build). The SFML program is built here, into
# $BUILD/bench-compare, and never by the engine's build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
baseline=""
args=()
while [[ $# -gt 0 ]]; do
  if [[ $1 == --baseline ]]; then
    baseline=$2
    shift 2
  else
    args+=("$1")
    shift
  fi
done

ours="$BUILD/bench/bench_render_bunnymark"
cmake --build "$BUILD" -j 3 --target bench_render_bunnymark >/dev/null

sfml=""
if [[ ! -f /usr/include/SFML/Graphics.hpp ]] && command -v apt-get >/dev/null && [[ $(id -u) == 0 ]]; then
  echo "Installing libsfml-dev for the comparison" >&2
  apt-get install -y --no-install-recommends libsfml-dev >/dev/null 2>&1 || echo "libsfml-dev could not be installed" >&2
fi
if [[ -f /usr/include/SFML/Graphics.hpp ]]; then
  mkdir -p "$BUILD/bench-compare"
  sfml="$BUILD/bench-compare/sfml_bunnymark"
  c++ -std=c++20 -O2 -I bench bench/compare/sfml_bunnymark.cpp -o "$sfml" \
    -lsfml-graphics -lsfml-window -lsfml-system
else
  echo "SFML is not available: its figures are left out" >&2
fi

run_all() {
  [[ -n $baseline ]] && "$baseline" --name baseline "${args[@]}"
  "$ours" "${args[@]}"
  [[ -n $sfml ]] && "$sfml" "${args[@]}"
  true
}
export -f run_all
export baseline ours sfml
export LIBGL_ALWAYS_SOFTWARE=1
args_text=$(printf '%q ' "${args[@]+"${args[@]}"}")
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" bash -c "args=($args_text); $(declare -f run_all); run_all"
