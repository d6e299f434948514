#!/usr/bin/env python3
"""Compares pictures that scenarios saved with `shot`, pixel by pixel.

    tests/driver/compare_pictures.py BEFORE AFTER        two files
    tests/driver/compare_pictures.py BEFORE_DIR AFTER_DIR  every PNG of the first folder

For each pair it prints "same" or the number of pixels that differ with the rectangle that holds
them, and exits 1 when any pair differs or a picture is missing. It reads the 8-bit,
non-interlaced RGB and RGBA files that the game writes, and no other kind.
"""
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, chunks, header = 8, [], None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + best) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def compare(before, after):
    w1, h1, c1, rows1 = read_png(before)
    w2, h2, c2, rows2 = read_png(after)
    if (w1, h1) != (w2, h2):
        return f"sizes differ: {w1}x{h1} and {w2}x{h2}"
    count, box = 0, None
    for y in range(h1):
        if rows1[y] == rows2[y] and c1 == c2:
            continue
        for x in range(w1):
            p1 = rows1[y][x * c1:x * c1 + 3]
            p2 = rows2[y][x * c2:x * c2 + 3]
            if p1 != p2:
                count += 1
                box = (x, y, x, y) if box is None else (
                    min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    if count == 0:
        return None
    return f"{count} pixels differ, within x {box[0]}..{box[2]}, y {box[1]}..{box[3]}"


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    before, after = argv[1], argv[2]
    if os.path.isdir(before):
        names = sorted(n for n in os.listdir(before) if n.endswith(".png"))
        pairs = [(os.path.join(before, n), os.path.join(after, n)) for n in names]
    else:
        pairs = [(before, after)]
    failed = False
    for first, second in pairs:
        if not os.path.exists(second):
            print(f"{second}: missing")
            failed = True
            continue
        difference = compare(first, second)
        print(f"{os.path.basename(first)}: {difference or 'same'}")
        failed = failed or difference is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
