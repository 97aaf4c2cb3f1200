#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the project with GCC at -O2
# and runs the whole suite, builds the engine side with Clang at -O2 and
# compares its pictures with GCC's, builds the core again with Clang at -O0 and
# with GCC at -O3 and runs the core suite there too (the same golden traces must hold bit
# for bit), builds the core for 32-bit x86 and AArch64 and checks the data set
# and the reference replays there (scripts/cross_check.sh), runs the tests of
# the threaded code under ThreadSanitizer with Clang, then runs each fuzz
# target for a bounded time (YELK_FUZZ_SECONDS, 45 s by default) in a
# temporary folder that is removed afterwards. After
# each suite every test executable of that build runs once more whole and
# shuffled (run_whole_shuffled).
# The GCC -O2 and Clang builds fail on any warning; first of all the core's
# sources must be formatted (scripts/format.sh) and every module's includes
# must follow its order of areas (scripts/check_layers.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

jobs=$(nproc)

# Runs every test executable of a build once more, whole, in one process each
# and in a shuffled order, so that a test that leans on what an earlier one
# left behind fails here. The executables run side by side; the seed is
# random and printed, so a failure repeats with --gtest_random_seed=<seed>.
run_whole_shuffled() {
  local dir=$root/$1 seed=$((RANDOM * 32768 + RANDOM + 1)) logs failed=0 exe name
  local -a pids=() names=()
  logs=$(mktemp -d)
  echo "-- every test executable of $dir whole, shuffled with seed $seed"
  while IFS= read -r exe; do
    name=$(basename "$exe")
    (cd "$dir" && "$exe" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$name.log" 2>&1) &
    pids+=("$!"); names+=("$name")
  done < <(find "$dir" -path "$dir/CMakeFiles" -prune -o -type f -executable \
             \( -name 'tests_*' -o -name 'game_tests_*' \) -print | sort)
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      tail -n 40 "$logs/${names[$i]}.log"
      echo "${names[$i]} failed whole and shuffled (--gtest_shuffle --gtest_random_seed=$seed)"
      failed=1
    fi
  done
  rm -rf "$logs"
  return "$failed"
}
fuzz_seconds=${YELK_FUZZ_SECONDS:-45}

echo "== clang-format: the core's sources"
"$root/scripts/format.sh" --check

echo "== include order: every module's areas in one order"
# Each module's layers.txt gives its areas bottom first; an include that runs
# up the order (or between two areas of one layer) fails here, naming it. The
# check's own tests plant such includes in small trees.
python3 "$root/scripts/tests/check_layers_test.py"
python3 "$root/scripts/check_layers.py" cpp/src/rivlox engine-standin unreal/YelkRallyUE/Source/YelkRallyUE

echo "== GCC -O2: full build and tests"
"$root/scripts/build.sh" build/gcc-release -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DYELK_WARNINGS_AS_ERRORS=ON
ctest --test-dir build/gcc-release -j "$jobs" --output-on-failure
run_whole_shuffled build/gcc-release

echo "== Clang -O2: the pictures of the engine side, compared with GCC's"
# The software renderer and the thumbnail rasteriser must give the same
# pixels with both compilers: the picture tests write one hash file per
# picture into render_out/hashes of their tree, and the two folders must agree.
"$root/scripts/build.sh" build/clang-release -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DYELK_BUILD_BENCH=OFF \
  "-DYELK_TEST_AREAS=game_render;game_track;game_car;game_input;standin_render;standin_slate;game_pages;game_damage;game_ambient;game_effects;game_menu;game_hud;game_selectors;game_netpages"
ctest --test-dir build/clang-release -j "$jobs" --output-on-failure
run_whole_shuffled build/clang-release
if ! diff -r build/gcc-release/render_out/hashes build/clang-release/render_out/hashes; then
  echo "GCC and Clang drew different pictures"
  exit 1
fi
if [ -z "$(ls build/gcc-release/render_out/hashes)" ]; then
  echo "no picture hashes were written"
  exit 1
fi

echo "== Clang -O0: core build and tests"
"$root/scripts/build.sh" build/clang-debug -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DYELK_BUILD_ENGINE=OFF -DYELK_BUILD_BENCH=OFF -DYELK_WARNINGS_AS_ERRORS=ON
ctest --test-dir build/clang-debug -j "$jobs" --output-on-failure
run_whole_shuffled build/clang-debug

# Warnings stay warnings here: at -O3 GCC 12 reports array bounds inside its
# own vector code that cannot be reached; this stage is for the golden bits.
echo "== GCC -O3: core build and tests"
"$root/scripts/build.sh" build/gcc-o3 -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_C_FLAGS_RELEASE=-O3 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG" \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DYELK_BUILD_ENGINE=OFF -DYELK_BUILD_BENCH=OFF -DYELK_WARNINGS_AS_ERRORS=OFF
ctest --test-dir build/gcc-o3 -j "$jobs" --output-on-failure
run_whole_shuffled build/gcc-o3

echo "== Other machines: the core on 32-bit x86 and AArch64"
# The same sources on a 32-bit x86 host (i686) and on AArch64 (static, under
# qemu-user) must write the same data set and reproduce every reference.
"$root/scripts/cross_check.sh" i686 aarch64

# The code that starts threads, under ThreadSanitizer: the audio render
# thread, the renderer's bands and painters, the stand-in's workers and frame
# loop, the online sockets, and the core's races on two threads (only those
# tests of the core's areas: the rest of them is single-threaded and slow
# under the sanitizer). Any report fails the test at once.
echo "== Clang ThreadSanitizer: the test areas that start threads"
tsan_areas="game_audio;game_render;game_net;sockets;standin_render;standin_world;classic;collision;reference;rigid;session"
tsan_core='ConcurrentRaces\.|RigidScratch\.WorldsOnTwoThreads|MeshIsolation\.RacesOnTwoThreads'
tsan_core+='|ExactElementSurface\.(RepeatedContactsWriteTheSameScratchPlaneOnEveryThread|ARegisteredShapeReplaces|WholePointsOfTwoElementsMetAgainWriteWhatAFreshQueryWrites)'
tsan_core+='|ShapeScan\.TwoThreadsAskingAtOnceGetThePlainScansHits'
"$root/scripts/build.sh" build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DYELK_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread "-DYELK_TEST_AREAS=$tsan_areas"
# scripts/tsan.supp leaves out what Mesa's software OpenGL reports of its
# own threads (the OpenGL back end's tests draw through it).
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"
# The online race of two game processes keeps the wall clock (the server's
# handshake and the lobby's waits), which the sanitizer's slowdown passes:
# it is left to the other builds.
ctest --test-dir build/tsan -j "$jobs" --output-on-failure \
  -L '^(game_audio|game_render|game_net|sockets|standin_render|standin_world)$' -E '^yelk_game_online_race$'
ctest --test-dir build/tsan -j "$jobs" --output-on-failure -R "^($tsan_core)"
unset TSAN_OPTIONS

echo "== Fuzz targets (${fuzz_seconds}s each)"
"$root/scripts/build.sh" build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DYELK_BUILD_ENGINE=OFF -DYELK_BUILD_BENCH=OFF -DYELK_BUILD_TESTS=OFF -DYELK_BUILD_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
shopt -s nullglob
# Each target grows a corpus of its own under one temporary folder, with its
# log beside the corpus, not in it (a target reads every file of its corpus
# folder as an input). The committed seeds are read, never written. The
# folder goes when the script ends; a target's findings and log are kept in
# build/fuzz/findings/<target>.
fuzz_tmp=$(mktemp -d)
trap 'rm -rf "$fuzz_tmp"' EXIT
fuzz_failed=0
for target in build/fuzz/cpp/fuzz_*; do
  name=$(basename "$target"); name=${name#fuzz_}
  seeds_dir="$root/cpp/fuzz/corpus/$name"
  work="$fuzz_tmp/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  seeds=()
  [ -d "$seeds_dir" ] && seeds=("$seeds_dir")
  echo "-- $name"
  if ! "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    findings="$root/build/fuzz/findings/$name"
    rm -rf "$findings"; mkdir -p "$findings"
    cp "$work/log" "$findings/"; cp -r "$work/artifacts/." "$findings/"
    echo "findings and log kept in $findings"
    fuzz_failed=1
  fi
done
if ((fuzz_failed)); then echo "a fuzz target found a fault"; exit 1; fi
echo "all tests passed"
