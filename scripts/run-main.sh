#!/usr/bin/env bash
# Installs what is needed, builds the command line (nothing else), and prints this computer's
# ADB public key.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build --target zentutv
build/cli/zentutv key
