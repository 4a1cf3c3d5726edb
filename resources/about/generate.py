#!/usr/bin/env python3
"""Draws the About box's pictures from their SVG sources: CURSEUR1.svg and QUESTION.svg become the
PNG files the program loads. The sources are pixel art made of whole-pixel rectangles, so they are
drawn here exactly (no smoothing), and the same files come out on every machine.

Run it after changing a source: python3 resources/about/generate.py
"""

import pathlib
import struct
import xml.etree.ElementTree as ElementTree
import zlib

FOLDER = pathlib.Path(__file__).resolve().parent
SOURCES = ["CURSEUR1.svg", "QUESTION.svg"]
SVG = "{http://www.w3.org/2000/svg}"


def parse_colour(text, source):
    if not (text.startswith("#") and len(text) == 7):
        raise ValueError(f"{source}: fill must be #rrggbb, not {text!r}")
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


def draw(source):
    root = ElementTree.parse(source).getroot()
    width, height = int(root.get("width")), int(root.get("height"))
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def visit(element, inherited_fill):
        fill = element.get("fill", inherited_fill)
        if element.tag == SVG + "rect":
            x, y = int(element.get("x")), int(element.get("y"))
            w, h = int(element.get("width")), int(element.get("height"))
            if x < 0 or y < 0 or x + w > width or y + h > height:
                raise ValueError(f"{source}: rectangle {x},{y} {w}x{h} leaves the picture")
            colour = parse_colour(fill, source)
            for row in range(y, y + h):
                pixels[row][x:x + w] = [colour] * w
        elif element.tag not in (SVG + "svg", SVG + "g"):
            raise ValueError(f"{source}: only rect and g elements are drawn, not {element.tag}")
        for child in element:
            visit(child, fill)

    visit(root, None)
    return width, height, pixels


def png_bytes(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    for name in SOURCES:
        source = FOLDER / name
        target = source.with_suffix(".png")
        target.write_bytes(png_bytes(*draw(source)))
        print(f"{source.name} -> {target.name}")


if __name__ == "__main__":
    main()
