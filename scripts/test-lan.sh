#!/usr/bin/env bash
# Usage: scripts/test-lan.sh [--tvs N] [--tv COMMAND]... [--mdns] -- COMMAND [ARGS...]
#
# Runs COMMAND as the phone, at 192.168.77.1, in a private test LAN made of network
# namespaces, with N simulated TVs at 192.168.77.2 and up (N defaults to the number of --tv
# commands, and is at least 1). Each --tv COMMAND runs in the background inside its TV's
# namespace, with ZENTUTV_LAN_ADDR set to the TV's address. The phone's COMMAND gets
#   ZENTUTV_LAN_PHONE_NS  the phone's namespace
#   ZENTUTV_LAN_TV_NS     the TVs' namespaces, in address order, separated by blanks
#   ZENTUTV_LAN_TV_ADDRS  the TVs' addresses, in the same order
# With --mdns every member (the phone and each TV) gets a private /run with its own system
# dbus-daemon and avahi-daemon (host names zentutv-phone, zentutv-tv1, ...; IPv4 on eth0
# only), up before the member's command starts and ended after it (scripts/lan-mdns/).
# The LAN is a bridge in a namespace of its own with one veth pair per member. It has no
# default route and no link to the host's interfaces, so nothing run in it reaches any
# address outside it. Everything is removed when COMMAND ends, however it ends; the exit
# status is COMMAND's. Needs root (ip netns). Namespace names are unique per run, so runs
# can overlap.
set -euo pipefail

tv_count=0
tv_commands=()
mdns=0
while (($#)); do
  case $1 in
    --tvs) tv_count=$2; shift 2 ;;
    --tv) tv_commands+=("$2"); shift 2 ;;
    --mdns) mdns=1; shift ;;
    --) shift; break ;;
    *) echo "test-lan: unknown option $1" >&2; exit 2 ;;
  esac
done
if (($# == 0)); then
  echo "usage: $0 [--tvs N] [--tv COMMAND]... [--mdns] -- COMMAND [ARGS...]" >&2
  exit 2
fi
((tv_count >= ${#tv_commands[@]})) || tv_count=${#tv_commands[@]}
((tv_count >= 1)) || tv_count=1
((tv_count <= 200)) || { echo "test-lan: at most 200 TVs" >&2; exit 2; }

run_id="ztlan-$$-$RANDOM$RANDOM"
hub="$run_id-hub"
phone="$run_id-phone"
namespaces=()

cleanup() {
  local ns pid
  for ns in "${namespaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -TERM "$pid" 2>/dev/null || true; done
  done
  sleep 0.2
  for ns in "${namespaces[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    ip netns delete "$ns" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

make_namespace() {
  ip netns add "$1"
  namespaces+=("$1")
  ip -n "$1" link set lo up
}

# join NAMESPACE PORT ADDRESS: a veth pair from the hub's bridge to eth0 in NAMESPACE.
join() {
  ip -n "$hub" link add "$2" type veth peer name eth0 netns "$1"
  ip -n "$hub" link set "$2" master br0 up
  ip -n "$1" addr add "$3/24" dev eth0
  ip -n "$1" link set eth0 up
}

make_namespace "$hub"
ip -n "$hub" link add br0 type bridge
ip -n "$hub" link set br0 up

make_namespace "$phone"
join "$phone" p1 192.168.77.1

tv_namespaces=()
tv_addresses=()
for ((i = 1; i <= tv_count; i++)); do
  ns="$run_id-tv$i"
  address="192.168.77.$((i + 1))"
  make_namespace "$ns"
  join "$ns" "t$i" "$address"
  tv_namespaces+=("$ns")
  tv_addresses+=("$address")
done

# member HOST_NAME: sets `prefix` to the words that start a member's command, with its own
# mDNS stack when asked for.
prefix=()
member() {
  prefix=()
  if ((mdns)); then
    prefix=(unshare -m --propagation private "$(cd "$(dirname "$0")" && pwd)/lan-mdns/member.sh" "$1")
  fi
}

for ((i = 0; i < ${#tv_commands[@]}; i++)); do
  member "zentutv-tv$((i + 1))"
  ip netns exec "${tv_namespaces[$i]}" env ZENTUTV_LAN_ADDR="${tv_addresses[$i]}" \
    "${prefix[@]}" sh -c "${tv_commands[$i]}" &
done

status=0
member zentutv-phone
ip netns exec "$phone" env ZENTUTV_LAN_PHONE_NS="$phone" \
  ZENTUTV_LAN_TV_NS="${tv_namespaces[*]}" ZENTUTV_LAN_TV_ADDRS="${tv_addresses[*]}" \
  "${prefix[@]}" "$@" || status=$?
exit "$status"
