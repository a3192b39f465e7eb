#!/usr/bin/env bash
# Usage: bench/gui-start.sh [BUILD_DIR] [SCREEN]     (SCREEN: shell, the whole assistant with the
# install tab on top, by default; BUILD_DIR absolute or relative to the current folder, build/ of
# the repository by default)
#
# Start-up of zentutv-assistant offscreen: the time from launching the process to its first
# painted frame (the assistant prints that moment on stderr when ZENTUTV_REPORT_FIRST_FRAME is
# set), then its resident memory after two idle seconds. Five runs; prints each and the median.
# Without a session bus, so that each run starts on its own even beside a running assistant.
# The install home searches the network as it appears, so the runs happen as the phone of a
# private test LAN with its own avahi-daemon (needs root): the search runs for real and sends
# nothing onto the machine's own network.
# Prints figures; never fails on them.
set -euo pipefail

source "$(dirname "$0")/lib/build-dir.sh"
if [[ -z ${ZENTUTV_LAN_PHONE_NS:-} ]]; then
  exec "$root/scripts/test-lan.sh" --mdns -- "$root/bench/gui-start.sh" "$build" "${@:2}"
fi
assistant="$build/app/shell/zentutv-assistant"
[[ -x $assistant ]] || { echo "missing $assistant (build zentutv-assistant)" >&2; exit 2; }
screen=${2:-shell}
if ! QT_QPA_PLATFORM=offscreen "$assistant" --help 2>/dev/null | grep -q "\b$screen\b"; then
  echo "screen $screen is not built in; using help" >&2
  screen=help
fi

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

times=()
rss=()
for run in 1 2 3 4 5; do
  log="$work/run$run.log"
  start=$(date +%s%N)
  env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=offscreen ZENTUTV_REPORT_FIRST_FRAME=1 \
    "$assistant" --screen "$screen" \
    2>"$log" >/dev/null &
  pid=$!
  for _ in $(seq 300); do
    grep -q '^first-frame-ns ' "$log" && break
    sleep 0.1
  done
  frame=$(sed -n 's/^first-frame-ns //p' "$log" | head -n 1)
  [[ -n $frame ]] || { echo "run $run: no first frame within 30 s" >&2; exit 1; }
  sleep 2
  kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  ms=$(((frame - start) / 1000000))
  times+=("$ms")
  rss+=("$kib")
  printf 'run %d: first frame %d ms, idle RSS %d MiB\n' "$run" "$ms" $((kib / 1024))
done

median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
printf 'screen %s: median first frame %d ms, median idle RSS %d MiB\n' "$screen" \
  "$(median "${times[@]}")" $(($(median "${rss[@]}") / 1024))
