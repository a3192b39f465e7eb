#!/usr/bin/env bash
# Usage: scripts/install-screens-demo.sh [--build DIR] [--tv-option OPTION]... [--no-catalog]
#            [--lite-bytes N] [--guard-min-sdk N] -- ASSISTANT-ARGS...
#                                                      (root: it makes a private test LAN)
#
# Runs `zentutv-assistant ASSISTANT-ARGS --tv 192.168.77.2:5555` against one simulated TV
# (api34 unless a --tv-option says --profile) in a private test LAN, with both release
# catalogs (the website's and its GitHub mirror) publishing the stand-in APKs of 4.2.1
# (standard, guard, lite) on zentutv-releasesim, on the phone's own loopback under a CA made for
# this run. --no-catalog leaves the catalogs unreachable; --lite-bytes N publishes, instead of
# the lite stand-in, its manifest padded to N bytes (an upload of several chunks);
# --guard-min-sdk N publishes the guard build as another file (its manifest padded) that needs
# API N, so a TV below N shows that one choice disabled. The assistant's home is a fresh
# folder, so it starts with a host key of its own. Examples:
#   scripts/install-screens-demo.sh -- --screen install-options --screenshot /tmp/options.png
#   scripts/install-screens-demo.sh -- --screen progress --edition lite --plan 1
#   scripts/install-screens-demo.sh --tv-option --profile --tv-option api19 -- --screen install-options
# Without --screenshot or --print-texts the window needs a display (DISPLAY or xvfb-run).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=build
tv_options=()
catalog=1
lite_bytes=0
guard_min_sdk=21
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --tv-option) tv_options+=("$2"); shift 2 ;;
    --no-catalog) catalog=0; shift ;;
    --lite-bytes) lite_bytes=$2; shift 2 ;;
    --guard-min-sdk) guard_min_sdk=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "install-screens-demo: unknown option $1" >&2; exit 2 ;;
  esac
done
assistant="$root/$build/app/shell/zentutv-assistant"
tvsim="$root/$build/tools/tvsim/zentutv-tvsim"
releasesim="$root/$build/tools/releasesim/zentutv-releasesim"
standins="$root/$build/standins"
make_apk="$root/$build/tools/tvsim/android/tvsim-make-apk"
for file in "$assistant" "$tvsim" "$releasesim" "$standins/ZentuTV-4.2.1-lite.apk"; do
  [[ -e $file ]] || {
    echo "missing $file (build zentutv-assistant, zentutv-tvsim, zentutv-releasesim, standins)" >&2
    exit 2
  }
done
[[ " ${tv_options[*]} " == *" --profile "* ]] || tv_options+=(--profile api34)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

# The release site: both catalogs list the three editions; the website and GitHub serve them.
if ((lite_bytes || guard_min_sdk != 21)); then
  cp -r "$standins" "$work/standins"
  standins="$work/standins"
fi
if ((guard_min_sdk != 21)); then
  "$make_apk" --manifest "$root/data/standins/ZentuTV-4.2.1-guard.standin" --filler 4096 \
    -o "$standins/ZentuTV-4.2.1-guard.apk"
fi
if ((lite_bytes)); then
  padded="$standins/ZentuTV-4.2.1-lite.apk"
  pad() { "$make_apk" --manifest "$root/data/standins/ZentuTV-4.2.1-lite.standin" --filler "$1" -o "$padded"; }
  pad $((lite_bytes - 8192))
  pad $((2 * lite_bytes - 8192 - $(stat -c %s "$padded")))
fi
source "$root/scripts/lib/demo-release-site.sh"
make_release_site "$work" "$standins" "$guard_min_sdk"
network=("${release_network[@]}")

"$root/scripts/test-lan.sh" \
  --tv "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv ${tv_options[*]}" \
  -- env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ZENTUTV_KEYCHAIN=files \
  bash -c '
    set -u
    work=$0 assistant=$1 releasesim=$2 catalog=$3; shift 4
    if ((catalog)); then
      "$releasesim" --listen 127.0.0.1:8443 --root "$work/site" --cert "$work/server.pem" \
        --key "$work/server.key" > "$work/releasesim.out" 2>&1 &
      for _ in $(seq 100); do grep -q "listening on" "$work/releasesim.out" && break; sleep 0.05; done
    fi
    for _ in $(seq 50); do (exec 3<>/dev/tcp/192.168.77.2/5555) 2>/dev/null && break; sleep 0.1; done
    status=0
    "$assistant" --tv 192.168.77.2:5555 "$@" || status=$?
    exit $status' "$work" "$assistant" "$releasesim" "$catalog" "${network[@]}" "$@"
