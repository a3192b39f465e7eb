#!/usr/bin/env bash
# The simulated TV's DNS-SD announcements, seen by a real avahi-browse on the phone of a test
# LAN whose members each run their own avahi-daemon:
#   tv1  legacy, wireless connect and a pairing window of 10 s: Android's names (the serial,
#        the GUID), ports, the TXT "v=1" on connect only, pairing gone once the window closes
#   tv2  the same profile: a name of its own; withdrawn within 3 s of SIGTERM
#   tv3  --advertise-name with --advertise-address 169.254.10.20: the name, a host name of its
#        own with that address only
#   tv4  the same --advertise-name as tv3: the collision gives one of them "NAME #2"
# Then, outside the LAN: no system bus, and a bus without avahi-daemon: exit 1, saying so.
# Usage: advertise_test.sh PATH/TO/test-lan.sh PATH/TO/zentutv-tvsim
set -euo pipefail
harness=$1
tvsim=$2
# shellcheck source=../support/lan_test_setup.sh
source "$(dirname "$0")/../support/lan_test_setup.sh"

cat >"$work/phone.sh" <<'INNER'
set -euo pipefail
fail() { echo "FAIL (phone): $*" >&2; echo "last browse:" >&2; cat "$WORK/browse" >&2; exit 1; }
trap 'echo "FAIL (phone): a command failed at line $LINENO" >&2' ERR
# resolved lines of every announcement in the LAN, into $WORK/browse
browse() { avahi-browse -arpt 2>/dev/null | grep '^=' >"$WORK/browse" || true; }
# wait_for present|absent LINE SECONDS
wait_for() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    browse
    if grep -qxF -- "$2" "$WORK/browse"; then [ "$1" = present ] && return 0
    else [ "$1" = absent ] && return 0; fi
    sleep 0.3
  done
  return 1
}
serial() { sed -n 's/^ *"ro.serialno": "\(.*\)",\{0,1\}$/\1/p' "$WORK/tv$1.serial"; }

for n in 1 2 3 4; do
  for _ in $(seq 150); do grep -q '^announcing _adb._tcp' "$WORK/tv$n.out" 2>/dev/null && break; sleep 0.1; done
done
s1=$(serial 1) s2=$(serial 2) s3=$(serial 3)
[ -n "$s1" ] && [ -n "$s2" ] && [ -n "$s3" ] || fail "no serials"
[ "$s1" != "$s2" ] || fail "two TVs of one profile share the serial $s1"
guid=$(sed -n 's/^announcing _adb-tls-connect._tcp \(.*\) 37001$/\1/p' "$WORK/tv1.out")
[[ $guid =~ ^adb-$s1-[A-Za-z0-9]{6}$ ]] || fail "GUID '$guid' is not adb-$s1-XXXXXX"

legacy1="=;eth0;IPv4;adb-$s1;_adb._tcp;local;zentutv-tv1.local;192.168.77.2;5555;"
connect1="=;eth0;IPv4;$guid;_adb-tls-connect._tcp;local;zentutv-tv1.local;192.168.77.2;37001;\"v=1\""
pairing1="=;eth0;IPv4;$guid;_adb-tls-pairing._tcp;local;zentutv-tv1.local;192.168.77.2;37002;"
legacy2="=;eth0;IPv4;adb-$s2;_adb._tcp;local;zentutv-tv2.local;192.168.77.3;5555;"
own_host="$(echo "$s3" | tr 'A-Z' 'a-z').local"
for line in "$legacy1" "$connect1" "$pairing1" "$legacy2"; do
  wait_for present "$line" 10 || fail "not announced: $line"
done
grep -qF ";$own_host;169.254.10.20;5555;" "$WORK/browse" || fail "nothing under $own_host"
# avahi-browse -p writes a blank in a name as \032, a "#" as \035.
names=$(grep '^=;eth0;IPv4;Living\\032Room' "$WORK/browse" | cut -d';' -f4,5 | sort | tr '\n' '|' || true)
[ "$names" = 'Living\032Room;_adb._tcp|Living\032Room\032\0352;_adb._tcp|' ] ||
  fail "the same --advertise-name twice gave: $names"
if grep -q '^=;eth0;IPv4;Living[^;]*;_adb._tcp;local;zentutv-tv3' "$WORK/browse"; then
  fail "tv3 announced under the daemon's host name, not its own"
fi
if grep -q '^=;[^;]*;[^;]*;[^;]*;_adb-tls-[a-z]*._tcp;.*;192.168.77.3;' "$WORK/browse"; then
  fail "tv2 has no wireless port but announces one"
fi

kill -TERM "$(cat "$WORK/tv2.pid")"
wait_for absent "$legacy2" 3 || fail "tv2 still announced 3 s after SIGTERM"

# The window opened with tv1's start; it is over within 15 s, the connect service stays.
wait_for absent "$pairing1" 15 || fail "pairing still announced after its window"
grep -qxF -- "$connect1" "$WORK/browse" || fail "connect went with the pairing window"
echo "phone: all announcements as expected"
INNER

for n in 1 2 3 4; do mkdir -p "$work/tv$n"; done
# The serials come from the state, made before the LAN starts.
for n in 1 2 3; do "$tvsim" --state "$work/tv$n" --dump >"$work/tv$n.serial"; done

"$harness" --mdns \
  --tv "$(tv 1 --tls-listen \$ZENTUTV_LAN_ADDR:37001 --pair-listen \$ZENTUTV_LAN_ADDR:37002 \
    --pair-code 123456 --pair-window-ms 10000 --advertise)" \
  --tv "$(tv 2 --advertise)" \
  --tv "$(tv 3 --advertise --advertise-name \"Living Room\" --advertise-address 169.254.10.20)" \
  --tv "$(tv 4 --advertise --advertise-name \"Living Room\")" \
  -- env WORK="$work" bash "$work/phone.sh" || fail "announcements in the LAN"

# No daemon: with no system bus at once, with a bus but no avahi-daemon after about 5 s.
no_daemon() {
  unshare -m --propagation private bash -c '
    mount -t tmpfs tmpfs /run
    if [ "$1" = bus ]; then
      mkdir /run/dbus
      dbus-daemon --config-file="$3" --nofork --nopidfile 2>/dev/null &
      bus=$!
      for _ in $(seq 50); do [ -S /run/dbus/system_bus_socket ] && break; sleep 0.1; done
    fi
    status=0
    "$2" --listen 127.0.0.1:0 --state "$4" --advertise 2>"$4.err" >/dev/null || status=$?
    [ -z "${bus:-}" ] || kill "$bus"
    exit "$status"' no_daemon "$1" "$tvsim" "$(dirname "$harness")/lan-mdns/dbus-system.conf" \
    "$work/alone"
}
for mode in none bus; do
  start=$SECONDS
  status=0
  no_daemon "$mode" || status=$?
  elapsed=$((SECONDS - start))
  [ "$status" = 1 ] || fail "$mode: exit status $status without avahi-daemon, not 1"
  grep -q "avahi-daemon" "$work/alone.err" || fail "$mode: says $(cat "$work/alone.err")"
  if [ "$mode" = bus ] && ((elapsed < 4 || elapsed > 10)); then
    fail "a bus without avahi-daemon: gave up after $elapsed s, not about 5"
  fi
done
echo "advertise: all checks passed"
