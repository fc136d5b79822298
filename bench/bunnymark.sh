#!/usr/bin/env bash
# Runs the sprite bunnymark under Xvfb with Mesa's software renderer: ours, then (when SFML's
# development package is installed or can be installed) the same bunnymark on SFML's vertex
# array, in one X server, and prints both.
#
#   bench/bunnymark.sh [--baseline BINARY] [--repeat N] [bunnymark options: --counts
#                      1000,10000,30000 --fps 65 --seconds 1 --search 1]
#
# --baseline runs another build of our bunnymark as well (say, one of an earlier commit).
# --repeat runs the programs in turn N times (the machine's load drifts) and ends with each
# one's best figures.
# BUILD names the build directory (default build). The SFML program is built here, into
# $BUILD/bench-compare, and never by the engine's build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
baseline=""
repeat=1
args=()
while [[ $# -gt 0 ]]; do
  if [[ $1 == --baseline ]]; then
    baseline=$2
    shift 2
  elif [[ $1 == --repeat ]]; then
    repeat=$2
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
  for ((round = 0; round < repeat; ++round)); do
    [[ -n $baseline ]] && "$baseline" --name baseline "${args[@]}"
    "$ours" "${args[@]}"
    [[ -n $sfml ]] && "$sfml" "${args[@]}"
  done
  true
}
export -f run_all
export baseline ours sfml repeat
export LIBGL_ALWAYS_SOFTWARE=1
args_text=$(printf '%q ' "${args[@]+"${args[@]}"}")
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" bash -c "args=($args_text); $(declare -f run_all); run_all" |
  tee "$figures"
[[ $repeat -gt 1 ]] || exit 0
awk -v repeat="$repeat" '
    $3 == "sprites:" { key = $1 " " $2; if (!(key in fps) || $4 > fps[key]) fps[key] = $4; if (!(key in order)) order[key] = ++n; names[key] = $1; counts[key] = $2 }
    $2 == "largest" { if (!($1 in largest) || $NF > largest[$1]) largest[$1] = $NF; target = $5 }
    END {
      print "best of " repeat " rounds:"
      for (k in order) sorted[order[k]] = k
      for (i = 1; i <= n; ++i) printf "%-8s %6d sprites: %7.1f fps\n", names[sorted[i]], counts[sorted[i]], fps[sorted[i]]
      for (name in largest) printf "%-8s largest count at %s fps: %d\n", name, target, largest[name]
    }' "$figures"
