#!/usr/bin/env bash
# The close rule as a user meets it: the assistant's install runs against a simulated TV in the
# test LAN that holds the upload for a few seconds; the window is closed (WM_DELETE_WINDOW, as a
# window manager's close button sends) while the transfer waits. The window goes, the process
# stays until the install has finished, then exits 0; the TV has the package and its
# /data/local/tmp is empty.
# Usage: close_during_install_test.sh TEST_LAN TVSIM ASSISTANT CLOSE_WINDOW APK
set -euo pipefail
harness=$1
tvsim=$2
assistant=$3
close_window=$4
apk=$5
# shellcheck source=../support/lan_test_setup.sh
source "$(dirname "$0")/../support/lan_test_setup.sh"

cat >"$work/phone.sh" <<'INNER'
set -euo pipefail
fail() { echo "FAIL (phone): $*" >&2; cat "$WORK/assistant.log" >&2 || true; exit 1; }
title="ZentuTV 手机助手"
tmp=$WORK/tv1/root/data/local/tmp
mapped() { xwininfo -root -tree | grep -F "\"$title\"" | awk '{print $1}' | while read -r id; do
  xwininfo -id "$id" | grep -q "IsViewable" && echo "$id"; done; }
for _ in $(seq 100); do (exec 3<>/dev/tcp/192.168.77.2/5555) 2>/dev/null && break; sleep 0.1; done

"$ASSISTANT" --screen progress --tv 192.168.77.2:5555 --apk "$APK" >"$WORK/assistant.log" 2>&1 &
pid=$!
for _ in $(seq 300); do [ -n "$(ls -A "$tmp" 2>/dev/null)" ] && break; sleep 0.1; done
[ -n "$(ls -A "$tmp")" ] || fail "the upload never reached the TV's /data/local/tmp"
[ -n "$(mapped)" ] || fail "no window is shown during the install"
"$CLOSE_WINDOW" "$title" || fail "could not ask the window to close"
for _ in $(seq 50); do [ -z "$(mapped)" ] && break; sleep 0.1; done
[ -z "$(mapped)" ] || fail "the window stayed on screen after the close"
kill -0 "$pid" 2>/dev/null || fail "the process ended with the install still running"
[ -n "$(ls -A "$tmp")" ] || fail "the transfer was not held: the install had already ended"
status=0
timeout 60 tail --pid="$pid" -f /dev/null || fail "the process did not end after the install"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the assistant exited $status"
[ -z "$(ls -A "$tmp")" ] || fail "the TV's /data/local/tmp still holds: $(ls -A "$tmp")"
grep -rqs "app.zentutv.launcher.lite" "$WORK/tv1/" || fail "the TV has no lite package"
echo "ok: closed during the upload, exited $status after the install, /data/local/tmp empty"
INNER

"$harness" --tv "$(tv 1 --profile api34 --fault-on sync: --stall-after 400 --stall-for 4000)" \
  -- env WORK="$work" ASSISTANT="$assistant" CLOSE_WINDOW="$close_window" APK="$apk" \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  ZENTUTV_KEYCHAIN=files xvfb-run -a bash "$work/phone.sh"
