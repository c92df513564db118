#!/usr/bin/env bash
# Kills the player (kill -9) at random moments while its close writes a
# 100,000-entry playlist and the settings, RUNS times (default 200). After
# each kill both files must hold their old or their new content, byte for
# byte, and the next start must remove any temporary file a kill left.
# Usage: scripts/stress-kill.sh [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build-player}"
"$root/scripts/install-deps.sh"
LIRRA_BUILD_DIR="$build" "$root/scripts/build.sh" -DLIRRA_BUILD_TESTS=OFF -DLIRRA_BUILD_BENCH=OFF
work="$(mktemp -d -p /dev/shm lirra-stress-kill.XXXXXX 2>/dev/null || mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/scripts/stress_player.py" kill "$build/bin" "$work" --runs "${1:-200}"
