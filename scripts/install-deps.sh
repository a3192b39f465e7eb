#!/usr/bin/env bash
# Installs every package the build, the tools and the tests need, from Debian 12's archive.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev clang-format
  android-libboringssl-dev libicu-dev libsecret-1-dev libglib2.0-dev
  nlohmann-json3-dev liburiparser-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # test peers and services: a real ADB host, a real Secret Service, network namespaces
  adb gnome-keyring dbus dbus-daemon dbus-x11 libsecret-tools iproute2 busybox-static mksh util-linux
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
