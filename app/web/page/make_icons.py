#!/usr/bin/env python3
"""Draws the app icons (a ball over a platform on the game's night sky) as PNG files."""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            r, g, b = int(11 + 30 * v), int(24 + 50 * v), int(48 + 90 * v)
            if math.hypot(u - 0.5, v - 0.42) < 0.17:
                shade = 1.0 - 0.6 * math.hypot(u - 0.45, v - 0.36) / 0.17
                r, g, b = int(255 * shade), int(140 * shade + 40), int(60 * shade)
            elif 0.22 < u < 0.78 and 0.66 < v < 0.74:
                r, g, b = 90, 200, 230
            row += bytes((r, g, b, 255))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for size in (192, 512):
    (out / f"icon-{size}.png").write_bytes(png(size))
