#!/usr/bin/env bash
# Builds the tests with AddressSanitizer (+UBSan) and with ThreadSanitizer in
# build-asan/ and build-tsan/, and runs every test under each.
# Usage: scripts/run-sanitizers.sh [address|thread]...   (default: both)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
for kind in "${kinds[@]}"; do
  case "$kind" in
    address) dir="$root/build-asan" ;;
    thread) dir="$root/build-tsan" ;;
    *) echo "unknown sanitizer: $kind" >&2; exit 2 ;;
  esac
  LIRRA_BUILD_DIR="$dir" LIRRA_BUILD_TYPE=Debug "$root/scripts/build.sh" \
    -DLIRRA_SANITIZE="$kind" -DLIRRA_BUILD_BENCH=OFF
  (cd "$dir" && ctest --output-on-failure -j2 --timeout 600)
done
