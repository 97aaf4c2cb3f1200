#!/usr/bin/env bash
# The main job: builds the project and runs the best runnable step so far.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build/gcc-release -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
if [ -x build/gcc-release/cpp/yelk_race ]; then
  exec build/gcc-release/cpp/yelk_race --demo
fi
echo "core built; the race runner is not part of this build yet"
