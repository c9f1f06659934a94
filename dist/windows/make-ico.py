#!/usr/bin/env python3
"""Packs PNG pictures into one Windows .ico file (PNG entries, as Windows Vista and later read
them): make-ico.py OUT.ico PICTURE.png..."""
import struct
import sys


def main(out, pictures):
    images = []
    for name in pictures:
        data = open(name, "rb").read()
        width, height = struct.unpack(">II", data[16:24])  # the PNG IHDR chunk
        images.append((width, height, data))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for width, height, data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as ico:
        ico.write(header + entries + b"".join(data for _, _, data in images))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
