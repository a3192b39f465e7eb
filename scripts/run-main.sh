#!/usr/bin/env bash
# Installs what is needed, builds, and does the assistant's main job on a machine with no TV:
# one simulated TV (Android 14, nothing installed) in a private test LAN gets the lite
# stand-in APK through `zentutv install --apk`, then `zentutv packages` reads it back.
# Needs root (the test LAN is made of network namespaces).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh build --target zentutv --target zentutv-tvsim --target standins

apk="$root/build/standins/ZentuTV-4.2.1-lite.apk"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

# The phone's side: wait for the TV's port, install (progress on stderr as it comes, the final
# message on stdout), then list what the TV reports.
scripts/test-lan.sh \
  --tv "exec $root/build/tools/tvsim/zentutv-tvsim --listen \$ZENTUTV_LAN_ADDR:5555 \
        --state $work/tv --profile api34" \
  -- env HOME="$work/home" ZENTUTV_KEYCHAIN=files bash -c '
    cli=$0 apk=$1
    for _ in $(seq 50); do (exec 3<>/dev/tcp/192.168.77.2/5555) 2>/dev/null && break; sleep 0.1; done
    echo "\$ zentutv install 192.168.77.2:5555 --apk $(basename "$apk")"
    "$cli" install 192.168.77.2:5555 --apk "$apk"
    echo "\$ zentutv packages 192.168.77.2:5555"
    "$cli" packages 192.168.77.2:5555' "$root/build/cli/zentutv" "$apk"

echo "The TV above was simulated; for a real one: build/cli/zentutv install TV-ADDRESS:5555 --edition lite"
