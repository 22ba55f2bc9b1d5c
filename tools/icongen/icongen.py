#!/usr/bin/env python3
"""Draws the game's icon for the desktop: three cubes of the three sizes (small red, normal yellow,
big blue, the tutorial's cubes) on a green island in a round-cornered sky-blue tile. Each size is
drawn afresh from the same shapes (not scaled down), four times oversampled along each axis, so
small icons stay sharp; the output is the same on every run.

    python3 tools/icongen/icongen.py [OUT_DIR]   # writes trisize-<N>.png for N in 48 ... 512
"""
import math
import os
import struct
import sys
import zlib

SIZES = (48, 64, 128, 256, 512)
SS = 4  # samples per pixel along each axis


def write_png(path, n, px):
    raw = bytearray()
    for y in range(n):
        raw.append(0)
        for x in range(n):
            r, g, b, a = px[y * n + x]
            raw += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


class Picture:
    """A square picture in unit coordinates, (0, 0) top left; shapes are painted over each other."""

    def __init__(self, n):
        self.n = n
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (n * n)

    def fill(self, inside, bbox, color):
        n = self.n
        x0, y0, x1, y1 = bbox
        r, g, b, a = color
        for y in range(max(0, int(y0 * n) - 1), min(n, int(y1 * n) + 2)):
            for x in range(max(0, int(x0 * n) - 1), min(n, int(x1 * n) + 2)):
                hits = 0
                for sy in range(SS):
                    v = (y + (sy + 0.5) / SS) / n
                    for sx in range(SS):
                        if inside((x + (sx + 0.5) / SS) / n, v):
                            hits += 1
                if not hits:
                    continue
                cover = a * hits / (SS * SS)
                pr, pg, pb, pa = self.px[y * n + x]
                out = cover + pa * (1 - cover)
                mix = lambda c, p: (c * cover + p * pa * (1 - cover)) / out
                self.px[y * n + x] = (mix(r, pr), mix(g, pg), mix(b, pb), out)

    def polygon(self, pts, color):
        """A convex polygon, its corners in either turning direction."""
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        edges = list(zip(pts, pts[1:] + pts[:1]))
        area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in edges)
        sign = 1 if area > 0 else -1

        def inside(x, y):
            for (ax, ay), (bx, by) in edges:
                if sign * ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) < 0:
                    return False
            return True

        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def ellipse(self, cx, cy, rx, ry, color):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                  (cx - rx, cy - ry, cx + rx, cy + ry), color)

    def rounded_square(self, margin, radius, color):
        lo, hi = margin, 1 - margin

        def inside(x, y):
            qx = max(lo + radius - x, 0, x - (hi - radius))
            qy = max(lo + radius - y, 0, y - (hi - radius))
            return lo <= x <= hi and lo <= y <= hi and qx * qx + qy * qy <= radius * radius

        self.fill(inside, (lo, lo, hi, hi), color)


def hex_color(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def shade(color, f):
    r, g, b, a = color
    return (min(1, r * f), min(1, g * f), min(1, b * f), a)


def cube(p, cx, bottom, side, color):
    """An upright cube seen from above at an angle, its lowest corner at (cx, bottom)."""
    w = side * math.cos(math.radians(30))
    h = side * 0.5
    top = bottom - side - 2 * h
    front_top = (cx, bottom - side)
    front_bottom = (cx, bottom)
    left_top = (cx - w, bottom - side - h)
    left_bottom = (cx - w, bottom - h)
    right_top = (cx + w, bottom - side - h)
    right_bottom = (cx + w, bottom - h)
    back_top = (cx, top)
    ink = hex_color("#2b2a33", 0.35)
    p.ellipse(cx + w * 0.15, bottom - h * 0.55, w * 1.05, h * 0.7, ink)  # its shadow on the grass
    p.polygon([left_top, front_top, front_bottom, left_bottom], shade(color, 0.82))
    p.polygon([front_top, right_top, right_bottom, front_bottom], shade(color, 0.62))
    p.polygon([back_top, right_top, front_top, left_top], shade(color, 1.12))


def icon(n):
    p = Picture(n)
    p.rounded_square(0.04, 0.18, hex_color("#7cc6e8"))
    p.ellipse(0.30, 0.22, 0.16, 0.05, hex_color("#ffffff", 0.45))  # a cloud
    p.ellipse(0.5, 0.80, 0.44, 0.13, hex_color("#6b4a2f"))         # the island's earth
    p.ellipse(0.5, 0.75, 0.44, 0.13, hex_color("#5fb54a"))         # its grass
    cube(p, 0.20, 0.78, 0.09, hex_color("#e5484d"))  # small
    cube(p, 0.39, 0.81, 0.15, hex_color("#f2c14e"))  # normal
    cube(p, 0.67, 0.83, 0.22, hex_color("#3e7bd9"))  # big
    return p


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..",
                                                              "packaging", "icons")
    os.makedirs(out, exist_ok=True)
    for n in SIZES:
        path = os.path.join(out, "trisize-%d.png" % n)
        write_png(path, n, icon(n).px)
        print("wrote", path)


if __name__ == "__main__":
    main()
