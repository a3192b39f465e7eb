#!/bin/sh
# Usage: run-installed.sh CMAKE DESTDIR BUILD_DIR COMMAND...
# Installs BUILD_DIR with CMAKE into a fresh DESTDIR (prefix /opt/zentutv), then runs COMMAND with
# ZENTUTV_INSTALLED_ASSISTANT naming the installed assistant, so a test can run it instead of
# the build tree's.
set -eu
cmake=$1
destdir=$2
build=$3
shift 3
rm -rf "$destdir"
DESTDIR="$destdir" "$cmake" --install "$build" --prefix /opt/zentutv >/dev/null
ZENTUTV_INSTALLED_ASSISTANT="$destdir/opt/zentutv/bin/zentutv-assistant" exec "$@"
