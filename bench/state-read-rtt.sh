#!/usr/bin/env bash
# Usage: bench/state-read-rtt.sh [BUILD_DIR]     (root: it makes a private test LAN; BUILD_DIR
# absolute or relative to the current folder, build/ of the repository by default)
#
# How many round trips `zentutv state` waits for. One api34 TV (standard and lite stand-ins
# installed, the standard guard enabled, its factory home already stored) is read three times
# with the simulator's link latency at 0 ms and three times at 40 ms; R = (median at 40 -
# median at 0) / 40 ms. From the simulator's wire log of one read: Q shell streams opened,
# H handshake round trips before the TV's CNXN, P the TV's own pacing (each WRTE after the
# first in a stream waits for the phone's OKAY). The read's own round trips are R - H - P;
# the goal is at most 2Q + 1. Prints figures; never fails on them.
set -euo pipefail

source "$(dirname "$0")/lib/build-dir.sh"
cli="$build/cli/zentutv"
tvsim="$build/tools/tvsim/zentutv-tvsim"
standins="$build/standins"
for file in "$cli" "$tvsim" "$standins/ZentuTV-3.1-standard.apk" "$standins/ZentuTV-3.1.1-lite.apk"; do
  [[ -e $file ]] || { echo "missing $file (build zentutv, zentutv-tvsim and standins)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
standard_path=/data/app/app.zentutv.launcher-AbC123/base.apk
lite_path=/data/app/app.zentutv.launcher.lite-XyZ789/base.apk
cat > "$work/seed.json" <<JSON
{"packages": [
  {"name": "app.zentutv.launcher", "apks": ["$standard_path"], "users": [0],
   "home_activities": ["app.zentutv.launcher/app.vintrel.tv.MainActivity"],
   "accessibility_services": ["app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"]},
  {"name": "app.zentutv.launcher.lite", "apks": ["$lite_path"], "users": [0],
   "home_activities": ["app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"]}],
 "secure_settings": {"0": {"android_id": "0123456789abcdef", "accessibility_enabled": "1",
   "enabled_accessibility_services": "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"}},
 "files": {"$standard_path": "$(base64 -w0 "$standins/ZentuTV-3.1-standard.apk")",
           "$lite_path": "$(base64 -w0 "$standins/ZentuTV-3.1.1-lite.apk")"}}
JSON
mkdir -p "$work/home"

# batch DELAY: a warm-up read (authorizes the key, stores the factory home), then three timed
# reads; their times in ms go to $work/times-DELAY, the TV's wire log to $work/log-DELAY.
batch() {
  local delay=$1
  "$root/scripts/test-lan.sh" \
    --tv "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv --seed $work/seed.json \
          --delay $delay -v 2> $work/log-$delay" \
    -- env HOME="$work/home" ZENTUTV_KEYCHAIN=files bash -c '
      sleep 1
      "$0" state 192.168.77.2:5555 > /dev/null 2>&1 || { echo "warm-up read failed" >&2; exit 1; }
      for i in 1 2 3; do
        start=$(date +%s%N)
        "$0" state 192.168.77.2:5555 --json > "$1/out-$2-$i" 2> /dev/null
        echo $(( ($(date +%s%N) - start) / 1000000 ))
      done > "$1/times-$2"' "$cli" "$work" "$delay"
}

median() { sort -n "$1" | sed -n 2p; }

batch 0
batch 40
m0=$(median "$work/times-0")
m40=$(median "$work/times-40")

# The last connection in the 0 ms log is one timed read.
log="$work/log-0"
conn=$(grep -o '^tvsim \[[0-9]*\]' "$log" | tail -1 | grep -o '[0-9]*')
lines=$(grep "^tvsim \[$conn\] " "$log")
Q=$(grep -c "recv OPEN .*'shell:" <<< "$lines" || true)
H=$(awk '/ send CNXN /{exit} / recv /{n++} END{print n+0}' <<< "$lines")
P=$(grep ' send WRTE ' <<< "$lines" | awk '{seen[$5]++} END{p=0; for (s in seen) p+=seen[s]-1; print p}')
R=$(awk -v a="$m40" -v b="$m0" 'BEGIN{printf "%.1f", (a-b)/40}')
own=$(awk -v r="$R" -v h="$H" -v p="$P" 'BEGIN{printf "%.1f", r-h-p}')

echo "read: $(head -c 300 "$work/out-40-1")"
echo "Q (shell streams)        $Q"
echo "H (handshake round trips) $H"
echo "P (TV pacing)            $P"
echo "median at 0 ms           $m0 ms"
echo "median at 40 ms          $m40 ms"
echo "R (round trips waited)   $R"
echo "R - H - P                $own"
echo "goal 2Q + 1              $((2 * Q + 1))"
