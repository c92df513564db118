#!/usr/bin/env bash
# Builds the player alone (no tests, no benchmarks) for /usr into
# build-package/ (or $LIRRA_BUILD_DIR) and makes the Debian package there:
# build-package/lirra_<version>_<arch>.deb. Install it with
#   sudo apt install ./build-package/lirra_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LIRRA_BUILD_DIR:-$root/build-package}"
"$root/scripts/install-deps.sh"
LIRRA_BUILD_DIR="$build" "$root/scripts/build.sh" \
  -DLIRRA_BUILD_TESTS=OFF -DLIRRA_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
cd "$build"
rm -f lirra_*.deb
cpack -G DEB >/dev/null
ls "$build"/lirra_*.deb
