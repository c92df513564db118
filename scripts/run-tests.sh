#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then the same
# tests under AddressSanitizer+UBSan and under ThreadSanitizer, and each fuzz
# target for 30 s: what CI runs on every landing.
# Usage: scripts/run-tests.sh [--quick]   (--quick: the plain test run only)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build}"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
(
  cd "$build"
  export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
  ctest --output-on-failure -j2 --timeout 300
)
[ "$quick" = 1 ] && exit 0
"$root/scripts/run-sanitizers.sh" address thread
"$root/scripts/run-fuzz.sh" "${LIRRA_FUZZ_SECONDS:-30}"
