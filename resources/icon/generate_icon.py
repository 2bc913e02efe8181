#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's icon, a countdown stopwatch, and writes the .ico and the PNG sizes.

Usage: generate_icon.py [OUTPUT_DIR]   (default: next to this file)

Only the standard library is used, and the output depends on nothing but this file, so
running it again reproduces the committed images byte for byte.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICO_SIZE = 64
SAMPLES = 4  # per axis, for anti-aliasing

BLACK = (0, 0, 0)
CYAN = (0, 255, 255)
LIGHT_CYAN = (128, 255, 255)
LIGHT_BLUE = (128, 128, 255)
RED = (255, 0, 0)

CENTRE = (0.5, 0.56)
BODY_RADIUS = 0.42
RING_INNER = 0.355
HAND_ANGLE = math.radians(-50)  # clockwise from twelve o'clock; the time left is shown in red


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def _tick_marks():
    marks = []
    for k in range(12):
        a = math.radians(30 * k)
        inner = 0.25 if k % 3 == 0 else 0.285
        outer = 0.325
        sx, sy = math.sin(a), -math.cos(a)
        marks.append((CENTRE[0] + inner * sx, CENTRE[1] + inner * sy,
                      CENTRE[0] + outer * sx, CENTRE[1] + outer * sy,
                      0.022 if k % 3 == 0 else 0.014))
    return marks


TICKS = _tick_marks()
HAND_END = (CENTRE[0] + 0.27 * math.sin(HAND_ANGLE), CENTRE[1] - 0.27 * math.cos(HAND_ANGLE))


def sample(x, y):
    """The colour at (x, y) in the unit square, or None where the icon is transparent."""
    cx, cy = CENTRE
    r = math.hypot(x - cx, y - cy)
    # Crown and its stem above the body.
    if 0.42 <= x <= 0.58 and 0.03 <= y <= 0.10:
        return LIGHT_BLUE
    if 0.47 <= x <= 0.53 and 0.10 <= y <= cy - BODY_RADIUS + 0.02:
        return CYAN
    # Side button, tilted at one o'clock and a half.
    if _segment_distance(x, y, cx + 0.27, cy - 0.27, cx + 0.36, cy - 0.36) <= 0.035:
        return CYAN
    if r > BODY_RADIUS:
        return None
    if r >= RING_INNER:
        return LIGHT_BLUE
    if r <= 0.045:
        return LIGHT_CYAN
    if _segment_distance(x, y, cx, cy, *HAND_END) <= 0.022:
        return RED
    for ax, ay, bx, by, half_width in TICKS:
        if _segment_distance(x, y, ax, ay, bx, by) <= half_width:
            return CYAN
    # The time left: the sector from twelve o'clock back to the hand, faintly red.
    angle = math.atan2(x - cx, cy - y)
    if HAND_ANGLE <= angle <= 0 and r <= 0.2:
        return (96, 0, 0)
    return BLACK


def render(size):
    """Rows of (r, g, b, a) pixels, each the average of SAMPLES x SAMPLES samples."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            rs = gs = bs = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c is not None:
                        rs += c[0]
                        gs += c[1]
                        bs += c[2]
                        covered += 1
            if covered:
                row.append((round(rs / covered), round(gs / covered), round(bs / covered),
                            round(255 * covered / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png_bytes(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bytes(rows):
    """One 24-bit image in BMP form: header, bottom-up BGR rows, then the AND mask."""
    size = len(rows)
    xor_stride = (size * 3 + 3) // 4 * 4
    and_stride = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray()
        bits = bytearray(and_stride)
        for x, (r, g, b, a) in enumerate(row):
            opaque = a >= 128
            line += bytes((b, g, r)) if opaque else b"\x00\x00\x00"
            if not opaque:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line + bytes(xor_stride - len(line))
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    for size in PNG_SIZES:
        rows = render(size)
        write(os.path.join(out, "hicolor", f"{size}x{size}", "apps", "sayacomanya.png"), png_bytes(rows))
        if size == ICO_SIZE:
            write(os.path.join(out, "sayacomanya.ico"), ico_bytes(rows))


if __name__ == "__main__":
    main()
