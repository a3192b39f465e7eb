# Sourced by the bench scripts that print the shared table: row FIGURE MEASURED GOAL RATIO.
row() { printf '%-46s %-14s %-34s %s\n' "$@"; }
