#!/usr/bin/env bash
# Resident memory per loaded playlist entry, in KB, for 20,000 and 100,000
# entries (goal at 100,000: at most 0.5 KB). Each size gets a fresh player
# process; the files it loads are made by another process beforehand.
#
# Usage: bench/entry_memory.sh [build folder]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bin="$build/bin/lirra_entry_memory"
[ -x "$bin" ] || { echo "no $bin: build the target lirra_entry_memory first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
for entries in 20000 100000; do
  "$bin" make "$work/$entries" "$entries"
  "$bin" measure "$work/$entries/list.m3u8"
done
echo "goal: at most 0.5 KB resident per entry at 100000 entries"
