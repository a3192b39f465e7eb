#!/usr/bin/env bash
# `zentutv discover` against real avahi-daemons in the test LAN, the TVs announcing as Android
# TVs do (simulated TVs with --advertise):
#   LAN 1  tv1 legacy only; tv2 legacy and wireless connect; tv3 legacy, connect and a pairing
#          window of 12 s; tv4 a name with blanks around and a line break inside; tv5 at
#          169.254.10.20; and a simulated TV in the phone's own namespace. Two searches: the
#          first lists every usable TV once with its kind; the second, running while the
#          pairing window closes, ends without the pairing row.
#   LAN 2  one TV stopped during a search; a search with no TV; the phone's avahi-daemon
#          stopped during a search.
#   Then, outside the LAN, a system bus without avahi-daemon.
# Usage: discover_lan_test.sh PATH/TO/test-lan.sh PATH/TO/zentutv-tvsim PATH/TO/zentutv
set -euo pipefail
harness=$1
tvsim=$2
cli=$3
# shellcheck source=../support/lan_test_setup.sh
source "$(dirname "$0")/../support/lan_test_setup.sh"

# Shared by the phones of both LANs.
cat >"$work/common.sh" <<'INNER'
set -euo pipefail
fail() { echo "FAIL (phone): $*" >&2; exit 1; }
trap 'echo "FAIL (phone): a command failed at line $LINENO" >&2' ERR
generic="电视调试设备"
choose="请选择你要连接的电视。"
none="暂时没有发现电视。可输入电视显示的地址和端口。"
looking="正在查找附近电视…"
cannot="无法搜索附近电视。请检查 iPhone 的本地网络权限，或手动输入电视地址。"
# wait_announced N [LINE_START]: until tvN says it announces (at most 15 s).
wait_announced() {
  for _ in $(seq 150); do grep -q "^announcing ${2:-_adb._tcp}" "$WORK/tv$1.out" 2>/dev/null && return 0; sleep 0.1; done
  fail "tv$1 never announced ${2:-_adb._tcp}"
}
# discover NAME ARGS...: runs one search; stdout, stderr, status and seconds under $WORK/NAME.*
discover() {
  local name=$1 start=$SECONDS status=0
  shift
  "$CLI" discover "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || status=$?
  echo "$status" >"$WORK/$name.status"
  echo $((SECONDS - start)) >"$WORK/$name.seconds"
}
expect_status() { [ "$(cat "$WORK/$1.status")" = "$2" ] || fail "$1: exit $(cat "$WORK/$1.status"), not $2; stderr: $(cat "$WORK/$1.err")"; }
# expect_seconds NAME LOW HIGH
expect_seconds() {
  local took
  took=$(cat "$WORK/$1.seconds")
  ((took >= $2 && took <= $3)) || fail "$1 took $took s, not $2 to $3"
}
INNER

cat >"$work/phone1.sh" <<'INNER'
source "$WORK/common.sh"
# A simulated TV on the phone itself: its announcement carries the phone's own address.
mkdir -p "$WORK/own"
"$TVSIM" --listen 192.168.77.1:5555 --state "$WORK/own" --advertise --advertise-name "Phone TV" \
  >"$WORK/own.out" &
own=$!
trap 'kill $own 2>/dev/null || true' EXIT
for n in 1 2 3 4 5; do wait_announced "$n"; done
wait_announced 3 _adb-tls-pairing._tcp
for _ in $(seq 150); do grep -q '^announcing' "$WORK/own.out" && break; sleep 0.1; done

discover first --seconds 3
expect_status first 0
expect_seconds first 3 8
tab=$'\t'
sort >"$WORK/first.expected" <<LIST
$generic${tab}传统调试 · 192.168.77.2:5555
$generic${tab}传统调试 · 192.168.77.3:5555
$generic${tab}无线调试 · 192.168.77.3:37001
$generic${tab}传统调试 · 192.168.77.4:5555
$generic${tab}无线调试 · 192.168.77.4:37001
$generic${tab}无线配对 · 192.168.77.4:37002
LivingRoom${tab}传统调试 · 192.168.77.5:5555
LIST
[ "$(tail -n 1 "$WORK/first.out")" = "$choose" ] || fail "first: final message $(tail -n 1 "$WORK/first.out")"
head -n -1 "$WORK/first.out" | sort >"$WORK/first.listed"
diff "$WORK/first.expected" "$WORK/first.listed" >&2 ||
  fail "first: the TVs listed differ (own address 192.168.77.1 and 169.254.10.20 must be absent)"
grep -q "^正在查找公布网络调试地址的电视…$" "$WORK/first.err" || fail "first: no searching status"

# The pairing window (12 s from tv3's start) closes during this search.
discover second --seconds 12 --json
expect_status second 0
grep -qF '"host":"192.168.77.4","name":"电视调试设备","port":37001,"serviceKind":1' "$WORK/second.out" ||
  fail "second: the connect row is missing: $(cat "$WORK/second.out")"
if grep -qF '"serviceKind":2' "$WORK/second.out"; then
  fail "second: the pairing row outlived its window: $(cat "$WORK/second.out")"
fi
grep -qF "\"message\":\"$choose\"" "$WORK/second.out" || fail "second: $(cat "$WORK/second.out")"
echo "phone 1: all searches as expected"
INNER

cat >"$work/phone2.sh" <<'INNER'
source "$WORK/common.sh"
wait_announced 1
discover stopped --seconds 8 &
searching=$!
for _ in $(seq 60); do grep -qxF "$choose" "$WORK/stopped.err" 2>/dev/null && break; sleep 0.1; done
grep -qxF "$choose" "$WORK/stopped.err" || fail "stopped: the TV was never listed"
kill -TERM "$(cat "$WORK/tv1.pid")"
wait "$searching"
expect_status stopped 0
[ "$(tail -n 1 "$WORK/stopped.err")" = "$looking" ] ||
  fail "stopped: last status $(tail -n 1 "$WORK/stopped.err"), not that it looks on"
[ "$(cat "$WORK/stopped.out")" = "$none" ] || fail "stopped: $(cat "$WORK/stopped.out")"

discover empty --seconds 2
expect_status empty 0
expect_seconds empty 2 6
[ "$(cat "$WORK/empty.out")" = "$none" ] || fail "empty: $(cat "$WORK/empty.out")"

# The phone's own avahi-daemon goes away in the middle of a search.
discover gone --seconds 20 &
searching=$!
sleep 1
for pid in $(ip netns pids "$ZENTUTV_LAN_PHONE_NS"); do
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = avahi-daemon ] && kill -TERM "$pid"
done
wait "$searching"
expect_status gone 1
expect_seconds gone 1 10
[ "$(cat "$WORK/gone.out")" = "$cannot" ] || fail "gone: $(cat "$WORK/gone.out")"
echo "phone 2: all searches as expected"
INNER

for n in 1 2 3 4 5; do mkdir -p "$work/tv$n" "$work/lan2-tv$n"; done
printf '  Living\nRoom\t ' >"$work/name"

"$harness" --mdns \
  --tv "$(tv 1 --advertise)" \
  --tv "$(tv 2 --tls-listen \$ZENTUTV_LAN_ADDR:37001 --advertise)" \
  --tv "$(tv 3 --tls-listen \$ZENTUTV_LAN_ADDR:37001 --pair-listen \$ZENTUTV_LAN_ADDR:37002 \
    --pair-code 123456 --pair-window-ms 12000 --advertise)" \
  --tv "$(tv 4 --advertise --advertise-name \"\$\(cat $work/name\)\")" \
  --tv "$(tv 5 --advertise --advertise-address 169.254.10.20 --advertise-name \"Link Local\")" \
  -- env WORK="$work" CLI="$cli" TVSIM="$tvsim" bash "$work/phone1.sh" || fail "LAN 1"

rm -f "$work"/tv*.out "$work"/tv*.pid
"$harness" --mdns --tv "$(tv 1 --advertise)" \
  -- env WORK="$work" CLI="$cli" bash "$work/phone2.sh" || fail "LAN 2"

# A system bus with no avahi-daemon on it: the search cannot start, at once.
start=$SECONDS
status=0
unshare -m --propagation private bash -c '
  mount -t tmpfs tmpfs /run
  mkdir /run/dbus
  dbus-daemon --config-file="$1" --nofork --nopidfile 2>/dev/null &
  bus=$!
  for _ in $(seq 50); do [ -S /run/dbus/system_bus_socket ] && break; sleep 0.1; done
  status=0
  "$2" discover --seconds 10 >"$3" 2>/dev/null || status=$?
  kill "$bus"
  exit "$status"' no_daemon "$(dirname "$harness")/lan-mdns/dbus-system.conf" "$cli" \
  "$work/no-daemon.out" || status=$?
((SECONDS - start <= 7)) || fail "no avahi-daemon: took $((SECONDS - start)) s"
[ "$status" = 1 ] || fail "no avahi-daemon: exit $status, not 1"
grep -qxF "无法搜索附近电视。请检查 iPhone 的本地网络权限，或手动输入电视地址。" "$work/no-daemon.out" ||
  fail "no avahi-daemon: $(cat "$work/no-daemon.out")"
echo "discover: all checks passed"
