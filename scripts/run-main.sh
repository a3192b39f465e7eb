#!/usr/bin/env bash
# Installs what is needed, builds, and prints this computer's ADB public key.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
build/cli/zentutv key
