#!/usr/bin/env bash
# Usage: scripts/build.sh DIR [cmake options...]  — configures (once) and builds one tree.
set -euo pipefail
dir=$1
shift
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir"
