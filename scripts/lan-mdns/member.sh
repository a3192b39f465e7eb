#!/usr/bin/env bash
# Usage: member.sh HOST_NAME COMMAND [ARGS...]
#
# Runs COMMAND as one member of the test LAN with a DNS-SD stack of its own: a private /run
# (this mount namespace's tmpfs; /run/netns stays visible so `ip netns` keeps working), a
# system dbus-daemon on it and an avahi-daemon named HOST_NAME on eth0, IPv4 only. Waits
# until avahi-daemon is on the bus (at most 10 s) before COMMAND starts; ends both daemons
# after it. Exit status: COMMAND's. Run it through `unshare -m` inside the member's network
# namespace (test-lan.sh does). Daemon logs go to $ZENTUTV_LAN_MDNS_LOGS/HOST_NAME-*.log when
# that is set.
set -euo pipefail
host_name=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
logs=${ZENTUTV_LAN_MDNS_LOGS:-}

keep=$(mktemp -d)
mount --rbind /run/netns "$keep" 2>/dev/null || true
mount -t tmpfs -o mode=0755 zentutv-lan-run /run
mkdir -p /run/netns /run/dbus /run/avahi-daemon
mount --move "$keep" /run/netns 2>/dev/null || true
rmdir "$keep" 2>/dev/null || true
# Only eth0 carries mDNS, but a member may also announce and browse over lo.
ip link set lo multicast on

log_of() { if [ -n "$logs" ]; then echo "$logs/$host_name-$1.log"; else echo /dev/null; fi; }
sed "s/@HOST_NAME@/$host_name/" "$here/avahi-daemon.conf" >/run/avahi-daemon/avahi-daemon.conf

dbus-daemon --config-file="$here/dbus-system.conf" --nofork --nopidfile \
  >"$(log_of dbus)" 2>&1 &
dbus_pid=$!
avahi_pid=
stop_daemons() {
  [ -n "$avahi_pid" ] && kill -TERM "$avahi_pid" 2>/dev/null && wait "$avahi_pid" 2>/dev/null
  kill -TERM "$dbus_pid" 2>/dev/null && wait "$dbus_pid" 2>/dev/null
  return 0
}
trap stop_daemons EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

for _ in $(seq 100); do [ -S /run/dbus/system_bus_socket ] && break; sleep 0.1; done
avahi-daemon -f /run/avahi-daemon/avahi-daemon.conf --no-drop-root --no-chroot --no-rlimits \
  >"$(log_of avahi)" 2>&1 &
avahi_pid=$!
for _ in $(seq 100); do
  dbus-send --system --print-reply --dest=org.freedesktop.Avahi / \
    org.freedesktop.Avahi.Server.GetVersionString >/dev/null 2>&1 && break
  sleep 0.1
done

status=0
"$@" || status=$?
exit "$status"
