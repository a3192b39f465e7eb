#!/usr/bin/env bash
# Usage: bench/install-vs-adb.sh [BUILD_DIR]     (root: it makes a private test LAN; BUILD_DIR
# absolute or relative to the current folder, build/ of the repository by default)
#
# `zentutv install --apk` against Debian's `adb install` of the same published APK (4 KiB
# short of 32 MiB, as in install-rss.sh) onto a fresh simulated TV each time, at 0 and 5 ms
# of the TV's link latency: after a warm-up pair, the medians of five runs each. adb's server
# holds its connection before its install starts; zentutv makes its own, so its time holds
# its connection, authorization and checks. zentutv's time is split by the arrival of its
# progress texts and, where no text marks a moment, the TV's stamped wire log: APK check
# (launch to "connecting"), connect and checks (to the TV's "sync:" stream), upload (to the
# 100 % text), answer and re-check (to "installing"), pm install (to the TV closing the pm
# stream), proof (to the exit). Prints one row per figure: figure, measured, goal, ratio
# (no goal is set for an install: adb's time stands in the goal column). Never fails on the
# figures; exits 1 when a run failed. KEEP=1 keeps the work folder.
set -euo pipefail

source "$(dirname "$0")/lib/build-dir.sh"
source "$root/bench/lib/release-site.sh"
source "$root/bench/lib/table.sh"
cli="$build/cli/zentutv"
tvsim="$build/tools/tvsim/zentutv-tvsim"
releasesim="$build/tools/releasesim/zentutv-releasesim"
make_apk="$build/tools/tvsim/android/tvsim-make-apk"
for file in "$cli" "$tvsim" "$releasesim" "$make_apk" /usr/bin/adb; do
  [[ -x $file ]] || {
    echo "missing $file (build zentutv, zentutv-tvsim, zentutv-releasesim, tvsim-make-apk)" >&2
    exit 2
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -z ${KEEP:-} ]] || trap - EXIT
mkdir -p "$work/home" "$work/runs"
make_release_site "$work" "$make_apk"
delays=(0 5)

"$root/scripts/test-lan.sh" --tvs 1 \
  -- env HOME="$work/home" ZENTUTV_KEYCHAIN=files "$root/bench/lib/serve-releases.sh" "$work" \
  "$releasesim" "$root/bench/lib/install-runs.sh" "$work" "$cli" "$tvsim" "$apk" "${delays[@]}" \
  -- "${network[@]}"

# stamp FILE FIXED-TEXT: when the first line holding the text arrived.
stamp() { grep -F -m1 -- "$2" "$1" | cut -d' ' -f1; }

# pm_closed TV-LOG: when the TV closed the stream that ran "pm install".
pm_closed() {
  awk '/ recv OPEN .*'\''shell:pm install/ { local = $6 }
       local != "" && / send OKAY / && $7 == local && remote == "" { remote = $6 }
       remote != "" && / send CLSE / && $6 == remote && $7 == local { print $1; exit }' "$1"
}

# The phases of one zentutv run in seconds, blank-separated, or nothing when a mark is missing.
phases() {
  local dir=$1 start end status connect sync full installing closed
  read -r start end status < "$dir/times"
  connect=$(stamp "$dir/err" "正在连接电视并检查系统版本和处理器架构…")
  sync=$(grep -m1 " recv OPEN .*'sync:" "$dir/tv.log" | cut -d' ' -f1)
  full=$(stamp "$dir/err" "正在把 APK 传到电视 · 100%")
  installing=$(stamp "$dir/err" "电视正在安装 ZentuTV。如系统要求，请使用遥控器确认。")
  closed=$(pm_closed "$dir/tv.log")
  [[ -n $connect && -n $sync && -n $full && -n $installing && -n $closed ]] || return 0
  awk -v a="$start" -v b="$connect" -v c="$sync" -v d="$full" -v e="$installing" -v f="$closed" \
    -v g="$end" 'BEGIN { printf "%.6f %.6f %.6f %.6f %.6f %.6f\n", b-a, c-b, d-c, e-d, f-e, g-f }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v s="$1" 'BEGIN { printf "%.3f s", s }'; }

failed=0
names=("APK check (digest, catalogs)" "connect and checks" "upload" "answer and re-check"
  "pm install" "proof")
for delay in "${delays[@]}"; do
  declare -A total=()
  for tool in adb zentutv; do
    times=()
    for run in 1 2 3 4 5; do
      dir="$work/runs/$delay-$tool-$run"
      read -r start end status < "$dir/times" || { failed=1; continue; }
      if ((status != 0)); then
        echo "$tool run $run at $delay ms failed: $(tail -n 2 "$dir/out")" >&2
        failed=1
        continue
      fi
      times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    done
    total[$tool]=$(printf '%s\n' "${times[@]}" | median)
  done
  if [[ -n ${total[adb]} && -n ${total[zentutv]} ]]; then
    row "install 32 MiB, ${delay} ms: zentutv" "$(seconds "${total[zentutv]}")" \
      "adb install $(seconds "${total[adb]}")" \
      "$(awk -v z="${total[zentutv]}" -v a="${total[adb]}" 'BEGIN { printf "%.2f", z / a }')"
  else
    row "install 32 MiB, ${delay} ms: zentutv" "not measured" "" ""
  fi
  for i in "${!names[@]}"; do
    value=$(for run in 1 2 3 4 5; do phases "$work/runs/$delay-zentutv-$run"; done |
      awk -v i=$((i + 1)) '{ print $i }' | median)
    row "  ${names[$i]}" "$( [[ -n $value ]] && seconds "$value" || echo "not measured")" "" ""
  done
  unset total
done
# The service adb streamed the APK over, from the TV's log of its first timed run.
road=$(grep -m1 " recv OPEN " "$work/runs/0-adb-1/tv.log" 2>/dev/null | sed "s/.* len=[0-9]* //")
echo "adb install's stream: ${road:-unknown}"
exit "$failed"
