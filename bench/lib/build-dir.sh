# Sourced by the bench scripts: sets `root` (the repository) and `build` (an absolute path)
# from the script's first argument, a build folder absolute or relative to the current
# folder; without one, the repository's build/.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
[[ -d $build ]] || { echo "no build folder $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
