#!/usr/bin/env python3
"""Stress runs of the real player: killed while it saves, closed at random moments.

  stress_player.py kill  BIN_DIR WORK_DIR [--runs 200] [--seed N]
  stress_player.py close BIN_DIR WORK_DIR [--runs 100] [--seed N]   (needs an X display)

The player runs from a program folder in WORK_DIR (a copy of the executable
beside the engine module and the add-ons of BIN_DIR), so its settings file
and playlists are the run's own. After every run the settings file and each
playlist must parse, and files whose contents are known before and after a
save must hold one or the other, byte for byte. Prints a summary; the exit
status is 1 when any run broke a rule.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

BOM = b"\xef\xbb\xbf"
PROGRAM_FILES = {"lirra", "libbass.so", "liblirra_decoder.so", "plugins", "music", "playlists",
                 "lirra.ini", "stderr.log"}
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:",
                   b"WARNING: ThreadSanitizer", b"ERROR: ThreadSanitizer")


# ---- the program folder -------------------------------------------------

def make_program_folder(bin_dir, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "playlists"))
    shutil.copy2(os.path.join(bin_dir, "lirra"), os.path.join(folder, "lirra"))
    for name in ("libbass.so", "liblirra_decoder.so", "plugins"):
        os.symlink(os.path.join(os.path.abspath(bin_dir), name), os.path.join(folder, name))


def environment(display=None):
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "dummy"
    if display is None:
        env["QT_QPA_PLATFORM"] = "offscreen"
    else:
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DISPLAY"] = display
    return env


def start(folder, env):
    err = open(os.path.join(folder, "stderr.log"), "wb")
    return subprocess.Popen([os.path.join(folder, "lirra")], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=err)


def wav_bytes(seconds, rate=8000):
    frames = int(seconds * rate)
    data = bytes(frames * 2)
    header = b"RIFF" + (36 + len(data)).to_bytes(4, "little") + b"WAVEfmt " + \
        (16).to_bytes(4, "little") + (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + \
        rate.to_bytes(4, "little") + (rate * 2).to_bytes(4, "little") + (2).to_bytes(2, "little") + \
        (16).to_bytes(2, "little") + b"data" + len(data).to_bytes(4, "little")
    return header + data


# ---- the checker ----------------------------------------------------------

def decode_ini(data):
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le")
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be")
    if data.startswith(BOM):
        return data[3:].decode("utf-8")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


def check_ini(path):
    """None when the settings file is whole: a [main] section naming the playlist."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        lines = decode_ini(data).replace("\r\n", "\n").split("\n")
    except UnicodeDecodeError as e:
        return f"lirra.ini does not decode: {e}"
    if not any(line.strip().lower() == "[main]" for line in lines):
        return "lirra.ini has no [main] section"
    if not any(line.strip().lower().startswith("m3u=") for line in lines):
        return "lirra.ini names no playlist"
    return None


def check_playlist(path):
    """None when the playlist file is whole: the header's count of entries, every line ended."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(BOM + b"#EXTM3U"):
        return f"{os.path.basename(path)}: no header"
    if not data.endswith(b"\r\n"):
        return f"{os.path.basename(path)}: cut inside a line"
    try:
        lines = data[3:].decode("utf-8").split("\r\n")[:-1]
    except UnicodeDecodeError as e:
        return f"{os.path.basename(path)}: not UTF-8: {e}"
    words = lines[0].split()
    entries = [line for line in lines[1:] if line and not line.startswith("#")]
    if len(words) >= 2 and words[1].isdigit() and int(words[1]) != len(entries):
        return f"{os.path.basename(path)}: header says {words[1]} entries, file holds {len(entries)}"
    return None


def leftovers(folder):
    names = []
    for sub in ("", "playlists"):
        for name in os.listdir(os.path.join(folder, sub) if sub else folder):
            full = os.path.join(folder, sub, name)
            if sub == "" and name in PROGRAM_FILES:
                continue
            if sub == "playlists" and (name.lower().endswith(".m3u8") or name.lower().endswith(".m3u")):
                continue
            names.append(os.path.join(sub, name) if sub else name)
    return names


def sanitizer_report(folder):
    with open(os.path.join(folder, "stderr.log"), "rb") as f:
        log = f.read()
    return next((m.decode() for m in SANITIZER_MARKS if m in log), None)


# ---- killed during a save ------------------------------------------------------

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_idle(p, began):
    """Seconds from `began` until the process has used no processor time for half a second."""
    last, still_since = -1, time.monotonic()
    while time.monotonic() - began < 120 and p.poll() is None:
        ticks = cpu_ticks(p.pid)
        if ticks != last:
            last, still_since = ticks, time.monotonic()
        elif time.monotonic() - still_since >= 0.5:
            return still_since - began
        time.sleep(0.05)
    sys.exit("the player did not finish starting")

def kill_runs(args):
    rng = random.Random(args.seed)
    folder = os.path.abspath(os.path.join(args.work_dir, "program"))
    make_program_folder(args.bin_dir, folder)
    env = environment()
    # 100,000 entries in 100 folders; the files are empty, as only their
    # existence is asked at load.
    entries = []
    for d in range(100):
        sub = os.path.join(folder, "music", f"Album {d:03d}")
        os.makedirs(sub)
        for t in range(1000):
            path = os.path.join(sub, f"{t:04d} Track.mp3")
            open(path, "wb").close()
            entries.append(path)
    # The last line repeats the first: the load drops it, and the close saves
    # the list, so every close writes the 100,000 entries (and the settings).
    lines = ["#EXTM3U 100001"]
    for i, path in enumerate(entries):
        lines += [f"#EXTINF:{60 + i % 600},Artist {i % 97} - Title {i}", path]
    lines += ["#EXTINF:60,Artist 0 - Title 0", entries[0]]
    old_playlist = BOM + ("\r\n".join(lines) + "\r\n").encode()
    old_ini = b"[main]\r\nm3u=Big.m3u8\r\nauto_play=0\r\nlast_song=5\r\npage=1\r\n"
    playlist = os.path.join(folder, "playlists", "Big.m3u8")
    ini = os.path.join(folder, "lirra.ini")

    def restore():
        with open(playlist, "wb") as f:
            f.write(old_playlist)
        with open(ini, "wb") as f:
            f.write(old_ini)

    def read(path):
        with open(path, "rb") as f:
            return f.read()

    # A run to the end gives the new contents and the times: until the start
    # is done (the process stops using the processor) and of the close.
    restore()
    began = time.monotonic()
    p = start(folder, env)
    ready_at = wait_until_idle(p, began)
    closing = time.monotonic()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=60)
    close_took = time.monotonic() - closing
    new_playlist, new_ini = read(playlist), read(ini)
    if new_ini == old_ini or new_playlist == old_playlist or p.returncode != 0:
        sys.exit(f"the reference close did not write the settings and the playlist (exit {p.returncode})")
    print(f"reference: start done after {ready_at:.2f} s, the close (settings and 100,000 entries) "
          f"took {close_took:.2f} s")

    failures = []
    outcome = {"playlist old": 0, "playlist new": 0, "settings old": 0, "settings new": 0}
    leftover_seen = []
    for run in range(args.runs):
        restore()
        p = start(folder, env)
        began = time.monotonic()
        # Asked to close about when the start is done, then killed at a random
        # moment of the close's saves (or before it began, or after it ended).
        time.sleep(rng.uniform(0.8, 1.2) * ready_at)
        p.send_signal(signal.SIGTERM)
        time.sleep(rng.uniform(0, 1.2 * close_took))
        p.send_signal(signal.SIGKILL)
        p.wait()
        took = time.monotonic() - began
        now_playlist, now_ini = read(playlist), read(ini)
        problems = []
        if now_playlist == old_playlist:
            outcome["playlist old"] += 1
        elif now_playlist == new_playlist:
            outcome["playlist new"] += 1
        else:
            problems.append(check_playlist(playlist) or "playlist neither old nor new")
        if now_ini == old_ini:
            outcome["settings old"] += 1
        elif now_ini == new_ini:
            outcome["settings new"] += 1
        else:
            problems.append(check_ini(ini) or "settings neither old nor new")
        left = leftovers(folder)
        leftover_seen += left
        if problems:
            failures.append((run, took, problems))
        print(f"run {run}: killed after {took:.2f} s: " + ("; ".join(problems) if problems else
              f"whole ({sum(outcome.values()) // 2} so far)"), flush=True)
    # The next start removes what the kills left.
    restore()
    p = start(folder, env)
    wait_until_idle(p, time.monotonic())
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=60)
    remaining = leftovers(folder)
    print(f"kills: {args.runs}, whole afterwards: {args.runs - len(failures)}; " +
          ", ".join(f"{k}: {v}" for k, v in outcome.items()))
    print(f"temporary files left by kills: {len(leftover_seen)}, left after the next start: {len(remaining)}"
          + (f" ({', '.join(remaining)})" if remaining else ""))
    return 1 if failures or remaining else 0


# ---- closed at the worst moment ------------------------------------------------

class Display:
    """The player's window on the X display: found by its process, closed as a window manager does."""

    def __init__(self, name):
        from Xlib import X, display, protocol  # Debian's python3-xlib
        self.X, self.protocol = X, protocol
        self.d = display.Display(name)
        self.root = self.d.screen().root
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.delete = self.d.intern_atom("WM_DELETE_WINDOW")

    def window_of(self, pid):
        def walk(w):
            try:
                prop = w.get_full_property(self.pid_atom, self.X.AnyPropertyType)
                attrs = w.get_attributes()
            except Exception:
                return None
            if prop and prop.value and prop.value[0] == pid and attrs.map_state == self.X.IsViewable:
                return w
            try:
                children = w.query_tree().children
            except Exception:
                return None
            for c in children:
                found = walk(c)
                if found:
                    return found
            return None
        return walk(self.root)

    def close(self, window):
        event = self.protocol.event.ClientMessage(window=window, client_type=self.protocols,
                                                  data=(32, [self.delete, self.X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.d.flush()


def xdotool(display, *args):
    subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def close_runs(args):
    rng = random.Random(args.seed)
    display_name = os.environ.get("DISPLAY")
    if not display_name:
        sys.exit("no X display: run under xvfb-run")
    xd = Display(display_name)
    folder = os.path.abspath(os.path.join(args.work_dir, "program"))
    make_program_folder(args.bin_dir, folder)
    env = environment(display_name)
    # A large tree: 3,000 small WAV files in 300 folders three levels deep.
    tree = os.path.join(folder, "music", "tree")
    wav = wav_bytes(0.05)
    for a in range(10):
        for b in range(30):
            sub = os.path.join(tree, f"Artist {a:02d}", f"Album {b:02d}")
            os.makedirs(sub)
            for t in range(10):
                with open(os.path.join(sub, f"{t:02d} Song.wav"), "wb") as f:
                    f.write(wav)
    songs = os.path.join(folder, "music", "songs")
    os.makedirs(songs)
    song_paths = []
    for t in range(20):
        path = os.path.join(songs, f"{t:02d} Long.wav")
        with open(path, "wb") as f:
            f.write(wav_bytes(30.0))
        song_paths.append(path)
    playing_list = BOM + ("\r\n".join([f"#EXTM3U {len(song_paths)}"] + song_paths) + "\r\n").encode()
    playlists = os.path.join(folder, "playlists")
    ini = os.path.join(folder, "lirra.ini")

    def prepare(kind):
        shutil.rmtree(playlists)
        os.makedirs(playlists)
        with open(os.path.join(playlists, "Songs.m3u8"), "wb") as f:
            f.write(playing_list)
        settings = ["[main]", "m3u=Songs.m3u8", "pos_x=0", "pos_y=0", "pos_w=360", "pos_h=560",
                    f"open_dir={tree}/", "last_song=0", "page=1"]
        # Playback: the list resumes playing at start. A scan: "By directory"
        # writes a playlist per folder while it walks.
        settings += ["auto_play=1"] if kind == "playback" else ["auto_play=0", "by_directory=1"]
        with open(ini, "wb") as f:
            f.write(("\r\n".join(settings) + "\r\n").encode())

    def start_scan(window):
        # The menu button opens the options; their "Scan" row opens the folder
        # page on open_dir; SCAN scans it. Positions in the 360 x 560 window,
        # which the settings place at 0,0 (Xvfb has no window manager).
        for x, y in ((336, 23), (180, 148), (253, 536)):
            xdotool(display_name, "mousemove", str(x), str(y), "click", "1")
            time.sleep(0.4)

    kinds = ["scan", "playback"]
    results = {k: {"runs": 0, "ok": 0, "slowest": 0.0, "by signal": 0, "by window": 0} for k in kinds}
    failures = []
    scans_seen = 0
    for run in range(args.runs):
        kind = kinds[run % 2]
        prepare(kind)
        p = start(folder, env)
        began = time.monotonic()
        window = None
        while window is None and time.monotonic() - began < 30 and p.poll() is None:
            window = xd.window_of(p.pid)
            if window is None:
                time.sleep(0.05)
        if window is None:
            failures.append((run, kind, "no window"))
            p.kill()
            p.wait()
            continue
        if kind == "scan":
            start_scan(window)
        time.sleep(rng.uniform(0.0, 2.0))
        if kind == "scan":
            written = [n for n in os.listdir(playlists) if n != "Songs.m3u8"]
            scans_seen += 1 if written else 0
        by_window = rng.random() < 0.5
        closing = time.monotonic()
        if by_window:
            xd.close(window)
        else:
            p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        took = time.monotonic() - closing
        r = results[kind]
        r["runs"] += 1
        r["slowest"] = max(r["slowest"], took)
        r["by window" if by_window else "by signal"] += 1
        problems = []
        if took > 2.0:
            problems.append(f"the close took {took:.2f} s")
        if p.returncode != 0:
            problems.append(f"exit status {p.returncode}")
        if any(n.startswith("core") for n in os.listdir(folder)):
            problems.append("core file")
        report = sanitizer_report(folder)
        if report:
            problems.append(f"sanitizer: {report}")
        problem = check_ini(ini)
        if problem:
            problems.append(problem)
        for name in os.listdir(playlists):
            if name.lower().endswith((".m3u8", ".m3u")):
                problem = check_playlist(os.path.join(playlists, name))
                if problem:
                    problems.append(problem)
        if problems:
            failures.append((run, kind, "; ".join(problems)))
            print(f"run {run} ({kind}, {'window' if by_window else 'SIGTERM'}): {'; '.join(problems)}")
        else:
            r["ok"] += 1
    for kind, r in results.items():
        print(f"{kind}: {r['ok']}/{r['runs']} closes clean (by SIGTERM {r['by signal']}, "
              f"by window close {r['by window']}), slowest close {r['slowest']:.2f} s")
    print(f"scan runs that had written folder playlists when closed: {scans_seen}")
    print("downloads: not run here (the downloads' tests close during each kind of download)")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["kill", "close"])
    parser.add_argument("bin_dir")
    parser.add_argument("work_dir")
    parser.add_argument("--runs", type=int)
    parser.add_argument("--seed", type=int, default=18)
    args = parser.parse_args()
    if args.runs is None:
        args.runs = 200 if args.mode == "kill" else 100
    os.makedirs(args.work_dir, exist_ok=True)
    return kill_runs(args) if args.mode == "kill" else close_runs(args)


if __name__ == "__main__":
    sys.exit(main())
