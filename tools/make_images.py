#!/usr/bin/env python3
"""Draws the installer's PNG images from the shapes below, so that the tree holds no binaries.

usage: make_images.py <output folder>

Writes <id>.png for every image and images.rc with one line `<id> PNG "<id>.png"` each. The
shapes are measured by signed distance, which gives every edge one pixel of anti-aliasing; the
images are drawn at 1.5 times their usual screen size (the controls scale them down by 2/3 at
96 DPI), so thin strokes stay crisp. Every image also comes drawn at twice its size, as
<id + 1000>.png, large enough for a screen at 200 %: the program draws that one where it draws
the image wider than the image itself (ui/image_ids.h). The header banners are no images: the
program draws them at the size they are shown (src/ui/header_art.cpp).
"""
import math
import os
import struct
import sys
import zlib

# Palette (RGB). The green is the main button's 0x6FAB2A, the blue the link colour 0xCE6B07.
GREEN = (0x2A, 0xAB, 0x6F)
BLUE = (0x07, 0x6B, 0xCE)
FRAME_GREY = (0x9A, 0x9A, 0x9A)
TICK_DARK = (0x33, 0x33, 0x33)
LIGHT = (0xF4, 0xF4, 0xF4)
DISABLED_FRAME = (0xCC, 0xCC, 0xCC)
DISABLED_TICK = (0xB8, 0xB8, 0xB8)
WHITE = (0xFF, 0xFF, 0xFF)
CHEVRON_GREY = (0x6D, 0x6D, 0x6D)


class Canvas:
    """Straight-alpha RGBA floats, painted source-over."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0:
            return
        p = self.px[y * self.width + x]
        out_a = alpha + p[3] * (1.0 - alpha)
        for c in range(3):
            p[c] = (colour[c] * alpha + p[c] * p[3] * (1.0 - alpha)) / out_a
        p[3] = out_a

    def fill(self, distance, colour, box, opacity=1.0):
        """Paints where distance(x, y) < 0; box = (x0, y0, x1, y1) bounds the work."""
        x0, y0, x1, y1 = (max(0, int(box[0]) - 1), max(0, int(box[1]) - 1),
                          min(self.width, int(box[2]) + 2), min(self.height, int(box[3]) + 2))
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = distance(x + 0.5, y + 0.5)
                cover = 0.5 - d
                if cover > 0.0:
                    self.blend(x, y, colour, min(1.0, cover) * opacity)

    def png(self):
        pixels = [tuple(round(v) for v in (r, g, b)) + (round(a * 255),) for r, g, b, a in self.px]
        return encode_png(self.width, self.height, pixels)


# ---- PNG encoding --------------------------------------------------------------------------------
# The smallest of the lossless encodings that fit: RGB when the image is opaque, RGBA otherwise,
# and a palette (with transparency) when it has at most 256 colours; the rows filtered as PNG
# allows, by the usual smallest-sum rule or one filter for every row, whichever compresses best.
# The decoded pixels are the same in every case.
def encode_png(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    def image(colour_type, step, raw, extra=b""):
        stride = width * step
        rows = [raw[y * stride:(y + 1) * stride] for y in range(height)]
        # A palette's indices are not magnitudes: its rows stay unfiltered, as PNG advises.
        data = min((zlib.compress(stream, 9) for stream in filtered_streams(rows, step, colour_type != 3)), key=len)
        header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", data)
                + chunk(b"IEND", b""))

    candidates = []
    colours = sorted(set(pixels))
    if len(colours) <= 256:
        index = {colour: i for i, colour in enumerate(colours)}
        extra = chunk(b"PLTE", b"".join(bytes(c[:3]) for c in colours))
        alphas = bytes(c[3] for c in colours).rstrip(b"\xff")
        if alphas:
            extra += chunk(b"tRNS", alphas)
        candidates.append(image(3, 1, bytes(index[p] for p in pixels), extra))
    if all(p[3] == 255 for p in pixels):
        candidates.append(image(2, 3, b"".join(bytes(p[:3]) for p in pixels)))
    else:
        candidates.append(image(6, 4, b"".join(bytes(p) for p in pixels)))
    return min(candidates, key=len)


def filter_row(kind, row, above, step):
    out = bytearray(len(row))
    for i, value in enumerate(row):
        left = row[i - step] if i >= step else 0
        up = above[i]
        corner = above[i - step] if i >= step else 0
        if kind == 0:
            predicted = 0
        elif kind == 1:
            predicted = left
        elif kind == 2:
            predicted = up
        elif kind == 3:
            predicted = (left + up) // 2
        else:
            estimate = left + up - corner
            pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
            predicted = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
        out[i] = (value - predicted) & 0xFF
    return bytes(out)


def filtered_streams(rows, step, filters):
    kinds = range(5) if filters else (0,)
    per_kind = {kind: [] for kind in kinds}
    above = bytes(len(rows[0])) if rows else b""
    for row in rows:
        for kind in kinds:
            per_kind[kind].append(bytes((kind,)) + filter_row(kind, row, above, step))
        above = row
    streams = [b"".join(lines) for lines in per_kind.values()]
    if filters:
        def cost(line):
            return sum(v if v < 128 else 256 - v for v in line[1:])
        streams.append(b"".join(min((per_kind[kind][y] for kind in kinds), key=cost) for y in range(len(rows))))
    return streams


# Signed distances (negative inside).
def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def outline(shape, width):
    return lambda x, y: abs(shape(x, y) + width / 2) - width / 2


def polyline(points, width):
    """A stroke through the points with round joins and caps."""
    def d(x, y):
        best = float("inf")
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(wx - vx * t, wy - vy * t))
        return best - width / 2
    return d


def bounds(points, pad):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def scaled(points, s):
    return [(x * s, y * s) for x, y in points]


# ---- check boxes, 20 x 20 ------------------------------------------------------------------------
def check_box(frame, tick, s=1):
    c = Canvas(20 * s, 20 * s)
    box = (2 * s, 2 * s, 18 * s, 18 * s)
    c.fill(rounded_rect(*box, 3 * s), WHITE if frame != DISABLED_FRAME else LIGHT, box)
    c.fill(outline(rounded_rect(*box, 3 * s), 1.6 * s), frame, box)
    if tick:
        points = scaled([(5.6, 10.4), (8.6, 13.4), (14.4, 6.8)], s)
        c.fill(polyline(points, 2.2 * s), tick, bounds(points, 2 * s))
    return c


# ---- chevrons, 24 x 24 ---------------------------------------------------------------------------
def chevron(up, colour, s=1):
    c = Canvas(24 * s, 24 * s)
    points = [(7.0, 14.5), (12.0, 9.5), (17.0, 14.5)] if up else [(7.0, 9.5), (12.0, 14.5), (17.0, 9.5)]
    points = scaled(points, s)
    c.fill(polyline(points, 2.4 * s), colour, bounds(points, 2 * s))
    return c


# ---- success mark, 75 x 75 -----------------------------------------------------------------------
def success_mark(s=1):
    c = Canvas(75 * s, 75 * s)
    centre, size = 37.5 * s, 75 * s
    c.fill(circle(centre, centre, 35.5 * s), GREEN, (0, 0, size, size))
    c.fill(ring(centre, centre, 31.0 * s, 1.5 * s), WHITE, (0, 0, size, size), opacity=0.35)
    points = scaled([(22.0, 38.5), (32.5, 49.0), (53.5, 27.5)], s)
    c.fill(polyline(points, 6.0 * s), WHITE, bounds(points, 4 * s))
    return c


# Each image drawn at a scale s: 1, or LARGE[id] for its large variant.
IMAGES = {
    213: lambda s: check_box(BLUE, BLUE, s),
    214: lambda s: check_box(FRAME_GREY, TICK_DARK, s),
    215: lambda s: check_box(BLUE, None, s),
    216: lambda s: check_box(FRAME_GREY, None, s),
    368: lambda s: check_box(DISABLED_FRAME, DISABLED_TICK, s),
    235: lambda s: chevron(True, BLUE, s),
    236: lambda s: chevron(True, CHEVRON_GREY, s),
    237: lambda s: chevron(False, BLUE, s),
    238: lambda s: chevron(False, CHEVRON_GREY, s),
    360: success_mark,
}

# The scale of each large variant: twice the image's size. (The header banners are drawn by the
# program itself at the size they are shown: src/ui/header_art.cpp.)
LARGE = {image_id: 2 for image_id in IMAGES}
LARGE_OFFSET = 1000


def main(folder):
    os.makedirs(folder, exist_ok=True)
    lines = []
    for image_id, draw in sorted(IMAGES.items()):
        for variant_id, scale in ((image_id, 1), (image_id + LARGE_OFFSET, LARGE[image_id])):
            with open(os.path.join(folder, f"{variant_id}.png"), "wb") as f:
                f.write(draw(scale).png())
            lines.append(f'{variant_id} PNG "{variant_id}.png"\n')
    with open(os.path.join(folder, "images.rc"), "w") as f:
        f.write("// Generated by tools/make_images.py: the installer's PNG images.\n" + "".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
