#!/usr/bin/env bash
# Usage: desktop_atspi_test.sh SOURCE_DIR BUILD_DIR
# Inside a private network namespace of its own (needs root): a simulated TV at 192.168.77.2:5555
# gets the standard stand-in through `zentutv install --apk`, then the desktop screens' AT-SPI
# test runs the assistant against it under run-with-atspi.sh, with the same private home.
set -euo pipefail
src=$1 build=$2
if [[ ${ZENTUTV_IN_NETNS:-} != 1 ]]; then
  exec env ZENTUTV_IN_NETNS=1 unshare -n "$0" "$@"
fi
ip link set lo up
ip addr add 192.168.77.2/24 dev lo
work=$(mktemp -d)
"$build/tools/tvsim/zentutv-tvsim" --listen 192.168.77.2:5555 --state "$work/tv" --profile api34 \
  > "$work/tv.log" 2>&1 &
tv=$!
trap 'kill $tv 2>/dev/null || true; wait $tv 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q "listening on" "$work/tv.log" && break; sleep 0.05; done
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export ZENTUTV_KEYCHAIN=files
mkdir -p "$HOME"
"$build/cli/zentutv" install 192.168.77.2:5555 --apk "$build/standins/ZentuTV-4.2.1-standard.apk" \
  > /dev/null
"$src/tests/support/atspi/run-with-atspi.sh" /usr/bin/python3 "$src/tests/gui/desktop_atspi_test.py" \
  "$build/app/shell/zentutv-assistant" 192.168.77.2:5555
