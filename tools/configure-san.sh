#!/usr/bin/env bash
# Configures the sanitizer tree: clang, AddressSanitizer and UndefinedBehaviorSanitizer, the
# product at -O1, and the libFuzzer targets beside the test suites.
#   tools/configure-san.sh DIR [cmake options...]
set -euo pipefail
dir=$1
shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKETTRIN_SANITIZE=ON -DKETTRIN_FUZZ=ON -DKETTRIN_BENCH=OFF -DKETTRIN_WERROR=ON "$@" >/dev/null
