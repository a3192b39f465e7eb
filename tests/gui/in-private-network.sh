#!/usr/bin/env bash
# Runs a command in a new network namespace whose only interface is loopback, brought up.
# Nothing the command sends can leave the namespace.
set -euo pipefail
if [ "${ZENTUTV_IN_PRIVATE_NETWORK:-}" != 1 ]; then
  exec env ZENTUTV_IN_PRIVATE_NETWORK=1 unshare -n "$0" "$@"
fi
ip link set lo up
exec "$@"
