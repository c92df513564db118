#!/usr/bin/env bash
# Starts the player under Xvfb and closes it RUNS times (default 100) at
# random moments: half during a scan of a tree of 3,000 small WAV files that
# writes a playlist per folder, half during playback; each close by SIGTERM
# or by the window manager's close request (WM_DELETE_WINDOW), chosen at
# random. Every close must end within 2 s with exit status 0, no core and no
# sanitizer report, and the settings file and every playlist must parse.
# Closes during a download are not run here: the downloads' own tests close
# the window during each kind of download.
# Usage: scripts/stress-close.sh [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build-player}"
"$root/scripts/install-deps.sh"
LIRRA_BUILD_DIR="$build" "$root/scripts/build.sh" -DLIRRA_BUILD_TESTS=OFF -DLIRRA_BUILD_BENCH=OFF
work="$(mktemp -d -p /dev/shm lirra-stress-close.XXXXXX 2>/dev/null || mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" \
  /usr/bin/python3 "$root/scripts/stress_player.py" close "$build/bin" "$work" --runs "${1:-100}"
