#!/usr/bin/env bash
# Configures and builds lirra into build/ (or $LIRRA_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build}"
extra=()
if [ "${CI:-}" = "true" ]; then
  extra+=(-DLIRRA_WARNINGS_AS_ERRORS=ON)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${LIRRA_BUILD_TYPE:-RelWithDebInfo}" "${extra[@]}" "$@" >/dev/null
cmake --build "$build"
