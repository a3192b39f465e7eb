#!/usr/bin/env bash
# One assistant per desktop session, under a real X server (Xvfb) and a private session bus:
# the first launch holds app.zentutv.Assistant with one window whose class is the desktop
# entry's StartupWMClass; a second launch asks it to activate and exits 0 without a window of
# its own; a launch without a session bus runs on its own.
# Usage: single_instance_test.sh ASSISTANT DESKTOP_ENTRY BUS_CONFIG
set -euo pipefail
if [ -z "${SINGLE_INSTANCE_INNER:-}" ]; then
  export SINGLE_INSTANCE_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session --config-file="$3" -- "$0" "$@"
fi
assistant=$1
entry=$2
# A system bus that is not there: the install home's search would otherwise ask the machine's
# avahi-daemon, which sends to the real network.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
name=app.zentutv.Assistant
title="ZentuTV 手机助手"

owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetNameOwner "string:$name" 2>/dev/null | sed -n 's/.*string "\(.*\)"/\1/p'
}
windows() { xwininfo -root -tree | grep -F "\"$title\"" || true; }
# wait_windows N: until N windows carry the title (at most 30 s).
wait_windows() {
  for _ in $(seq 300); do [ "$(windows | wc -l)" -eq "$1" ] && return 0; sleep 0.1; done
  fail "expected $1 window(s) titled $title, found: $(windows)"
}

"$assistant" >"$work/first.log" 2>&1 &
pids+=($!)
first=$!
for _ in $(seq 300); do [ -n "$(owner)" ] && break; sleep 0.1; done
held_by=$(owner)
[ -n "$held_by" ] || fail "the first launch never held $name on the session bus"
wait_windows 1
window=$(windows | awk '{print $1}')
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ "$class" = "$wm_class" ] || fail "window class '$class', the desktop entry says '$wm_class'"

status=0
timeout 20 "$assistant" >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second launch exited $status"
kill -0 "$first" 2>/dev/null || fail "the first assistant ended"
[ "$(owner)" = "$held_by" ] || fail "the name moved from $held_by to $(owner)"
sleep 1
[ "$(windows | wc -l)" -eq 1 ] || fail "the second launch left a window: $(windows)"

env -u DBUS_SESSION_BUS_ADDRESS "$assistant" >"$work/alone.log" 2>&1 &
pids+=($!)
alone=$!
wait_windows 2
kill -0 "$alone" 2>/dev/null || fail "a launch without a session bus did not keep running"
echo "ok: one assistant on the bus ($held_by), window class $class; a launch without a bus runs alone"
