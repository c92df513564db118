#!/usr/bin/env python3
"""Makes a corpus of damaged audio files for the engine's robustness test.

Clean half-second files are made in every format the player opens (the
engine's own and those its add-ons declare): with ffmpeg where it has an
encoder, written here byte by byte for DSF and DSDIFF, and for the formats
without an encoder (Monkey's Audio, TAK, Musepack) a header-shaped start
followed by noise. Each is then damaged several ways: cut at a random point,
bits flipped in the header and in the middle, blocks zero-filled or
overwritten, given another format's extension, and some of these at once.
The same seed makes the same files.

Usage: make-damaged-audio.py OUT_DIR [--seed N]
Prints the number of damaged files written.
"""
import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

SECONDS = 0.5

# (name, extension, ffmpeg arguments after the input)
ENCODED = [
    ("pcm", "wav", ["-c:a", "pcm_s16le"]),
    ("adpcm", "wav", ["-c:a", "adpcm_ima_wav"]),
    ("mp3", "mp3", ["-c:a", "libmp3lame", "-b:a", "96k"]),
    ("mp2", "mp2", ["-c:a", "mp2", "-b:a", "128k"]),
    ("vorbis", "ogg", ["-c:a", "libvorbis"]),
    ("flac", "flac", ["-c:a", "flac"]),
    ("opus", "opus", ["-c:a", "libopus", "-b:a", "64k"]),
    ("aac", "m4a", ["-c:a", "aac", "-b:a", "96k"]),
    ("alac", "m4a", ["-c:a", "alac"]),
    ("adts", "aac", ["-c:a", "aac", "-b:a", "96k", "-f", "adts"]),
    ("mp4", "mp4", ["-c:a", "aac", "-b:a", "64k"]),
    ("wavpack", "wv", ["-c:a", "wavpack"]),
    ("wma", "wma", ["-c:a", "wmav2", "-b:a", "64k"]),
    ("aiff", "aif", ["-c:a", "pcm_s16be"]),
]

EXTENSIONS = ["wav", "mp3", "ogg", "flac", "opus", "m4a", "aac", "mp4", "wv", "ape", "wma",
              "tak", "mpc", "mpp", "mp+", "dsf", "dff", "aif", "mp2"]


def dsd_bits(rate, seconds, channels):
    """One-bit audio of a 1 kHz square-ish tone, a byte per 8 samples per channel."""
    frames = int(rate * seconds) // 8
    period = rate // 1000 // 8 or 1
    return [bytes(0x69 if (i // period) % 2 else 0x96 for i in range(frames)) for _ in range(channels)]


def make_dsf(path):
    rate, channels, block = 2822400, 2, 4096
    data = dsd_bits(rate, SECONDS, channels)
    per_channel = len(data[0])
    blocks = (per_channel + block - 1) // block
    body = bytearray()
    for b in range(blocks):
        for ch in range(channels):
            chunk = data[ch][b * block:(b + 1) * block]
            body += chunk + bytes(block - len(chunk))
    fmt = struct.pack("<4sQIIIIIIQII", b"fmt ", 52, 1, 0, 2, channels, rate, 1,
                      per_channel * 8, block, 0)
    data_chunk = struct.pack("<4sQ", b"data", 12 + len(body)) + body
    total = 28 + len(fmt) + len(data_chunk)
    head = struct.pack("<4sQQQ", b"DSD ", 28, total, 0)
    with open(path, "wb") as f:
        f.write(head + fmt + data_chunk)


def make_dff(path):
    rate, channels = 2822400, 2
    data = dsd_bits(rate, SECONDS, channels)
    interleaved = bytes(b for pair in zip(*data) for b in pair)

    def chunk(cid, payload):
        pad = b"\0" if len(payload) % 2 else b""
        return struct.pack(">4sQ", cid, len(payload)) + payload + pad

    prop = b"SND " + chunk(b"FS  ", struct.pack(">I", rate)) + \
        chunk(b"CHNL", struct.pack(">H", channels) + b"SLFTSRGT") + \
        chunk(b"CMPR", b"DSD " + b"\x0enot compressed\0")
    form = b"DSD " + chunk(b"FVER", struct.pack(">I", 0x01050000)) + chunk(b"PROP", prop) + \
        chunk(b"DSD ", interleaved)
    with open(path, "wb") as f:
        f.write(struct.pack(">4sQ", b"FRM8", len(form)) + form)


def make_header_shaped(path, magic, rng, size=48 * 1024):
    """A file that starts as the format does and goes on as noise."""
    with open(path, "wb") as f:
        f.write(magic + bytes(rng.getrandbits(8) for _ in range(size - len(magic))))


def clean_files(folder, rng):
    wav = os.path.join(folder, "source.wav")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"sine=frequency=440:duration={SECONDS}:sample_rate=44100", "-ac", "2",
                    "-c:a", "pcm_s16le", wav], check=True)
    made = []
    for name, ext, args in ENCODED:
        out = os.path.join(folder, f"clean-{name}.{ext}")
        # Formats this ffmpeg cannot write are left out rather than failing the corpus.
        if subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", wav] + args + [out]).returncode == 0:
            made.append((name, ext, out))
    for name, ext, maker in (("dsf", "dsf", make_dsf), ("dff", "dff", make_dff)):
        out = os.path.join(folder, f"clean-{name}.{ext}")
        maker(out)
        made.append((name, ext, out))
    # Monkey's Audio 3.98+, TAK and Musepack 7/8 start with these signatures.
    for name, ext, magic in (("ape", "ape", b"MAC \x96\x0f\x00\x00"), ("tak", "tak", b"tBaK\x00\x00\x00"),
                             ("mpc8", "mpc", b"MPCKSH"), ("mpc7", "mp+", b"MP+\x17")):
        out = os.path.join(folder, f"clean-{name}.{ext}")
        make_header_shaped(out, magic, rng)
        made.append((name, ext, out))
    return made


def flip_bits(data, start, end, count, rng):
    if end <= start:
        return
    for _ in range(count):
        at = rng.randrange(start, end)
        data[at] ^= 1 << rng.randrange(8)


def damage(content, kind, rng):
    data = bytearray(content)
    size = len(data)
    if kind == "cut":
        return data[:rng.randrange(0, size)]
    if kind == "cut-header":
        return data[:rng.randrange(0, min(size, 600))]
    if kind == "flip-header":
        flip_bits(data, 0, min(size, 512), rng.randint(1, 8), rng)
    elif kind == "flip-middle":
        flip_bits(data, size // 4, 3 * size // 4, rng.randint(1, 64), rng)
    elif kind == "flip-everywhere":
        flip_bits(data, 0, size, rng.randint(size // 2000 + 1, size // 200 + 2), rng)
    elif kind == "zero-start":
        length = rng.randint(16, 4096)
        data[0:length] = bytes(min(length, size))
    elif kind == "zero-block":
        length = rng.randint(64, 16384)
        at = rng.randrange(0, size)
        data[at:at + length] = bytes(len(data[at:at + length]))
    elif kind == "noise-block":
        length = rng.randint(64, 16384)
        at = rng.randrange(0, size)
        data[at:at + length] = bytes(rng.getrandbits(8) for _ in data[at:at + length])
    elif kind == "cut-and-flip":
        data = data[:rng.randrange(size // 8 + 1, size)]
        flip_bits(data, 0, len(data), rng.randint(1, 32), rng)
    elif kind == "duplicated-header":
        head = data[:min(size, 4096)]
        at = rng.randrange(0, size)
        data[at:at] = head
    return data


KINDS = ["cut", "cut", "cut-header", "flip-header", "flip-header", "flip-middle", "flip-middle",
         "flip-everywhere", "zero-start", "zero-block", "noise-block", "cut-and-flip",
         "duplicated-header", "wrong-extension"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--seed", type=int, default=20261213)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out_dir, exist_ok=True)
    written = 0
    with tempfile.TemporaryDirectory() as work:
        for name, ext, path in clean_files(work, rng):
            with open(path, "rb") as f:
                content = f.read()
            for number, kind in enumerate(KINDS):
                out_ext = ext
                if kind == "wrong-extension":
                    out_ext = rng.choice([e for e in EXTENSIONS if e != ext])
                    data = damage(content, "flip-middle", rng) if rng.random() < 0.5 else bytearray(content)
                else:
                    data = damage(content, kind, rng)
                out = os.path.join(args.out_dir, f"{name}-{number:02d}-{kind}.{out_ext}")
                with open(out, "wb") as f:
                    f.write(data)
                written += 1
    print(written)
    return 0


if __name__ == "__main__":
    sys.exit(main())
