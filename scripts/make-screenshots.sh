#!/usr/bin/env bash
# Makes the pictures the README and the AppStream metainfo show (docs/screenshots/*.png) again:
# run-main.sh's road without a display renders the window's screens for its simulated TV there.
# Needs root, as run-main.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/run-main.sh --headless --pictures "$(pwd)/docs/screenshots"
