#!/bin/sh
# The part of run-with-atspi.sh that runs on the private session bus: starts the accessibility
# bus (which starts its registry), waits until it answers, then runs the command.
set -eu
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
tries=0
until gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "run-with-atspi: the accessibility bus did not start" >&2
    exit 1
  fi
  sleep 0.1
done
# Qt exposes its tree only when asked; GTK-style variables for any other toolkit.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
QT_ACCESSIBILITY=1
QT_QPA_PLATFORM=xcb
NO_AT_BRIDGE=0
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY QT_QPA_PLATFORM NO_AT_BRIDGE
status=0
"$@" || status=$?
exit "$status"
