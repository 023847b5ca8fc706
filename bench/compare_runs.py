#!/usr/bin/env python3
"""Compares two folders of scripted runs (trace.jsonl and shots/*.png below them).

Traces must match line for line; shots must hold the same pixels and palette,
whatever the compression. Usage: compare_runs.py BEFORE AFTER
"""
import pathlib
import struct
import sys
import zlib


def shot_pixels(path):
    data = path.read_bytes()
    at, idat, plte, size = 8, b"", b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif kind == b"PLTE":
            plte = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    width, height = size
    rows = [raw[y * (width + 1):(y + 1) * (width + 1)] for y in range(height)]
    if any(row[0] != 0 for row in rows):
        raise ValueError(f"{path}: a row filter other than None")
    return size, plte, b"".join(row[1:] for row in rows)


def main(before, after):
    before, after = pathlib.Path(before), pathlib.Path(after)
    failures = traces = shots = 0
    for old in sorted(before.rglob("*")):
        new = after / old.relative_to(before)
        if old.name == "trace.jsonl" or old.suffix == ".png":
            if not new.exists():
                print(f"missing: {new}")
                failures += 1
                continue
        if old.name == "trace.jsonl":
            traces += 1
            if old.read_bytes() != new.read_bytes():
                print(f"trace differs: {new}")
                failures += 1
        elif old.suffix == ".png":
            shots += 1
            if shot_pixels(old) != shot_pixels(new):
                print(f"shot differs: {new}")
                failures += 1
    print(f"{traces} traces, {shots} shots compared: {failures} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
