#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test three ways: a normal build, a build
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the libFuzzer targets for a short
# bounded run each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$jobs")

scripts/build.sh build-asan -DZENTUTV_SANITIZE=ON
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE no-sanitizer)

scripts/build.sh build-fuzz -DZENTUTV_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
(cd build-fuzz && ctest --output-on-failure -j"$jobs")
