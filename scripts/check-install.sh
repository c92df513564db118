#!/usr/bin/env bash
# Installs a built tree into a temporary folder (DESTDIR) and tries the
# installed player as a new user would: a fresh HOME, a virtual screen
# (Xvfb), a private session bus and a PulseAudio server whose only output is
# a null sink. The player gets a sound file on its command line; the check
# waits until the sink hears it, closes the player as a logout does
# (SIGTERM), and looks for lirra.ini in the fresh HOME's ~/.config/lirra/.
#
#   scripts/check-install.sh [BUILD_DIR]      (default: build/)
#
# Needs: Xvfb, pulseaudio, pactl, parec (pulseaudio-utils), dbus-daemon,
# ffmpeg. Ends 0 when every check passed, 77 when a tool is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

for tool in Xvfb pulseaudio pactl parec dbus-daemon ffmpeg; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-install: $tool is missing; skipped" >&2
    exit 77
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/lirra-check-install-XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-install: FAILED: $*" >&2
  [ -s "$work/player.log" ] && sed 's/^/  player: /' "$work/player.log" >&2
  exit 1
}
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The installed tree, at the prefix the build was configured for.
DESTDIR="$work/root" cmake --install "$build" >/dev/null
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
installed="$work/root$prefix"
player="$installed/bin/lirra"
[ -x "$player" ] || fail "no executable at $player"
for f in share/applications/lirra.desktop share/metainfo/lirra.metainfo.xml \
         share/icons/hicolor/scalable/apps/lirra.svg share/icons/hicolor/48x48/apps/lirra.png; do
  [ -f "$installed/$f" ] || fail "$f was not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$installed/share/applications/lirra.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$installed/share/metainfo/lirra.metainfo.xml" >/dev/null || fail "AppStream metadata"
fi

# A new user: nothing but a HOME, every XDG folder at its default inside it.
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CONFIG_DIRS XDG_DATA_DIRS
unset SDL_AUDIODRIVER QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS PULSE_SERVER
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# The screen.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# The session bus.
bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)"
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<<"$bus")"
pids+=("$(sed -n 2p <<<"$bus")")

# The sound server, with a null sink as its only output.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disable-shm \
  --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=lirra_check" >"$work/pulse.log" 2>&1 &
pids+=($!)
wait_for 100 pactl info || fail "PulseAudio did not start"
pactl set-default-sink lirra_check

# A loud tone, so the sink's monitor shows the player's sound.
mkdir -p "$HOME/Music"
tone="$HOME/Music/tone.wav"
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=20" -ac 2 -ar 44100 "$tone"

"$player" "$tone" >"$work/player.log" 2>&1 &
lirra=$!
pids+=("$lirra")

# Heard: the player's stream plays into the sink, and the last tenth of a
# second that the sink's monitor recorded is not silence (the tone's peaks
# reach an eighth of full scale).
wait_for 300 sh -c 'pactl list short sink-inputs | grep -q .' || fail "the player never opened the sound output"
parec --device=lirra_check.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/heard.raw" &
recorder=$!
pids+=("$recorder")
loud() {
  # awk reads to the end: an early exit would fail the pipe (pipefail).
  tail -c 17640 "$work/heard.raw" | od -An -v -td2 -w2 | awk '$1 > 2000 || $1 < -2000 { found = 1 } END { exit !found }'
}
wait_for 150 loud || fail "the sink heard no sound"
kill "$recorder" 2>/dev/null || true

# Closed as a logout closes it; the settings go to the user's folder.
kill -TERM "$lirra"
for ((i = 0; i < 100; i++)); do
  kill -0 "$lirra" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$lirra" 2>/dev/null && fail "the player did not close on SIGTERM"
status=0
wait "$lirra" || status=$?
[ "$status" -eq 0 ] || fail "the player ended with status $status"

settings="$HOME/.config/lirra/lirra.ini"
[ -f "$settings" ] || fail "no $settings after the close"
[ -e "$installed/bin/lirra.ini" ] && fail "settings were written beside the installed executable"
# A new settings file is UTF-16LE with a byte-order mark.
if [ "$(head -c2 "$settings" | od -An -tx1 | tr -d ' ')" = "fffe" ]; then
  text="$(iconv -f UTF-16 -t UTF-8 "$settings")"
else
  text="$(cat "$settings")"
fi
grep -q '^\[main\]' <<<"$text" || fail "$settings has no [main] section"
echo "check-install: installed under $prefix, played a file from the command line, settings in ~/.config/lirra/lirra.ini"
