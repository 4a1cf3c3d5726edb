#!/usr/bin/env python3
"""Draws the busy cursor CURSOR1.ani: a Windows animated cursor (RIFF form "ACON") of 15 frames,
a ring of dots that turns a full circle, each frame a 32 x 32 cursor with its hot spot in the
middle. Run it after changing the drawing; the .ani it writes is committed."""

import math
import os
import struct

SIZE = 32
FRAMES = 15
JIFFIES_PER_FRAME = 4  # sixtieths of a second: one turn in a second
DOTS = 8
RING_RADIUS = 10.0
DOT_RADIUS = 3.0
SUPERSAMPLING = 4
DOT_COLOUR = (0x2F, 0x5E, 0xA8)
OUTLINE_COLOUR = (0xFF, 0xFF, 0xFF)


def coverage(x, y, centres, radius):
    """The share of pixel (x, y) that some disc of `radius` around one of `centres` covers."""
    inside = 0
    for sub_y in range(SUPERSAMPLING):
        for sub_x in range(SUPERSAMPLING):
            px = x + (sub_x + 0.5) / SUPERSAMPLING
            py = y + (sub_y + 0.5) / SUPERSAMPLING
            if any((px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2 for cx, cy in centres):
                inside += 1
    return inside / SUPERSAMPLING ** 2


def frame_pixels(frame):
    """Rows of (b, g, r, a) from top to bottom. The leading dot is opaque; those behind it fade."""
    turn = 2 * math.pi * frame / FRAMES
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            pixel = (0, 0, 0, 0)
            for dot in range(DOTS):
                angle = turn - 2 * math.pi * dot / DOTS
                centre = (SIZE / 2 + RING_RADIUS * math.cos(angle),
                          SIZE / 2 + RING_RADIUS * math.sin(angle))
                outline = coverage(x, y, [centre], DOT_RADIUS + 1.0)
                if outline == 0:
                    continue
                body = coverage(x, y, [centre], DOT_RADIUS)
                strength = 1.0 - dot / DOTS * 0.85
                colour = [round(o + (d - o) * body) for o, d in zip(OUTLINE_COLOUR, DOT_COLOUR)]
                alpha = round(255 * max(outline * strength, body * strength))
                if alpha > pixel[3]:
                    pixel = (colour[2], colour[1], colour[0], alpha)
            row.append(pixel)
        rows.append(row)
    return rows


def cursor_file(rows, hot_x, hot_y):
    """A .cur file holding one 32-bit image with its transparency mask."""
    colour = b"".join(struct.pack("4B", *pixel) for row in reversed(rows) for pixel in row)
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    image = header + colour + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def chunk(identifier, data):
    padding = b"\0" if len(data) % 2 else b""
    return identifier + struct.pack("<I", len(data)) + data + padding


def main():
    frames = [cursor_file(frame_pixels(frame), SIZE // 2, SIZE // 2) for frame in range(FRAMES)]
    header = struct.pack("<9I", 36, FRAMES, FRAMES, 0, 0, 0, 0, JIFFIES_PER_FRAME, 0x1)
    rates = struct.pack(f"<{FRAMES}I", *([JIFFIES_PER_FRAME] * FRAMES))
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", b"Vignetrix busy\0"))
    icons = chunk(b"LIST", b"fram" + b"".join(chunk(b"icon", frame) for frame in frames))
    body = b"ACON" + info + chunk(b"anih", header) + chunk(b"rate", rates) + icons
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "CURSOR1.ani")
    with open(path, "wb") as output:
        output.write(b"RIFF" + struct.pack("<I", len(body)) + body)


if __name__ == "__main__":
    main()
