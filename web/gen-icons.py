#!/usr/bin/env python3
"""Draws the page's icons as PNG, the seal of the window's icon (tools/make-icon.py) at the sizes
an installed web page asks for:

    gen-icons.py OUT_DIR     (icon-192.png and icon-512.png)
"""
import importlib.util
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (192, 512)


def seal():
    """The pixel function of tools/make-icon.py, which draws the window's icon."""
    path = os.path.join(HERE, "..", "tools", "make-icon.py")
    found = importlib.util.spec_from_file_location("make_icon", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.pixel


def png(size, pixel):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            b, g, r, a = pixel(x, y, size)
            rows += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    pixel = seal()
    for size in SIZES:
        with open(os.path.join(sys.argv[1], f"icon-{size}.png"), "wb") as f:
            f.write(png(size, pixel))


if __name__ == "__main__":
    main()
