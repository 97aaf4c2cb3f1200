#!/usr/bin/env bash
# Usage: no_fma.sh <objdump or empty> <library>
# Fails when the library's code holds a fused multiply-add instruction
# (FMA3 vfmadd/vfmsub/vfnmadd/vfnmsub and their addsub forms, FMA4 the same
# names with four operands); exits 77 (skipped) when objdump is missing.
set -uo pipefail
objdump=${1:-}
library=$2
if [ -z "$objdump" ] || ! command -v "$objdump" >/dev/null 2>&1; then
  echo "objdump is not installed (binutils): the check for fused multiply-add instructions is skipped"
  exit 77
fi
if [ ! -f "$library" ]; then
  echo "no library at $library"
  exit 1
fi
listing=$("$objdump" -d --no-show-raw-insn "$library") || { echo "objdump could not read $library"; exit 1; }
if ! grep -q $'^[[:space:]]*[0-9a-f]\\+:\t' <<<"$listing"; then
  echo "objdump printed no instructions for $library"
  exit 1
fi
found=$(grep -E $'\t(vf(n)?m(add|sub)[a-z0-9]*|vfmaddsub[a-z0-9]*|vfmsubadd[a-z0-9]*)[[:space:]]' <<<"$listing" | head -n 20)
if [ -n "$found" ]; then
  echo "fused multiply-add instructions in $library:"
  echo "$found"
  # The functions they are in, to find the source.
  grep -E $'^[0-9a-f]+ <|\t(vf(n)?m(add|sub)|vfmaddsub|vfmsubadd)' <<<"$listing" \
    | grep -B1 -E $'\tvf' | grep -E '^[0-9a-f]+ <' | sort -u | head -n 20
  exit 1
fi
echo "no fused multiply-add instruction in $library"
