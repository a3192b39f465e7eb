#!/usr/bin/env bash
# Checks the test-LAN harness: the phone and two TVs get their addresses and reach each
# other, nothing outside is routable, the exit status is the command's, and every namespace
# and process is gone afterwards, also when the command fails.
# Usage: test_lan_test.sh PATH/TO/test-lan.sh PATH/TO/zentutv-tvsim
set -euo pipefail
harness=$1
tvsim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

links_before=$(ip -br link | awk '{print $1}' | sort)

cat >"$work/phone.sh" <<'INNER'
set -eu
echo "$ZENTUTV_LAN_PHONE_NS" >"$WORK/phone-ns"
[ "$ZENTUTV_LAN_TV_ADDRS" = "192.168.77.2 192.168.77.3" ] || { echo "addresses: $ZENTUTV_LAN_TV_ADDRS"; exit 1; }
ip -4 -br addr show dev eth0 | grep -q '192.168.77.1/24' || { echo "phone address"; exit 1; }
[ "$(ip -br link | awk '{print $1}' | sed 's/@.*//' | sort | tr '\n' ' ')" = "eth0 lo " ] || { echo "links"; exit 1; }
[ "$(ip route | wc -l)" = 1 ] && ip route | grep -q '^192.168.77.0/24 dev eth0' || { echo "routes: $(ip route)"; exit 1; }
for outside in 8.8.8.8 10.0.0.1 172.16.0.1 192.168.1.1; do
  if ip route get "$outside" >/dev/null 2>&1; then echo "route to $outside"; exit 1; fi
done
set -- $ZENTUTV_LAN_TV_NS
ip -n "$2" -4 -br addr show dev eth0 | grep -q '192.168.77.3/24' || { echo "second TV address"; exit 1; }
# The second TV's simulator answers on the LAN.
for _ in $(seq 100); do
  if bash -c 'exec 3<>/dev/tcp/192.168.77.3/5555' 2>/dev/null; then exit 0; fi
  sleep 0.1
done
echo "TV at 192.168.77.3 not reachable"
exit 1
INNER

WORK=$work "$harness" \
  --tv "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv1 --no-auth" \
  --tv "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv2 --no-auth" \
  -- env WORK="$work" sh "$work/phone.sh" || fail "checks inside the LAN"

run_id=$(sed 's/-phone$//' "$work/phone-ns")
[ -n "$run_id" ] || fail "no namespace name"
if ip netns list | grep -q "^$run_id"; then fail "namespaces left behind"; fi
for cmdline in /proc/[0-9]*/cmdline; do
  if tr '\0' ' ' <"$cmdline" 2>/dev/null | grep -q -- "--state $work/tv"; then
    fail "TV processes left behind"
  fi
done

status=0
WORK=$work "$harness" --tvs 1 -- sh -c 'echo "$ZENTUTV_LAN_PHONE_NS" >"$WORK/phone-ns"; exit 3' ||
  status=$?
[ "$status" = 3 ] || fail "exit status $status, not the command's 3"
run_id=$(sed 's/-phone$//' "$work/phone-ns")
if ip netns list | grep -q "^$run_id"; then fail "namespaces left behind after a failure"; fi

links_after=$(ip -br link | awk '{print $1}' | sort)
[ "$links_before" = "$links_after" ] || fail "the host's interfaces changed"
echo "test LAN: all checks passed"
