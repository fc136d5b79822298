#!/usr/bin/env bash
# Prints the instructions per world step of the two box scenes (counted by callgrind over the
# 1,000 measured steps after 300 settling steps) and, with --time, the time per step from the
# world benchmark.
#   bench/physics_instructions.sh [build dir] [--time]
set -euo pipefail
build=build
timing=0
for arg in "$@"; do
  case "$arg" in
    --time) timing=1 ;;
    *) build="$arg" ;;
  esac
done
program="$build/bench/bench_physics_instructions"
if [[ ! -x "$program" ]]; then
  echo "physics_instructions: $program is not built" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for scene in Pyramid Wall; do
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$scene.out" \
    "$program" --benchmark_filter="^BM_${scene}Steps/" >/dev/null 2>"$out/$scene.log" || {
    echo "physics_instructions: callgrind failed for $scene (see below)" >&2
    cat "$out/$scene.log" >&2
    exit 1
  }
  total=$(awk '/^totals:/ {print $2; exit}' "$out/$scene.out")
  if [[ -z "$total" || "$total" == 0 ]]; then
    echo "physics_instructions: no instructions counted for $scene (did the benchmark run?)" >&2
    exit 1
  fi
  awk -v s="$scene" -v t="$total" 'BEGIN { printf "%-8s %8.3f M instructions/step\n", s, t / 1000 / 1e6 }'
done
if [[ $timing -eq 1 ]]; then
  "$build/bench/bench_physics_world" --benchmark_filter='BM_Comparison' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
fi
