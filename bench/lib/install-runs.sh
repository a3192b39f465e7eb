#!/usr/bin/env bash
# Usage: bench/lib/install-runs.sh WORK CLI TVSIM APK DELAY... -- ZENTUTV_OPTION...
#
# Runs as the phone inside the test LAN (HOME set to a private folder, the release server up).
# For each DELAY (the TV's link latency in ms): a warm-up pair, then five pairs of installs of
# APK, each onto a fresh simulated TV in the first TV namespace: Debian's `adb install` (its
# own server, already connected) and `zentutv install --apk` with the options given. The TVs
# advertise "cmd" and "abb_exec", as an Android 14 TV does, so adb streams the APK as it would
# to one. Each run leaves WORK/runs/DELAY-TOOL-N/ with `times` (launch, end, exit status), the
# client's output, and for zentutv its stderr and the TV's wire log, every line stamped with
# its arrival time.
set -u
work=$1 cli=$2 tvsim=$3 apk=$4
shift 4
delays=()
while (($#)) && [[ $1 != -- ]]; do delays+=("$1"); shift; done
shift
stamp="$(dirname "$0")/stamp_lines.py"
ns=${ZENTUTV_LAN_TV_NS%% *}
serial=${ZENTUTV_LAN_TV_ADDRS%% *}:5555
adb=(adb -P 15735)

# start_tv DIR DELAY: a fresh TV whose stamped output goes to DIR/tv.log; false when it does
# not listen within 10 s.
start_tv() {
  mkdir -p "$1"
  ip netns exec "$ns" sh -c 'echo $$ > "$0/tv.pid"; exec "$1" --listen "$2" --state "$0/tv" \
      --features cmd,abb_exec --delay "$3" -v 2>&1' "$1" "$tvsim" "$serial" "$2" |
    "$stamp" > "$1/tv.log" &
  for _ in $(seq 100); do grep -q 'listening on' "$1/tv.log" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

stop_tv() {
  kill "$(cat "$1/tv.pid")" 2>/dev/null
  wait
  rm -rf "$1/tv"  # the TV's state: 32 MiB or more
}

adb_run() {
  local dir=$1 status=0 start
  "${adb[@]}" connect "$serial" > /dev/null 2>&1
  for _ in $(seq 100); do
    [[ $("${adb[@]}" -s "$serial" get-state 2>/dev/null) == device ]] && break
    sleep 0.1
  done
  start=$EPOCHREALTIME
  "${adb[@]}" -s "$serial" install "$apk" > "$dir/out" 2>&1 || status=$?
  echo "$start $EPOCHREALTIME $status" > "$dir/times"
  "${adb[@]}" disconnect "$serial" > /dev/null 2>&1
}

# The stamper has stamped a first line before the launch, so the texts are stamped as they
# arrive even on a loaded machine, where a Python start takes a while.
zentutv_run() {
  local dir=$1 status=0 start stamper
  exec 3> >("$stamp" > "$dir/err")
  stamper=$!
  echo "stamper up" >&3
  until grep -q "stamper up" "$dir/err" 2>/dev/null; do sleep 0.01; done
  start=$EPOCHREALTIME
  "$cli" install "$serial" --apk "$apk" "${options[@]}" > "$dir/out" 2>&3 || status=$?
  echo "$start $EPOCHREALTIME $status" > "$dir/times"
  exec 3>&-
  wait "$stamper"
}

options=("$@")
"${adb[@]}" start-server > /dev/null 2>&1
for delay in "${delays[@]}"; do
  for run in 0 1 2 3 4 5; do  # run 0 warms up
    for tool in adb zentutv; do
      dir="$work/runs/$delay-$tool-$run"
      if ! start_tv "$dir" "$delay"; then
        echo "the simulated TV did not start; its output:" >&2
        cat "$dir/tv.log" >&2
        exit 1
      fi
      "${tool}_run" "$dir"
      stop_tv "$dir"
    done
  done
done
"${adb[@]}" kill-server > /dev/null 2>&1
