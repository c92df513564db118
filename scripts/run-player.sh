#!/usr/bin/env bash
# Installs what is missing, builds the player alone (no tests, no benchmarks)
# into build-player/ (or $LIRRA_BUILD_DIR), and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build-player}"
"$root/scripts/install-deps.sh"
LIRRA_BUILD_DIR="$build" "$root/scripts/build.sh" -DLIRRA_BUILD_TESTS=OFF -DLIRRA_BUILD_BENCH=OFF
exec "$build/bin/lirra"
