#!/usr/bin/env bash
# Usage: scripts/desktop-screens-demo.sh [--build DIR] [--install EDITION]... [--tv-option OPTION]...
#            -- ASSISTANT-ARGS...                      (root: it makes a private test LAN)
#
# Runs `zentutv-assistant ASSISTANT-ARGS` against one simulated TV at 192.168.77.2:5555 (api34
# unless a --tv-option says --profile) in a private test LAN; `--tv 192.168.77.2:5555` is added
# unless ASSISTANT-ARGS name a TV (name 192.168.77.3:5555, where nothing listens, for a read
# that fails). Each --install EDITION (standard, guard, lite) first puts that stand-in APK on
# the TV with `zentutv install --apk`. The phone's home is a fresh folder. Examples:
#   scripts/desktop-screens-demo.sh --install standard --install lite -- --screen desktop
#   scripts/desktop-screens-demo.sh --install standard -- --screen guard --screenshot /tmp/g.png
#   scripts/desktop-screens-demo.sh -- --screen desktop --tv 192.168.77.3:5555 --print-texts
# Without --screenshot or --print-texts the window needs a display (DISPLAY or xvfb-run).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=build
tv_options=()
installs=()
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --install) installs+=("$2"); shift 2 ;;
    --tv-option) tv_options+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "desktop-screens-demo: unknown option $1" >&2; exit 2 ;;
  esac
done
assistant="$root/$build/app/shell/zentutv-assistant"
cli="$root/$build/cli/zentutv"
tvsim="$root/$build/tools/tvsim/zentutv-tvsim"
standins="$root/$build/standins"
for file in "$assistant" "$cli" "$tvsim" "$standins/ZentuTV-4.2.1-lite.apk"; do
  [[ -e $file ]] || {
    echo "missing $file (build zentutv-assistant, zentutv, zentutv-tvsim, standins)" >&2
    exit 2
  }
done
[[ " ${tv_options[*]} " == *" --profile "* ]] || tv_options+=(--profile api34)
[[ " $* " == *" --tv "* ]] || set -- "$@" --tv 192.168.77.2:5555

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

"$root/scripts/test-lan.sh" \
  --tv "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv ${tv_options[*]}" \
  -- env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ZENTUTV_KEYCHAIN=files \
  bash -c '
    set -u
    assistant=$0 cli=$1 standins=$2 installs=$3; shift 3
    for _ in $(seq 50); do (exec 3<>/dev/tcp/192.168.77.2/5555) 2>/dev/null && break; sleep 0.1; done
    for edition in $installs; do
      "$cli" install 192.168.77.2:5555 --apk "$standins/ZentuTV-4.2.1-$edition.apk" >&2
    done
    "$assistant" "$@"' "$assistant" "$cli" "$standins" "${installs[*]:-}" "$@"
