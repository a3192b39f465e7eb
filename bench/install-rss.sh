#!/usr/bin/env bash
# Usage: bench/install-rss.sh [BUILD_DIR]     (root: it makes a private test LAN; BUILD_DIR
# absolute or relative to the current folder, build/ of the repository by default)
#
# Peak memory of `zentutv install` with an APK just under 32 MiB: the lite stand-in's manifest
# padded by tvsim-make-apk, published by a test catalog on zentutv-releasesim (loopback inside
# the phone's namespace, under a CA made for this run). Two roads, each onto a fresh simulated
# TV (api34, nothing installed) in the test LAN: `--apk FILE` (the local reader also asks the
# live catalogs) and `--edition lite` (downloaded from the test catalog). Peak RSS is
# /usr/bin/time's maximum resident set size. Prints size, peak RSS, 2.2 x size + 40 MB (decimal)
# and their ratio for each road; never fails on the figures, exits 1 when an install failed.
# KEEP=1 keeps the work folder (the runs' stderr and /usr/bin/time's reports) for a look
# afterwards.
set -euo pipefail

source "$(dirname "$0")/lib/build-dir.sh"
source "$root/bench/lib/release-site.sh"
cli="$build/cli/zentutv"
tvsim="$build/tools/tvsim/zentutv-tvsim"
releasesim="$build/tools/releasesim/zentutv-releasesim"
make_apk="$build/tools/tvsim/android/tvsim-make-apk"
for file in "$cli" "$tvsim" "$releasesim" "$make_apk" /usr/bin/time; do
  [[ -x $file ]] || {
    echo "missing $file (build zentutv, zentutv-tvsim, zentutv-releasesim, tvsim-make-apk)" >&2
    exit 2
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ -z ${KEEP:-} ]] || trap - EXIT
mkdir -p "$work/home"
make_release_site "$work" "$make_apk"

tv() {
  echo "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv$1 --profile api34"
}

# The phone's side: the release site on its own loopback, then one install per road, each onto
# its own TV; /usr/bin/time writes each run's figures to a file of its own.
"$root/scripts/test-lan.sh" --tv "$(tv 1)" --tv "$(tv 2)" \
  -- env HOME="$work/home" ZENTUTV_KEYCHAIN=files "$root/bench/lib/serve-releases.sh" "$work" \
  "$releasesim" bash -c '
    set -u
    work=$0 cli=$1 apk=$2; shift 2
    for address in 192.168.77.2 192.168.77.3; do
      for _ in $(seq 50); do (exec 3<>/dev/tcp/$address/5555) 2>/dev/null && break; sleep 0.1; done
    done
    /usr/bin/time -v -o "$work/time-apk" "$cli" install 192.168.77.2:5555 --apk "$apk" "$@" \
      > "$work/out-apk" 2> "$work/err-apk" || true
    /usr/bin/time -v -o "$work/time-download" "$cli" install 192.168.77.3:5555 --edition lite "$@" \
      > "$work/out-download" 2> "$work/err-download" || true' "$work" "$cli" "$apk" "${network[@]}"

mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }
bound=$(awk -v s="$size" 'BEGIN { printf "%d", 2.2 * s + 40000000 }')
printf '%-9s %-12s %-14s %-14s %-18s %s\n' road "APK size" "peak RSS" "2.2x+40MB" ratio "final message"
for road in apk download; do
  rss=$(($(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time-$road") * 1024))
  ratio=$(awk -v r="$rss" -v b="$bound" 'BEGIN { printf "%.2f", r / b }')
  printf '%-9s %-12s %-14s %-14s %-18s %s\n' "$road" "$(mib "$size")" "$(mib "$rss")" \
    "$(mib "$bound")" "$ratio" "$(head -n1 "$work/out-$road")"
done
failed=0
for road in apk download; do
  grep -q 'Exit status: 0$' "$work/time-$road" && continue
  echo "$road: the install failed; its stderr ends:"
  tail -n 5 "$work/err-$road"
  failed=1
done
echo "(APK $size bytes; ratio = peak RSS / (2.2 x size + 40 MB), at most 1 within the bound)"
exit "$failed"
