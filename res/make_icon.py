#!/usr/bin/env python3
"""Writes the installer's icon (32x32 and 16x16, 32-bit) so that no binary is kept in the tree."""
import struct
import sys

GREEN = (0x2A, 0xAB, 0x6F, 0xFF)  # BGRA of the main button colour 0x6FAB2A
WHITE = (0xFF, 0xFF, 0xFF, 0xFF)


def image(size):
    rows = []
    for y in range(size):  # bottom-up rows
        row = bytearray()
        for x in range(size):
            # A rounded green square with a white downward arrow.
            cx, cy = x - size / 2 + 0.5, (size - 1 - y) - size / 2 + 0.5
            inside = abs(cx) < size * 0.46 and abs(cy) < size * 0.46
            shaft = abs(cx) < size * 0.08 and -size * 0.30 < cy < size * 0.10
            head = cy >= size * 0.05 and cy < size * 0.30 and abs(cx) < (size * 0.30 - cy)
            colour = WHITE if (shaft or head) else GREEN if inside else (0, 0, 0, 0)
            row += bytes(colour)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def main(path):
    sizes = [32, 16]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
