#!/usr/bin/env bash
# Usage: scripts/run-main.sh [--headless] [--pictures DIR]          (root: it makes a test LAN)
#
# Installs what is needed, builds, and does the assistant's main job on a machine with no TV, in
# a private test LAN with mDNS: two simulated TVs that announce themselves (tv1: Android 14,
# legacy debugging, nothing installed; tv2: wireless debugging with its pairing window open, its
# code printed below) and zentutv-releasesim serving both release catalogs for the official host
# names under a CA made for this run.
#
# With a display (DISPLAY of the user who ran it; under sudo the window runs as that user, with
# their display and X authority) the whole assistant opens there: find both TVs under "附近的电视",
# pair with the second by its code, install from the catalog, set the home and switch the guard.
# Closing the window ends the demo and the LAN.
#
# Without a display (or with --headless) it runs the command-line road (`zentutv install`, then
# `zentutv packages`) on tv1, then renders the window's screens for that TV to PNG files (the
# install home listing both TVs, the desktop options of the installed edition, the guard details
# after their check) in DIR (default: a fresh folder) and prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
headless=0
pictures=
while (($#)); do
  case $1 in
    --headless) headless=1; shift ;;
    --pictures) pictures=$2; shift 2 ;;
    *) echo "run-main: unknown option $1" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
scripts/build.sh build --target zentutv --target zentutv-tvsim --target zentutv-releasesim \
  --target standins --target zentutv-assistant
source scripts/lib/demo-release-site.sh

build=$root/build
cli=$build/cli/zentutv
tvsim=$build/tools/tvsim/zentutv-tvsim
releasesim=$build/tools/releasesim/zentutv-releasesim
assistant=$build/app/shell/zentutv-assistant
apk=$build/standins/ZentuTV-4.2.1-standard.apk
pair_code=$(printf '%06d' $((RANDOM % 1000000)))

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
make_release_site "$work" "$build/standins"

# The user the window is for, and their X display: under sudo the invoking user's.
user_id=$(id -u)
group_id=$(id -g)
if [[ -n ${SUDO_UID:-} && -n ${SUDO_GID:-} ]]; then
  user_id=$SUDO_UID
  group_id=$SUDO_GID
fi
display=${DISPLAY:-}
xauthority=${XAUTHORITY:-}
if [[ -z $xauthority && -n ${SUDO_USER:-} ]]; then
  xauthority=$(getent passwd "$SUDO_USER" | cut -d: -f6)/.Xauthority
fi
if [[ -z $display && -n ${WAYLAND_DISPLAY:-} ]]; then
  # The test LAN's members have a /run of their own, where no Wayland socket is; the window
  # reaches a desktop through its X server (XWayland) only.
  echo "run-main: a Wayland session without DISPLAY (no XWayland): showing pictures instead" >&2
fi
((headless)) || [[ -n $display ]] || headless=1

mkdir -p "$work/home"
if ((!headless)); then
  # The user's X authority, copied where the LAN's members see it (theirs may live in /run).
  if [[ -r $xauthority ]]; then
    cp "$xauthority" "$work/Xauthority"
    xauthority=$work/Xauthority
  else
    xauthority=
  fi
  mkdir -p "$work/home/run"
  chmod 700 "$work/home/run"
  chown -R "$user_id:$group_id" "$work/home" ${xauthority:+"$xauthority"}
fi

tv() { # N OPTIONS...: one simulated TV that announces itself
  local n=$1
  shift
  echo "exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv$n --advertise $* \
    >$work/tv$n.out 2>&1"
}
wireless="--tls-listen \$ZENTUTV_LAN_ADDR:37001 --pair-listen \$ZENTUTV_LAN_ADDR:37002"
wireless+=" --pair-code $pair_code --pair-window-ms 3600000"

echo "Two simulated TVs in a private test LAN:"
echo "  tv1  192.168.77.2  Android 14, legacy debugging (port 5555), nothing installed"
echo "  tv2  192.168.77.3  wireless debugging; pairing code $pair_code (pairing port 37002)"

export WORK=$work CLI=$cli ASSISTANT=$assistant RELEASESIM=$releasesim APK=$apk
export RUN_MAIN_ROOT=$root HEADLESS=$headless PICTURES=$pictures
export WINDOW_UID=$user_id WINDOW_GID=$group_id WINDOW_DISPLAY=$display
export WINDOW_XAUTHORITY=$xauthority
scripts/test-lan.sh --mdns --tv "$(tv 1 --profile api34)" \
  --tv "$(tv 2 --profile api34 --advertise-name 客厅电视 "$wireless")" \
  -- bash -c '
    set -euo pipefail
    source "$RUN_MAIN_ROOT/scripts/lib/demo-release-site.sh"
    mapfile -t release_network <"$WORK/release-network.args"
    start_release_site "$WORK" "$RELEASESIM"
    for _ in $(seq 100); do (exec 3<>/dev/tcp/192.168.77.2/5555) 2>/dev/null && break; sleep 0.1; done
    for n in 1 2; do
      for _ in $(seq 150); do grep -q "^announcing" "$WORK/tv$n.out" 2>/dev/null && break; sleep 0.1; done
    done
    if ((!HEADLESS)); then
      echo "Opening the assistant on display $WINDOW_DISPLAY; close its window to end the demo."
      exec setpriv --reuid="$WINDOW_UID" --regid="$WINDOW_GID" --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home/run" \
        DISPLAY="$WINDOW_DISPLAY" ${WINDOW_XAUTHORITY:+XAUTHORITY="$WINDOW_XAUTHORITY"} \
        LANG=C.UTF-8 ZENTUTV_KEYCHAIN=files QT_QPA_PLATFORM=xcb \
        "$ASSISTANT" "${release_network[@]}"
    fi
    export HOME="$WORK/home" ZENTUTV_KEYCHAIN=files
    echo "\$ zentutv install 192.168.77.2:5555 --edition standard"
    "$CLI" install 192.168.77.2:5555 --edition standard "${release_network[@]}"
    echo "\$ zentutv packages 192.168.77.2:5555"
    "$CLI" packages 192.168.77.2:5555
    out=${PICTURES:-$(mktemp -d "${TMPDIR:-/tmp}/zentutv-pictures.XXXX")}
    mkdir -p "$out"
    shoot() { # NAME ARGS...
      local name=$1
      shift
      env -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=offscreen "$ASSISTANT" "$@" \
        "${release_network[@]}" --screenshot "$out/$name.png" 2>"$WORK/$name.log" ||
        { cat "$WORK/$name.log" >&2; echo "run-main: the $name picture failed" >&2; exit 1; }
      echo "  $out/$name.png"
    }
    echo "The window'"'"'s screens for this TV, rendered offscreen:"
    shoot install-home --screen shell --tab install
    shoot desktop-options --screen desktop --tv 192.168.77.2:5555
    shoot guard-details --screen guard --tv 192.168.77.2:5555
    shoot manage --screen shell --tab manage
    shoot help --screen shell --tab help'

((!headless)) || echo "The TVs above were simulated; for a real one: build/cli/zentutv install TV-ADDRESS:5555 --edition lite"
