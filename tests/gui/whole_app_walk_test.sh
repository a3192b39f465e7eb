#!/usr/bin/env bash
# The real assistant under Xvfb in the mDNS test LAN with the release server publishing both
# catalogs, driven only through the accessibility bus. SCENARIO "legacy": one announcing TV with
# legacy debugging, walked by whole_app_walk.py (the tree read at the desktop options screen is
# kept as $TREE_OUT when that is set). SCENARIO "pairing": run-main.sh's two TVs, the second
# with wireless debugging and its pairing window open, walked by pairing_walk.py. On failure the
# walk prints the accessibility tree and saves a screenshot (named in its output).
# The desktop (Xvfb, private session bus, accessibility bus) is the kit's run-with-atspi.sh.
# Usage: whole_app_walk_test.sh SCENARIO TEST_LAN TVSIM ASSISTANT CLI RELEASESIM STANDINS
#        GRAB_SCREEN
set -euo pipefail
scenario=$1
shift
harness=$1
tvsim=$2
assistant=$3
cli=$4
releasesim=$5
standins=$6
grab_screen=$7
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/lan_test_setup.sh
source "$here/../support/lan_test_setup.sh"
# shellcheck source=../../scripts/lib/demo-release-site.sh
source "$here/../../scripts/lib/demo-release-site.sh"
make_release_site "$work" "$standins"
mkdir -p "$work/home/run" && chmod 700 "$work/home/run"
shots=${SHOTS_DIR:-$(dirname "$standins")/test-shots}
mkdir -p "$shots"

cat >"$work/phone.sh" <<'INNER'
set -euo pipefail
source "$WALK_HERE/../../scripts/lib/demo-release-site.sh"
mapfile -t network <"$WORK/release-network.args"
start_release_site "$WORK" "$RELEASESIM"
for out in "$WORK"/tv*.out; do
  for _ in $(seq 150); do grep -q "^announcing" "$out" 2>/dev/null && break; sleep 0.1; done
done
shot=("$GRAB_SCREEN" "$SHOTS/$SCENARIO-walk-failure.png")
command=(-- "$ASSISTANT" "${network[@]}")
status=0
if [ "$SCENARIO" = legacy ]; then
  "$ATSPI/run-with-atspi.sh" /usr/bin/python3 "$WALK_HERE/whole_app_walk.py" "$CLI" 192.168.77.2:5555 \
    4.2.1 "${TREE_OUT:-$WORK/desktop-options-tree.txt}" "${shot[@]}" "${command[@]}" \
    >"$WORK/walk.log" 2>&1 || status=$?
else
  "$ATSPI/run-with-atspi.sh" /usr/bin/python3 "$WALK_HERE/pairing_walk.py" "$CLI" 192.168.77.3 37001 \
    37002 482916 4.2.1 "${shot[@]}" "${command[@]}" >"$WORK/walk.log" 2>&1 || status=$?
fi
grep -v "^dbus-daemon" "$WORK/walk.log" || true
exit $status
INNER

tvs=(--tv "$(tv 1 --profile api34 --advertise)")
if [ "$scenario" = pairing ]; then
  tvs+=(--tv "$(tv 2 --profile api34 --advertise --advertise-name 客厅电视 \
    --tls-listen \$ZENTUTV_LAN_ADDR:37001 --pair-listen \$ZENTUTV_LAN_ADDR:37002 \
    --pair-code 482916 --pair-window-ms 600000)")
fi
"$harness" --mdns "${tvs[@]}" \
  -- env SCENARIO="$scenario" WORK="$work" WALK_HERE="$here" ASSISTANT="$assistant" CLI="$cli" RELEASESIM="$releasesim" \
  GRAB_SCREEN="$grab_screen" SHOTS="$shots" TREE_OUT="${TREE_OUT:-}" ATSPI="$here/../support/atspi" \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_RUNTIME_DIR="$work/home/run" ZENTUTV_KEYCHAIN=files bash "$work/phone.sh"
