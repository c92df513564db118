#!/usr/bin/env bash
# What playing costs: the CPU of the player and of the sound server, idle and
# while playing, each against a reference measured in the same run.
#
#   bench/playing_cost.sh [bin-dir] [reference-bin-dir]
#
# bin-dir holds the built player (lirra, libbass.so, liblirra_decoder.so,
# plugins/); by default build/bin. A second bin-dir (an older build, say) is
# measured the same way in the same run, and its figures are given beside.
#
# A private PulseAudio with a null sink is started for the run, the player runs
# under Xvfb in a temporary program folder with a playlist and settings
# written here, and is driven with xdotool (the space key plays and pauses;
# unmapping the window makes it hidden and inactive). CPU is utime + stime of
# /proc/<pid>/stat over a window of LIRRA_COST_SECONDS (10) seconds, given in
# per cent of one core. Needs pulseaudio, pulseaudio-utils, ffmpeg, xvfb and
# xdotool, and python3 for the delays heard after a key (scripts/install-deps.sh
# installs them). Those delays are timed on the null sink's monitor: a pause, a
# resume and a skip to the next track, from the key to the change in sound.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$root/build/bin}" && pwd)"
reference="${2:-}"
[ -n "$reference" ] && reference="$(cd "$reference" && pwd)"
window="${LIRRA_COST_SECONDS:-10}"
hz="$(getconf CLK_TCK)"

for tool in pulseaudio pactl paplay ffmpeg Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/lirra-cost.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -f "$work/pulse/pid" ]; then kill "$(cat "$work/pulse/pid")" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- the sound server: private, a null sink, nothing else ---------------------
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/state"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$work/pulse.sock"
pulseaudio -D -n --exit-idle-time=-1 --system=false --use-pid-file=yes --log-target=file:"$work/pulse.log" \
  --load="module-null-sink sink_name=cost" \
  --load="module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1"
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
server="$(cat "$PULSE_RUNTIME_PATH/pid")"

# --- a display ------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=pulseaudio
unset QT_QPA_PLATFORM

# --- the audio: a minute of a tone over pink noise ------------------------------
music="$work/music"
mkdir -p "$music"
ffmpeg -nostdin -v error -filter_complex \
  "sine=f=440:d=60:r=44100[a];anoisesrc=d=60:c=pink:r=44100:a=0.2[b];[a][b]amix=inputs=2,aformat=channel_layouts=stereo" \
  "$music/tone.wav"
ffmpeg -nostdin -v error -i "$music/tone.wav" -c:a libmp3lame -b:a 192k "$music/tone.mp3"
# The FLAC begins with half a second of silence: a skip to it is heard as
# the MP3's sound stopping.
ffmpeg -nostdin -v error -i "$music/tone.wav" -af "adelay=500|500" -c:a flac "$music/tone.flac"
ffmpeg -nostdin -v error -i "$music/tone.wav" -t 4 -c:a libmp3lame -b:a 192k "$music/intro.mp3"
seconds_of_audio=60

ticks() {  # utime + stime of a process, in clock ticks
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
# CPU of the given processes over the window, "a b ..." in per cent of a core.
measure() {
  local before=() after=() out=() i
  for pid in "$@"; do before+=("$(ticks "$pid")"); done
  sleep "$window"
  for pid in "$@"; do after+=("$(ticks "$pid")"); done
  for i in "${!before[@]}"; do
    out+=("$(awk -v d="$(( ${after[$i]} - ${before[$i]} ))" -v hz="$hz" -v w="$window" 'BEGIN { printf "%.2f", 100 * d / hz / w }')")
  done
  echo "${out[*]}"
}
sink_inputs() { pactl list short sink-inputs | wc -l; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# CPU that `ffmpeg -f null` takes for a file, per second of its audio, in
# per cent of a core: comparable with a player's CPU while it plays.
ffmpeg_cost() {
  local took
  took="$( { TIMEFORMAT='%3U %3S'; time ffmpeg -nostdin -v error -i "$1" -f null - ; } 2>&1 )"
  awk -v s="$seconds_of_audio" '{ printf "%.3f", 100 * ($1 + $2) / s }' <<<"$took"
}
# paplay of the decoded WAV: its CPU and the server's over the window.
paplay_cost() {
  paplay "$music/tone.wav" &
  local pid=$!
  sleep 1
  local figures
  figures="$(measure "$pid" "$server")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$figures"
}

# A program folder for one run of `from`: the player, its modules, and unless
# `settings` is empty, those settings and a playlist of the files that follow.
program_folder() {
  local from="$1" dir="$2" settings="$3"
  shift 3
  rm -rf "$dir"
  mkdir -p "$dir/playlists" "$dir/plugins"
  cp "$from/lirra" "$from/libbass.so" "$from/liblirra_decoder.so" "$dir/"
  cp "$from"/plugins/*.so "$dir/plugins/" 2>/dev/null || true
  if [ -n "$settings" ]; then
    { printf '#EXTM3U %d\r\n' "$#"; printf '%s\r\n' "$@"; } >"$dir/playlists/Tones.m3u8"
    printf '[main]\r\nm3u=Tones.m3u8\r\nsort=0\r\n%s' "$settings" >"$dir/lirra.ini"
  fi
}
player=""
start_player() {
  "$1/lirra" >/dev/null 2>&1 &
  player=$!
  pids+=("$player")
  local id=""
  for _ in $(seq 100); do
    id="$(xdotool search --sync --onlyvisible --pid "$player" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && break
    sleep 0.1
  done
  playerWindow="$id"
  sleep 2  # start-up, the first activation, a started track settling
}
stop_player() {
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
}
focus() { xdotool windowmap --sync "$playerWindow" windowfocus --sync "$playerWindow" >/dev/null 2>&1 || true; sleep 0.5; }
hide() { xdotool windowunmap --sync "$playerWindow" >/dev/null 2>&1 || true; sleep 1; }

# How long after a key the sound server's output changes, in ms: recorded
# from the null sink's monitor. On the MP3: pause (space), resume (space),
# twice, then the next track (the FLAC, silent at its start). Needs python3.
heard_delays() {
  command -v python3 >/dev/null || { echo "heard - python3 missing"; return; }
  python3 - "$playerWindow" <<'PY'
import os, struct, subprocess, sys, threading, time
window = sys.argv[1]
rec = subprocess.Popen(["parec", "--device=cost.monitor", "--format=s16le", "--rate=44100", "--channels=2",
                        "--latency-msec=5", "--raw"], stdout=subprocess.PIPE, bufsize=0)
chunks = []  # (arrival, loud)
def read():
    while True:
        data = os.read(rec.stdout.fileno(), 441 * 4)  # 10 ms at most
        if not data:
            return
        n = len(data) // 2
        chunks.append((time.monotonic(), max(abs(v) for v in struct.unpack("<%dh" % n, data[: 2 * n])) > 1000))
threading.Thread(target=read, daemon=True).start()
def act(key, loud):
    start = time.monotonic()
    subprocess.run(["xdotool", "key", "--window", window, key], check=False)
    while time.monotonic() < start + 3:
        for t, l in list(chunks):
            if t >= start and l == loud:
                return "%.0f" % ((t - start) * 1000)
        time.sleep(0.002)
    return "-"
time.sleep(1)
out = []
for name, key, loud, wait in [("pause", "space", False, 0.5), ("resume", "space", True, 1.5),
                              ("pause", "space", False, 0.7), ("resume", "space", True, 1.5),
                              ("next", "XF86AudioNext", False, 0.8)]:
    time.sleep(wait)
    out.append(name + " " + act(key, loud))
rec.kill()
print("heard " + ", ".join(out))
PY
}

# Measures one build; prints "name value" lines.
run_build() {
  local from="$1" dir="$work/program" p s n
  # nothing loaded
  program_folder "$from" "$dir" ""
  start_player "$dir"
  n="$(sink_inputs)"; read -r p s < <(measure "$player" "$server")
  echo "idle_empty $p $s $n"
  stop_player
  # a playlist, stopped
  program_folder "$from" "$dir" $'last_song=0\r\nauto_play=0\r\n' "$music/tone.mp3"
  start_player "$dir"
  n="$(sink_inputs)"; read -r p s < <(measure "$player" "$server")
  echo "idle_stopped $p $s $n"
  stop_player
  # playing the MP3 with the window active; what keys are heard after; paused
  program_folder "$from" "$dir" $'last_song=0\r\nauto_play=1\r\n' "$music/tone.mp3" "$music/tone.flac"
  start_player "$dir"
  focus
  n="$(sink_inputs)"; read -r p s < <(measure "$player" "$server")
  echo "mp3_active $p $s $n"
  heard_delays
  xdotool key --window "$playerWindow" space
  sleep 1
  n="$(sink_inputs)"; read -r p s < <(measure "$player" "$server")
  echo "idle_paused $p $s $n"
  stop_player
  # playing the MP3, then the FLAC, with the window hidden: each after a short
  # first track, as the window was hidden while it played
  for format in mp3 flac; do
    program_folder "$from" "$dir" $'last_song=0\r\nauto_play=1\r\n' "$music/intro.mp3" "$music/tone.$format"
    start_player "$dir"
    hide
    sleep 3  # the end of the first track
    n="$(sink_inputs)"; read -r p s < <(measure "$player" "$server")
    echo "${format}_hidden $p $s $n"
    stop_player
  done
}

echo "references..." >&2
server_quiet="$(measure "$server")"
ff_mp3="$(ffmpeg_cost "$music/tone.mp3")"
ff_flac="$(ffmpeg_cost "$music/tone.flac")"
read -r pa_client pa_server < <(paplay_cost)

echo "player at $bin..." >&2
run_build "$bin" >"$work/figures"
if [ -n "$reference" ]; then
  echo "reference player at $reference..." >&2
  run_build "$reference" >"$work/reference"
fi

value() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$3"; }
echo
echo "CPU in % of one core over ${window} s; server = the private PulseAudio"
echo "  sound server, nothing playing:        $server_quiet"
echo "  ffmpeg -f null, per second of audio:  mp3 $ff_mp3, flac $ff_flac"
echo "  paplay of the WAV:                    client $pa_client, server $pa_server"
echo
printf '%-14s %8s %8s %7s %12s %12s' "state" "player" "server" "streams" "player/ref" "server/ref"
[ -n "$reference" ] && printf ' %9s %9s %7s %10s' "ref.plr" "ref.srv" "ref.st" "plr/ref.plr"
echo
for state in idle_empty idle_stopped idle_paused mp3_active mp3_hidden flac_hidden; do
  p="$(value "$state" 2 "$work/figures")"; s="$(value "$state" 3 "$work/figures")"; n="$(value "$state" 4 "$work/figures")"
  case "$state" in
    mp3_*) rp="$(ratio "$p" "$ff_mp3") x ffmpeg"; rs="$(ratio "$s" "$pa_server") x paplay" ;;
    flac_*) rp="$(ratio "$p" "$ff_flac") x ffmpeg"; rs="$(ratio "$s" "$pa_server") x paplay" ;;
    *) rp="-"; rs="$(ratio "$s" "$server_quiet") x quiet" ;;
  esac
  printf '%-14s %8s %8s %7s %12s %12s' "$state" "$p" "$s" "$n" "$rp" "$rs"
  if [ -n "$reference" ]; then
    rp="$(value "$state" 2 "$work/reference")"; rs="$(value "$state" 3 "$work/reference")"
    printf ' %9s %9s %7s %10s' "$rp" "$rs" "$(value "$state" 4 "$work/reference")" "$(ratio "$p" "$rp")"
  fi
  echo
done
echo "(streams: sink inputs on the server at the start of the window)"
echo
echo "Heard after a key, in ms (the server's output changing), player: $(grep '^heard' "$work/figures" | cut -d' ' -f2-)"
[ -n "$reference" ] && echo "                                       reference: $(grep '^heard' "$work/reference" | cut -d' ' -f2-)"

# --- memory per playlist entry: measured by a script of its own ----------------
# It takes the build folder (the one holding bin/); skipped while it is missing.
if [ -x "$root/bench/entry_memory.sh" ]; then
  echo
  "$root/bench/entry_memory.sh" "$(dirname "$bin")" || echo "memory per entry: not measured"
else
  echo
  echo "memory per entry: skipped (bench/entry_memory.sh missing)"
fi
