#!/usr/bin/env bash
# Usage: scripts/build.sh DIR [cmake options...] [--target NAME...]
# Configures one tree and builds it: every target of the tree, or only the named ones (and
# what they need).
set -euo pipefail
dir=$1
shift
options=()
targets=()
while (($#)); do
  if [ "$1" = --target ] && (($# >= 2)); then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
