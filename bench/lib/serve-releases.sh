#!/usr/bin/env bash
# Usage: bench/lib/serve-releases.sh WORK RELEASESIM COMMAND [ARGS...]
#
# Runs as the phone inside the test LAN: serves WORK/site (made by make_release_site) on the
# phone's own loopback, 127.0.0.1:8443, runs COMMAND, then stops the server. The exit status
# is COMMAND's.
set -u
work=$1 releasesim=$2
shift 2
"$releasesim" --listen 127.0.0.1:8443 --root "$work/site" --cert "$work/server.pem" \
  --key "$work/server.key" > "$work/releasesim.out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "listening on" "$work/releasesim.out" && break; sleep 0.05; done
status=0
"$@" || status=$?
kill "$server"
wait "$server" 2>/dev/null
exit "$status"
