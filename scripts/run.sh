#!/usr/bin/env bash
# The main job: builds what it runs (the core, the race runner yelk_race and
# the classic sample set it races) with GCC at -O2, then runs the runner's
# demo. scripts/test.sh builds the rest (the tests, the benchmarks, the game).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
cmake -S "$root" -B build/gcc-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build/gcc-release -j "$(nproc)" --target yelk_race sample_data
exec build/gcc-release/cpp/yelk_race --demo
