#!/usr/bin/env python3
"""Writes COUNT random map pictures into FOLDER, the same ones for the same SEED:

  random-maps.py SEED COUNT FOLDER

Each is a BMP of a random size around the 71 x 71 the conversion reads (smaller, larger, 1 x 1),
24-bit bottom-up, 24-bit top-down or 8-bit with a palette. Its pixels are mostly greys, which
the shipped grey-ramp gradient matches, with a few magenta border pixels along the top row and
the left column (they end the map's extent) and a few colours the gradient lacks (their cells
keep what was there).
"""

import os
import random
import struct
import sys

MAGENTA = (255, 0, 255)


def pixels(rng, width, height):
    """Rows top to bottom of (r, g, b)."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            roll = rng.random()
            if (x == 0 or y == 0) and roll < 0.04:
                row.append(MAGENTA)
            elif roll < 0.03:
                row.append((rng.randrange(256), rng.randrange(256), rng.randrange(256)))
            else:
                g = rng.randrange(256)
                row.append((g, g, g))
        rows.append(row)
    return rows


def bmp(width, height, bits, top_down, palette, data):
    header_size = 14 + 40 + 4 * len(palette)
    stored_height = -height if top_down else height
    info = struct.pack("<IiiHHIIiiII", 40, width, stored_height, 1, bits, 0, len(data), 2835, 2835,
                       len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return b"BM" + struct.pack("<IHHI", header_size + len(data), 0, 0, header_size) + info + table + data


def encode(rng, rows, width, height):
    """The rows as one of the three layouts, chosen at random."""
    layout = rng.randrange(3)
    order = rows if layout == 1 else list(reversed(rows))  # BMP rows are bottom-up unless top-down
    if layout == 2:
        palette = sorted({p for row in rows for p in row})
        if len(palette) <= 256:
            index = {p: i for i, p in enumerate(palette)}
            stride = (width + 3) & ~3
            data = b"".join(bytes(index[p] for p in row) + bytes(stride - width) for row in order)
            return bmp(width, height, 8, False, palette, data)
    stride = (3 * width + 3) & ~3
    data = b"".join(b"".join(bytes((b, g, r)) for r, g, b in row) + bytes(stride - 3 * width)
                    for row in order)
    return bmp(width, height, 24, layout == 1, [], data)


def main():
    seed, count, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        width = rng.choice([1, 7, 40, 70, 71, 72, 100])
        height = rng.choice([1, 9, 50, 70, 71, 72, 90])
        if rng.random() < 0.3:  # few enough colours for a palette
            shades = [(g, g, g) for g in rng.sample(range(256), 40)] + [MAGENTA]
            rows = [[rng.choice(shades) for _ in range(width)] for _ in range(height)]
        else:
            rows = pixels(rng, width, height)
        with open(os.path.join(folder, "random-%03d.bmp" % n), "wb") as out:
            out.write(encode(rng, rows, width, height))


if __name__ == "__main__":
    main()
