# Sourced by the shell tests that run simulated TVs in the test LAN. Expects $tvsim; sets $work
# (removed on exit), fail() and tv().
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A TV command that records its pid, so the phone can stop that TV alone.
tv() {
  local n=$1
  shift
  echo "echo \$\$ >$work/tv$n.pid; exec $tvsim --listen \$ZENTUTV_LAN_ADDR:5555 --state $work/tv$n $* >$work/tv$n.out"
}
