#!/bin/sh
# Usage: run-with-atspi.sh COMMAND [ARGS...]
# Runs COMMAND with a desktop of its own: a virtual X server (Xvfb, its display chosen by the
# server), a private session bus that starts nothing on demand, and the accessibility bus with
# its registry on it, as a screen reader finds them. Qt programs started inside expose their
# accessibility tree there (xcb platform, bridge forced on); COMMAND reads it with
# atspi_harness.py. Everything is stopped when COMMAND ends; its exit status is the script's.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zentutv-atspi.XXXXXX")
xvfb=
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# Xvfb given -displayfd takes no lock file and finds a free display by its sockets, and a server
# in another network namespace cannot see this one's abstract socket: two tests in two namespaces
# would both take :0, the later unlinking the other's socket file. So the number is claimed here,
# by a lock that this script and the server (which inherits it) hold until they end.
number=
for n in $(seq 20 98); do
  if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
  exec 9>"/tmp/zentutv-display-$n.lock"
  if flock -n 9; then
    number=$n
    break
  fi
done
if [ -z "$number" ]; then
  echo "run-with-atspi: no free display between :20 and :98" >&2
  exit 1
fi
Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -nolisten unix-abstract 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "run-with-atspi: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
status=0
dbus-run-session --config-file="$here/../../platform/test_session_bus.conf" -- "$here/inside-session.sh" "$@" ||
  status=$?
exit "$status"
