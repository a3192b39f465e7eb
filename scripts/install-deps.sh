#!/usr/bin/env bash
# Installs every package the build, the tools and the tests need, from Debian 12's archive.
# Prints one line per step; apt's own output goes to a log that is named, with its last
# lines, when a step fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev clang-format
  android-libboringssl-dev libicu-dev libsecret-1-dev libglib2.0-dev
  nlohmann-json3-dev liburiparser-dev libcli11-dev libsoup-3.0-dev glib-networking
  libgtest-dev libgmock-dev libbenchmark-dev
  # test peers and services: a real ADB host, a real Secret Service, network namespaces
  adb gnome-keyring dbus dbus-daemon dbus-x11 libsecret-tools iproute2 busybox-static mksh util-linux
  # DNS-SD: the simulated TV's announcements, the discovery tests' daemons and browser
  avahi-daemon libavahi-client-dev avahi-utils
  # benchmarks: peak memory of a run, a throwaway certificate for the release-site stand-in,
  # arrival times of output lines
  time openssl python3
  # the GUI: Qt 6 widgets, web view, camera; QR decoding and test codes; fonts; GStreamer media
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev libzxing-dev qrencode
  fonts-noto-cjk fonts-material-design-icons-iconfont
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the running assistant under a virtual X server, read through the accessibility bus
  xvfb at-spi2-core python3-pyatspi
  # desktop integration and the Debian package: man pages, validators, CPack's shlibdeps and file
  help2man desktop-file-utils appstream lintian dpkg-dev file
)

say() { echo "install-deps: $*"; }

say "checking ${#packages[@]} packages"
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  say "all packages present"
  exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
log=$(mktemp --suffix=.log "${TMPDIR:-/tmp}/zentutv-install-deps.XXXX")

# step DESCRIPTION COMMAND...: runs one apt step with its output appended to the log.
step() {
  local description=$1 status=0
  shift
  say "$description"
  echo "### $description" >>"$log"
  "$@" >>"$log" 2>&1 || status=$?
  if ((status != 0)); then
    say "failed (exit status $status): $description; apt's output is in $log, ending:" >&2
    tail -n 25 "$log" >&2
    exit "$status"
  fi
}

step "apt-get update" "${sudo[@]}" apt-get update -q
step "installing ${#missing[@]} packages: ${missing[*]}" \
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
rm -f "$log"
say "installed ${#missing[@]} packages"
