#!/usr/bin/env bash
# Usage: bench/run-all.sh [BUILD_DIR]     (root: the install and state benchmarks make private
# test LANs; BUILD_DIR absolute or relative to the current folder, build/ of the repository
# by default)
#
# Every benchmark figure from one run, each beside its goal: the 32 MiB upload against
# `adb push` and at 5 ms of latency against its bound (sync_upload_bench), the 32 MiB install
# against Debian's `adb install` at 0 and 5 ms with zentutv's phases (install-vs-adb.sh), the
# desktop-state read's round trips (state-read-rtt.sh), the peak RSS of both install roads
# (install-rss.sh) and the GUI's first frame and idle memory (gui-start.sh). Builds nothing:
# it names the programs it lacks and leaves their figures unmeasured. Prints one table:
# figure, measured, goal, ratio. Never fails on a figure; exits 1 when a figure could not be
# measured, 2 on a bad build folder. KEEP=1 keeps each benchmark's output in the work folder.
set -euo pipefail

source "$(dirname "$0")/lib/build-dir.sh"
source "$root/bench/lib/table.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -z ${KEEP:-} ]] || { trap - EXIT; echo "run-all: outputs kept in $work" >&2; }

cli=cli/zentutv
tvsim=tools/tvsim/zentutv-tvsim
releasesim=tools/releasesim/zentutv-releasesim
make_apk=tools/tvsim/android/tvsim-make-apk
declare -A needs=(
  [upload]="bench/sync_upload_bench /usr/bin/adb"
  [install]="$cli $tvsim $releasesim $make_apk /usr/bin/adb /usr/bin/python3 /usr/bin/openssl"
  [state]="$cli $tvsim standins/ZentuTV-3.1-standard.apk standins/ZentuTV-3.1.1-lite.apk"
  [rss]="$cli $tvsim $releasesim $make_apk /usr/bin/time /usr/bin/openssl"
  [gui]="app/shell/zentutv-assistant"
)

# lacking BENCH: the programs BENCH needs that are not there, blank-separated.
lacking() {
  local file missing=()
  for file in ${needs[$1]}; do
    [[ $file == /* ]] || file="$build/$file"
    [[ -e $file ]] || missing+=("${file#"$build/"}")
  done
  echo "${missing[*]}"
}

unmeasured=0
# run BENCH COMMAND...: runs one benchmark into $work/BENCH.out unless it lacks programs;
# false when it did not run or failed.
run() {
  local bench=$1 missing
  shift
  missing=$(lacking "$bench")
  if [[ -n $missing ]]; then
    echo "run-all: $bench lacks $missing" >&2
    echo "lacks $missing" > "$work/$bench.why"
    return 1
  fi
  echo "run-all: $bench ($(date -u +%H:%M:%S), load $(cut -d' ' -f1 /proc/loadavg))" >&2
  if ! "$@" > "$work/$bench.out" 2>&1; then
    echo "failed; see its output" > "$work/$bench.why"
    echo "run-all: $bench failed; its output ends:" >&2
    tail -n 8 "$work/$bench.out" >&2
    return 1
  fi
}

# none FIGURE BENCH: a row for a figure that was not measured.
none() {
  row "$1" "not measured" "($(cat "$work/$2.why" 2>/dev/null || echo "no figure in its output"))" ""
  unmeasured=1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# field BENCH PATTERN: the first capture of PATTERN in BENCH's output; nothing when BENCH did
# not run or failed, so a failed run's figures never reach the table.
field() { [[ -e $work/$1.why ]] || sed -n "s/$2/\1/p" "$work/$1.out" | head -n 1; }

upload_rows() {
  local push t0 delayed bound
  push=$(field upload '^adb push (median of 5): *\([0-9.]*\) s$')
  t0=$(field upload '^UploadAPK (median of 5): *\([0-9.]*\) s$')
  delayed=$(field upload '^with --delay 5: upload \([0-9.]*\) s,.*')
  bound=$(field upload '^a 5 ms wait took .* t0 + M x that = \([0-9.]*\) s,.*')
  if [[ -n $push && -n $t0 ]]; then
    row "upload 32 MiB, loopback: UploadAPK" "$t0 s" "<= 1.10 x adb push $push s" "$(ratio "$t0" "$push")"
  else
    none "upload 32 MiB, loopback: UploadAPK" upload
  fi
  if [[ -n $delayed && -n $bound ]]; then
    row "upload 32 MiB, 5 ms: UploadAPK" "$delayed s" "<= 1.05 x t0 + M x wait = $bound s" \
      "$(ratio "$delayed" "$bound")"
  else
    none "upload 32 MiB, 5 ms: UploadAPK" upload
  fi
}

install_rows() {
  if [[ ! -e $work/install.why ]] && grep -q '^install 32 MiB' "$work/install.out"; then
    grep -e '^install 32 MiB' -e '^  ' "$work/install.out"
    ! grep -q 'not measured' "$work/install.out" || unmeasured=1
  else
    none "install 32 MiB: zentutv against adb install" install
  fi
}

state_rows() {
  local own goal
  own=$(field state '^R - H - P *\([-0-9.]*\)$')
  goal=$(field state '^goal 2Q + 1 *\([0-9]*\)$')
  if [[ -n $own && -n $goal ]]; then
    row "desktop-state read: round trips (R - H - P)" "$own" "<= 2Q + 1 = $goal" "$(ratio "$own" "$goal")"
  else
    none "desktop-state read: round trips (R - H - P)" state
  fi
}

rss_rows() {
  local road name rss bound
  for road in apk download; do
    name="peak RSS, install --apk (32 MiB APK)"
    [[ $road == apk ]] || name="peak RSS, install --edition lite (download)"
    rss=$(field rss "^$road  *[0-9.]* MiB  *\([0-9.]*\) MiB .*")
    bound=$(field rss "^$road  *[0-9.]* MiB  *[0-9.]* MiB  *\([0-9.]*\) MiB .*")
    if [[ -n $rss && -n $bound ]]; then
      row "$name" "$rss MiB" "<= 2.2 x size + 40 MB = $bound MiB" "$(ratio "$rss" "$bound")"
    else
      none "$name" rss
    fi
  done
}

gui_rows() {
  local screen frame rss
  screen=$(field gui '^screen \([^:]*\): median first frame.*')
  frame=$(field gui '.*median first frame \([0-9]*\) ms.*')
  rss=$(field gui '.*median idle RSS \([0-9]*\) MiB.*')
  if [[ -n $frame && -n $rss ]]; then
    row "GUI first frame (--screen $screen)" "$frame ms" "< 500 ms" "$(ratio "$frame" 500)"
    row "GUI idle RSS after 2 s (--screen $screen)" "$rss MiB" "< 120 MB" \
      "$(ratio "$((rss * 1048576))" 120000000)"
  else
    none "GUI first frame" gui
    none "GUI idle RSS after 2 s" gui
  fi
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run upload "$build/bench/sync_upload_bench" || true
run install "$root/bench/install-vs-adb.sh" "$build" || true
run state "$root/bench/state-read-rtt.sh" "$build" || true
run rss "$root/bench/install-rss.sh" "$build" || true
run gui "$root/bench/gui-start.sh" "$build" || true
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "$(nproc) cores; load average $load_before before, $load_after after; $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Debian's adb: $(adb version 2>/dev/null | sed -n 2p)"
echo
row figure measured goal ratio
upload_rows
install_rows
state_rows
rss_rows
gui_rows
echo
echo "ratio = measured / the goal's reference; a goal holds at a ratio up to its factor (1 where it names none)."
echo "No goal is set for an install: adb install's median stands in the goal column."
grep -h "^adb install's stream: " "$work/install.out" 2>/dev/null || true
exit "$unmeasured"
