#!/usr/bin/env bash
# Runs reach_lan_test as the phone of a test LAN with real avahi-daemons and two simulated TVs
# announcing themselves (the TVs are described in reach_lan_test.cpp). The second TV restarts
# with its wireless connect port moved once the phone creates $work/move.
# Usage: reach_lan_test.sh PATH/TO/test-lan.sh PATH/TO/zentutv-tvsim PATH/TO/reach_lan_test
set -euo pipefail
harness=$1
tvsim=$2
test_binary=$3
# shellcheck source=../support/lan_test_setup.sh
source "$(dirname "$0")/../support/lan_test_setup.sh"
mkdir -p "$work/tv1" "$work/tv2"

living="$tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv2 --advertise --advertise-name 客厅电视"
"$harness" --mdns \
  --tv "$(tv 1 --advertise --advertise-name 卧室电视)" \
  --tv "$living --tls-listen \$ZENTUTV_LAN_ADDR:37001 --pair-listen \$ZENTUTV_LAN_ADDR:37002 \
    --pair-code 123456 --pair-window-ms 600000 >$work/tv2.out & first=\$!
    while [ ! -e $work/move ]; do sleep 0.1; done
    kill \$first; wait \$first || true
    exec $living --tls-listen \$ZENTUTV_LAN_ADDR:38001 >$work/tv2-moved.out" \
  -- env WORK="$work" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" bash -c '
    for n in 1 2; do
      for _ in $(seq 150); do grep -q "^announcing _adb._tcp" "$WORK/tv$n.out" 2>/dev/null && break; sleep 0.1; done
    done
    exec "$0"' "$test_binary" || fail "the phone's tests failed"
echo "reach: all checks passed"
