#!/usr/bin/env bash
# Usage: scripts/fuzz-long.sh [SECONDS]
# Builds the libFuzzer targets (the tree build-fuzz, or $ZENTUTV_FUZZ_TREE) and runs every one
# of them for SECONDS (600 unless given), as many at once as the machine has cores
# ($ZENTUTV_FUZZ_JOBS to choose), each from the corpus its short CTest run uses in the build
# tree, where inputs that grow the corpus stay ($ZENTUTV_FUZZ_TARGETS="NAME ..." runs only
# those). Prints a table of target, executions, corpus
# size and crashes; exits 1 when any target crashed (its inputs are in the tree's
# fuzz/artifacts/TARGET/).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac
tree=${ZENTUTV_FUZZ_TREE:-build-fuzz}
jobs=${ZENTUTV_FUZZ_JOBS:-$(nproc)}

scripts/build.sh "$tree" -DZENTUTV_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

fuzz_dir=$(cd "$tree/fuzz" && pwd)
targets=()
if [ -n "${ZENTUTV_FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$ZENTUTV_FUZZ_TARGETS"
else
  for source in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# run_one TARGET: one long run; its log and crash inputs go beside the corpus.
run_one() {
  local target=$1
  mkdir -p "$fuzz_dir/artifacts/$target"
  "$fuzz_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/$target/" \
    "$fuzz_dir/corpus/$target" >"$fuzz_dir/artifacts/$target.log" 2>&1 || true
}
export -f run_one
export fuzz_dir seconds

echo "fuzzing ${#targets[@]} targets for ${seconds} s each, ${jobs} at a time" >&2
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

crashed=0
printf '%-24s %14s %8s %8s\n' target executions corpus crashes
for target in "${targets[@]}"; do
  log=$fuzz_dir/artifacts/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  corpus=$(find "$fuzz_dir/corpus/$target" -type f | wc -l)
  crashes=$(find "$fuzz_dir/artifacts/$target" -type f | wc -l)
  # A run that ended without its final statistics died some other way; count it as a crash.
  if [ -z "$runs" ]; then
    runs=?
    crashes=$((crashes > 0 ? crashes : 1))
  fi
  ((crashes == 0)) || crashed=1
  printf '%-24s %14s %8s %8s\n' "$target" "$runs" "$corpus" "$crashes"
done
exit "$crashed"
