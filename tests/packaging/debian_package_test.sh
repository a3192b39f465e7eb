#!/usr/bin/env bash
# Usage: debian_package_test.sh BUILD_DIR SCREEN
# Builds the Debian package of BUILD_DIR with CPack, checks it with lintian, unpacks it with
# dpkg-deb -x into BUILD_DIR/test-package/root, validates the desktop entry and the metainfo
# found there, and runs both packaged programs: --version, and one offscreen screenshot of
# SCREEN whose Qt plugins must come from the packaged plugin folder.
set -euo pipefail
shopt -s nullglob
build=$1
screen=$2
work=$build/test-package
root=$work/root
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/cpack/*.deb)
((${#debs[@]} == 1)) || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb"

echo "--- lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors on $deb"

depends=$(dpkg-deb -f "$deb" Depends)
for computed in android-libboringssl libqt6widgets6 libsoup-3.0-0; do
  [[ $depends == *"$computed "* ]] || fail "Depends lacks the computed $computed: $depends"
done

dpkg-deb -x "$deb" "$root"
echo "--- desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/app.zentutv.Assistant.desktop" ||
  fail "desktop-file-validate refuses the desktop entry"
echo "--- appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/app.zentutv.Assistant.metainfo.xml" ||
  fail "appstreamcli refuses the metainfo"
for size in 16 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/app.zentutv.Assistant.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is no ${size}x${size} PNG"
done
grep -q 'data:image/png;base64,' "$root/usr/share/icons/hicolor/scalable/apps/app.zentutv.Assistant.svg" ||
  fail "the scalable icon holds no picture"

version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
[ "$("$root/usr/bin/zentutv" --version)" = "zentutv $version" ] || fail "zentutv --version"
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/zentutv-assistant" --version 2>/dev/null)" = \
  "zentutv-assistant $version" ] || fail "zentutv-assistant --version"

echo "--- the packaged assistant's screenshot of $screen"
shot=$work/$screen.png
# No system bus: the shell's install home searches as it appears, and the machine's avahi-daemon
# would send to the real network.
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data QT_DEBUG_PLUGINS=1 \
  DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket \
  "$root/usr/bin/zentutv-assistant" --screen "$screen" --screenshot "$shot" 2>"$work/plugins.log" ||
  { cat "$work/plugins.log" >&2; fail "the packaged assistant could not take a screenshot"; }
file "$shot" | grep -q "PNG image data, 390 x 844," || fail "$shot is no 390x844 picture"
searched=$(sed -n 's/.*checking directory path "\([^"]*\)\/platforms".*/\1/p' "$work/plugins.log" | head -n 1)
[ "$searched" = "$root/usr/lib/zentutv/qt-plugins" ] ||
  fail "the platform plugin was looked for in '$searched', not in the packaged folder"
! grep -q "checking directory path \"$build/qt-plugins" "$work/plugins.log" ||
  fail "the packaged assistant looked into the build tree's plugin folder"
echo "ok: $deb"
