#!/usr/bin/env bash
# Usage: bench/install-rss.sh [BUILD_DIR]     (root: it makes a private test LAN)
#
# Peak memory of `zentutv install` with an APK just under 32 MiB: the lite stand-in's manifest
# padded by tvsim-make-apk, published by a test catalog on zentutv-releasesim (loopback inside
# the phone's namespace, under a CA made for this run). Two roads, each onto a fresh simulated
# TV (api34, nothing installed) in the test LAN: `--apk FILE` (the local reader also asks the
# live catalogs) and `--edition lite` (downloaded from the test catalog). Peak RSS is
# /usr/bin/time's maximum resident set size. Prints size, peak RSS, 2.2 x size + 40 MB (decimal) and
# their ratio for each road; never fails on the figures. KEEP=1 keeps the work folder (the
# runs' stderr and /usr/bin/time's reports) for a look afterwards.
set -euo pipefail

build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
cli="$root/$build/cli/zentutv"
tvsim="$root/$build/tools/tvsim/zentutv-tvsim"
releasesim="$root/$build/tools/releasesim/zentutv-releasesim"
make_apk="$root/$build/tools/tvsim/android/tvsim-make-apk"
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

# The APK: padded until it is 4 KiB short of the 32 MiB download limit.
target=$((32 * 1024 * 1024 - 4096))
apk="$work/ZentuTV-4.2.1-lite.apk"
make_padded() {
  "$make_apk" --manifest "$root/data/standins/ZentuTV-4.2.1-lite.standin" --filler "$1" -o "$apk"
}
filler=$((target - 65536))
make_padded "$filler"
make_padded $((filler + target - $(stat -c %s "$apk")))
size=$(stat -c %s "$apk")
sha=$(sha256sum "$apk" | cut -d' ' -f1)

# The release site: both catalogs publish the APK; the website and GitHub serve it.
site="$work/site"
github_path=Ostrel21/zentu-tv/releases/download/v4.2.1/ZentuTV-4.2.1-lite.apk
mkdir -p "$site/zentutv.app/updates" "$site/raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates" \
  "$site/github.com/$(dirname "$github_path")"
cat > "$site/zentutv.app/updates/independent.json" <<JSON
{"schema": 1, "distribution": "independent", "version": "4.2.1",
 "packages": {"lite": {"sha256": "$sha", "versionCode": 190, "minSdk": 14,
                       "github": "https://github.com/$github_path"}}}
JSON
cp "$site/zentutv.app/updates/independent.json" \
  "$site/raw.githubusercontent.com/Ostrel21/zentu-tv/main/website/updates/"
ln "$apk" "$site/zentutv.app/updates/ZentuTV-4.2.1-lite.apk"
ln "$apk" "$site/github.com/$github_path"

# A CA for this run and a server certificate naming the release hosts (the openssl tool only
# mints them; the assistant's processes never load OpenSSL).
hosts=(zentutv.app github.com raw.githubusercontent.com objects.githubusercontent.com
  release-assets.githubusercontent.com)
san=$(printf 'DNS:%s,' "${hosts[@]}")
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=ZentuTV Bench CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=zentutv.app" -keyout "$work/server.key" \
  -out "$work/server.csr" 2>/dev/null
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -days 1 -extfile <(echo "subjectAltName=${san%,}") -out "$work/server.pem" \
  2>/dev/null

network=()
for host in "${hosts[@]}"; do network+=(--resolve "$host=127.0.0.1:8443"); done
network+=(--cacert "$work/ca.pem")

tv() {
  echo "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv$1 --profile api34"
}

# The phone's side: the release site on its own loopback, then one install per road, each onto
# its own TV; /usr/bin/time writes each run's figures to a file of its own.
"$root/scripts/test-lan.sh" --tv "$(tv 1)" --tv "$(tv 2)" \
  -- env HOME="$work/home" ZENTUTV_KEYCHAIN=files bash -c '
    set -u
    work=$0 cli=$1 releasesim=$2 apk=$3; shift 3
    "$releasesim" --listen 127.0.0.1:8443 --root "$work/site" --cert "$work/server.pem" \
      --key "$work/server.key" > "$work/releasesim.out" 2>&1 &
    server=$!
    for _ in $(seq 100); do grep -q "listening on" "$work/releasesim.out" && break; sleep 0.05; done
    for address in 192.168.77.2 192.168.77.3; do
      for _ in $(seq 50); do (exec 3<>/dev/tcp/$address/5555) 2>/dev/null && break; sleep 0.1; done
    done
    /usr/bin/time -v -o "$work/time-apk" "$cli" install 192.168.77.2:5555 --apk "$apk" "$@" \
      > "$work/out-apk" 2> "$work/err-apk" || true
    /usr/bin/time -v -o "$work/time-download" "$cli" install 192.168.77.3:5555 --edition lite "$@" \
      > "$work/out-download" 2> "$work/err-download" || true
    kill "$server"' "$work" "$cli" "$releasesim" "$apk" "${network[@]}"

mib() { awk -v b="$1" 'BEGIN { printf "%.1f MiB", b / 1048576 }'; }
bound=$(awk -v s="$size" 'BEGIN { printf "%d", 2.2 * s + 40000000 }')
printf '%-9s %-12s %-14s %-14s %-18s %s\n' road "APK size" "peak RSS" "2.2x+40MB" ratio "final message"
for road in apk download; do
  rss=$(($(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time-$road") * 1024))
  ratio=$(awk -v r="$rss" -v b="$bound" 'BEGIN { printf "%.2f", r / b }')
  printf '%-9s %-12s %-14s %-14s %-18s %s\n' "$road" "$(mib "$size")" "$(mib "$rss")" \
    "$(mib "$bound")" "$ratio" "$(head -n1 "$work/out-$road")"
done
for road in apk download; do
  [[ -s $work/out-$road ]] || { echo "$road: no final message; its stderr ends:"; tail -n 5 "$work/err-$road"; }
done
echo "(APK $size bytes; ratio = peak RSS / (2.2 x size + 40 MB), at most 1 within the bound)"
