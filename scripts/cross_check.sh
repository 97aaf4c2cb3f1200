#!/usr/bin/env bash
# The core on other machines: builds the core, the race runner and the data
# makers for 32-bit x86 (as a 32-bit host reports itself, i686) and for
# AArch64 (static, run under qemu-user), makes the sample and game data set
# with each into a folder of its own, checks that every file has the bytes
# of the native build's set in the tree, and runs every reference replay
# there (yelk_race --check, one process per reference). Needs the native set: run it after a
# native build. Usage: scripts/cross_check.sh [i686|aarch64 ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
targets=("$@")
((${#targets[@]})) || targets=(i686 aarch64)

if [ ! -f "$root/yelkdata.index" ]; then
  echo "cross check: the native data set is missing; build the project first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_target() {
  local target=$1 emulator=() dir="$root/build/cross-$1"
  [ "$target" = aarch64 ] && emulator=(qemu-aarch64-static)
  echo "-- $target: core, runner and data makers"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/$target-linux-gnu.cmake" \
    -DYELK_BUILD_ENGINE=OFF -DYELK_BUILD_TESTS=OFF -DYELK_BUILD_BENCH=OFF \
    -DYELK_WARNINGS_AS_ERRORS=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target make_sample_data make_game_data yelk_race

  # A data root of its own: the committed inputs of the makers and of the
  # reference check (language tables, reference replays, the data notes the
  # index lists), then the two makers' output.
  local data_root="$work/$target"
  mkdir -p "$data_root/data"
  cp -r "$root/lang" "$data_root/"
  cp -r "$root/data/replays" "$root/data/README.md" "$data_root/data/"
  "${emulator[@]}" "$dir/cpp/make_sample_data" "$data_root" >/dev/null
  "${emulator[@]}" "$dir/cpp/make_game_data" "$data_root" >/dev/null

  local differ=0 count=0 file
  while IFS= read -r file; do
    count=$((count + 1))
    if ! cmp -s "$data_root/$file" "$root/$file"; then
      echo "$target: $file differs from the native build's"
      differ=1
    fi
  done < <(cd "$data_root" && find . -type f ! -path './lang/*' ! -path './data/replays/*' \
             ! -path ./data/README.md | sed 's|^\./||' | sort)
  if ((differ)); then return 1; fi
  echo "$target: $count generated files equal the native build's"

  # Every reference in a process of its own, side by side: under the
  # emulator one process checks about 60 frames a second.
  local -a pids=() refs=()
  local i failed=0
  while IFS= read -r file; do
    YELK_REPO="$data_root" "${emulator[@]}" "$dir/cpp/yelk_race" --check "$file" >"$file.log" 2>&1 &
    pids+=("$!"); refs+=("$file")
  done < <(find "$data_root/data/replays" -name 'YKREF_*.ref.json' | sort)
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      tail -n 20 "${refs[$i]}.log"
      echo "$target: $(basename "${refs[$i]}") does not reproduce its reference"
      failed=1
    fi
  done
  if ((failed)); then return 1; fi
  if ((${#refs[@]} == 0)); then
    echo "$target: no reference replays found"
    return 1
  fi
  echo "$target: all ${#refs[@]} reference replays reproduce their hashes bit for bit"
}

for target in "${targets[@]}"; do
  check_target "$target"
done
