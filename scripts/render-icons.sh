#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG (needs rsvg-convert,
# Debian package librsvg2-bin). The PNGs are committed: the build does not
# need the tool.
set -euo pipefail
icons="$(cd "$(dirname "$0")/../desktop/icons" && pwd)"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/lirra.svg" -o "$icons/lirra-$size.png"
done
