#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: what CI runs
# on every landing. With --full, then the same tests under
# AddressSanitizer+UBSan and under ThreadSanitizer, and each fuzz target for
# 30 s.
# Usage: scripts/run-tests.sh [--full]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build}"
full=0
[ "${1:-}" = "--full" ] && full=1
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(
  cd "$build"
  export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
  ctest --output-on-failure -j2 --timeout 300
)
[ "$full" = 1 ] || exit 0
"$root/scripts/run-sanitizers.sh" address thread
"$root/scripts/run-fuzz.sh" "${LIRRA_FUZZ_SECONDS:-30}"
