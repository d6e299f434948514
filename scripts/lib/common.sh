# Shared by the scripts: configure and build one preset.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
JOBS="${QUORVANE_JOBS:-$(nproc)}"

build_preset() {
  local preset="$1"
  shift
  cd "$ROOT"
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" -j "$JOBS" "$@"
}
