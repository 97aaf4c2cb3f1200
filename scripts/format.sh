#!/usr/bin/env bash
# Formats the core's sources (everything under cpp/) with clang-format and the
# repository's .clang-format. With --check it changes nothing and fails, naming
# the files, when one is not formatted (scripts/test.sh runs it so).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=${CLANG_FORMAT:-clang-format}

mapfile -d '' files < <(find cpp -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--check" ]; then
  "$format" --dry-run --Werror "${files[@]}"
else
  "$format" -i "${files[@]}"
fi
