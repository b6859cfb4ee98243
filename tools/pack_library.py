#!/usr/bin/env python3
"""Packs a library image for the installer's resources: its size as 4 bytes (little-endian),
then the image compressed in zlib format at the highest level.

Usage: pack_library.py <image> <packed output>"""
import struct
import sys
import zlib


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as source:
        image = source.read()
    with open(sys.argv[2], "wb") as packed:
        packed.write(struct.pack("<I", len(image)))
        packed.write(zlib.compress(image, 9))


if __name__ == "__main__":
    main()
