#!/usr/bin/env python3
"""Draws the installer's PNG images from the shapes below, so that the tree holds no binaries.

usage: make_images.py <output folder>

Writes <id>.png for every image and images.rc with one line `<id> PNG "<id>.png"` each. The
shapes are measured by signed distance, which gives every edge one pixel of anti-aliasing; the
images are drawn at 1.5 times their usual screen size (the controls scale them down by 2/3 at
96 DPI), so thin strokes stay crisp.
"""
import math
import os
import struct
import sys
import zlib

# Palette (RGB). The green is the main button's 0x6FAB2A, the blue the link colour 0xCE6B07.
GREEN = (0x2A, 0xAB, 0x6F)
GREEN_DARK = (0x1E, 0x8A, 0x5A)
TEAL = (0x16, 0x7F, 0x9E)
BLUE = (0x07, 0x6B, 0xCE)
SLATE = (0x4A, 0x5B, 0x6E)
SLATE_DARK = (0x2E, 0x3A, 0x48)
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

    def gradient(self, start, end, angle_degrees):
        """Fills the whole canvas with a linear gradient along the angle."""
        ax, ay = math.cos(math.radians(angle_degrees)), math.sin(math.radians(angle_degrees))
        span = abs(ax) * self.width + abs(ay) * self.height
        base = min(0.0, ax * self.width) + min(0.0, ay * self.height)
        for y in range(self.height):
            for x in range(self.width):
                t = ((x * ax + y * ay) - base) / span
                colour = tuple(start[c] + (end[c] - start[c]) * t for c in range(3))
                self.px[y * self.width + x] = [colour[0], colour[1], colour[2], 1.0]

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


# ---- check boxes, 20 x 20 ------------------------------------------------------------------------
def check_box(frame, tick):
    c = Canvas(20, 20)
    box = (2, 2, 18, 18)
    c.fill(rounded_rect(*box, 3), WHITE if frame != DISABLED_FRAME else LIGHT, box)
    c.fill(outline(rounded_rect(*box, 3), 1.6), frame, box)
    if tick:
        points = [(5.6, 10.4), (8.6, 13.4), (14.4, 6.8)]
        c.fill(polyline(points, 2.2), tick, bounds(points, 2))
    return c


# ---- chevrons, 24 x 24 ---------------------------------------------------------------------------
def chevron(up, colour):
    c = Canvas(24, 24)
    points = [(7.0, 14.5), (12.0, 9.5), (17.0, 14.5)] if up else [(7.0, 9.5), (12.0, 14.5), (17.0, 9.5)]
    c.fill(polyline(points, 2.4), colour, bounds(points, 2))
    return c


# ---- success mark, 75 x 75 -----------------------------------------------------------------------
def success_mark():
    c = Canvas(75, 75)
    c.fill(circle(37.5, 37.5, 35.5), GREEN, (0, 0, 75, 75))
    c.fill(ring(37.5, 37.5, 31.0, 1.5), WHITE, (0, 0, 75, 75), opacity=0.35)
    points = [(22.0, 38.5), (32.5, 49.0), (53.5, 27.5)]
    c.fill(polyline(points, 6.0), WHITE, bounds(points, 4))
    return c


# ---- headers -------------------------------------------------------------------------------------
def header(width, height, start, end, mark):
    """A flat gradient band with soft circles and, on the right, sound waves around a play mark."""
    c = Canvas(width, height)
    c.gradient(start, end, 20)
    s = height / 400.0
    for cx, cy, r, opacity in ((0.08, 1.05, 0.55, 0.10), (0.30, -0.25, 0.45, 0.08), (0.62, 1.15, 0.40, 0.07)):
        x, y, rr = cx * width, cy * height, r * height
        c.fill(circle(x, y, rr), WHITE, (x - rr, y - rr, x + rr, y + rr), opacity)
    if not mark:
        return c
    mx, my = width - 230 * s, height * 0.5
    for i, opacity in enumerate((0.28, 0.18, 0.10)):
        r = (78 + 44 * i) * s
        c.fill(ring(mx, my, r, 7 * s), WHITE, (mx - r - 8 * s, my - r - 8 * s, mx + r + 8 * s, my + r + 8 * s), opacity)
    c.fill(circle(mx, my, 56 * s), WHITE, (mx - 57 * s, my - 57 * s, mx + 57 * s, my + 57 * s), 0.95)
    tri = [(mx - 16 * s, my - 26 * s), (mx + 28 * s, my), (mx - 16 * s, my + 26 * s)]
    def triangle(x, y):
        inside = -float("inf")
        for (ax, ay), (bx, by) in zip(tri, tri[1:] + tri[:1]):
            nx, ny = by - ay, ax - bx
            n = math.hypot(nx, ny)
            inside = max(inside, ((x - ax) * nx + (y - ay) * ny) / n)
        return inside - 4 * s  # rounded corners
    c.fill(triangle, end, bounds(tri, 6 * s))
    return c


IMAGES = {
    213: lambda: check_box(BLUE, BLUE),
    214: lambda: check_box(FRAME_GREY, TICK_DARK),
    215: lambda: check_box(BLUE, None),
    216: lambda: check_box(FRAME_GREY, None),
    368: lambda: check_box(DISABLED_FRAME, DISABLED_TICK),
    235: lambda: chevron(True, BLUE),
    236: lambda: chevron(True, CHEVRON_GREY),
    237: lambda: chevron(False, BLUE),
    238: lambda: chevron(False, CHEVRON_GREY),
    312: lambda: header(500, 80, GREEN, TEAL, False),
    320: lambda: header(1280, 400, GREEN, TEAL, True),
    322: lambda: header(1280, 400, SLATE, SLATE_DARK, True),
    359: lambda: header(1280, 400, (0x5C, 0xC4, 0x8E), GREEN_DARK, False),
    360: success_mark,
}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    lines = []
    for image_id, draw in sorted(IMAGES.items()):
        with open(os.path.join(folder, f"{image_id}.png"), "wb") as f:
            f.write(draw().png())
        lines.append(f'{image_id} PNG "{image_id}.png"\n')
    with open(os.path.join(folder, "images.rc"), "w") as f:
        f.write("// Generated by tools/make_images.py: the installer's PNG images.\n" + "".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
