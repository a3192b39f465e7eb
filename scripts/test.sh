#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test three ways: a normal build, a build
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the libFuzzer targets for a short
# bounded run each. Each tree builds only what its tests run. The time of each stage is printed
# at the end (on stderr, after ctest's own closing lines), also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
stage_started=0
current_stage=""

print_times() {
  local status=$? i
  [ -z "$current_stage" ] || finish_stage "$current_stage (failed)"
  {
    printf '%-16s %8s\n' stage seconds
    for i in "${!stage_names[@]}"; do
      printf '%-16s %8s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
    done
  } >&2
  exit "$status"
}
trap print_times EXIT

start_stage() {
  current_stage=$1
  stage_started=$SECONDS
}

finish_stage() {
  stage_names+=("$1")
  stage_seconds+=($((SECONDS - stage_started)))
  current_stage=""
}

# stage NAME COMMAND...: runs one command as a timed stage; a failure ends the script with the
# command's status (set -e), and the exit trap records the stage as failed.
stage() {
  start_stage "$1"
  shift
  "$@"
  finish_stage "$current_stage"
}

jobs=$(nproc)
stage install scripts/install-deps.sh

# Test trees keep line tables only (-g1): stack traces still name file and line, and full debug
# information would cost about a third of the compile time. The sanitizer tree compiles at -O1,
# as AddressSanitizer's own documentation suggests, for another third.
stage build scripts/build.sh build -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
stage test ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitizer tree leaves out the benchmarks, the GUI (its tests run in the normal tree) and
# whatever only no-sanitizer tests use.
stage build-asan scripts/build.sh build-asan -DZENTUTV_SANITIZE=ON -DZENTUTV_BENCH=OFF -DZENTUTV_GUI=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
stage test-asan ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE no-sanitizer

stage build-fuzz scripts/build.sh build-fuzz -DZENTUTV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
stage fuzz ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
