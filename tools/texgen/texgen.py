#!/usr/bin/env python3
"""Draws the game's user-interface pictures (cursors, mode icons, option icons, the tortoise and the
pillar icons) and writes them as PNG files into data/textures/. Everything is drawn here from simple
shapes, four times oversampled for smooth edges; the output is the same on every run.

    python3 tools/texgen/texgen.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel along each axis


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


class Canvas:
    """A picture in unit coordinates: (0, 0) top left, (1, 1) bottom right."""

    def __init__(self, size):
        self.size = size
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (size * size)

    def fill(self, inside, color):
        n = self.size
        r, g, b, a = color
        for y in range(n):
            for x in range(n):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((x + (sx + 0.5) / SS) / n, (y + (sy + 0.5) / SS) / n):
                            hits += 1
                if not hits:
                    continue
                cover = a * hits / (SS * SS)
                pr, pg, pb, pa = self.px[y * n + x]
                out_a = cover + pa * (1 - cover)
                if out_a <= 0:
                    continue
                mix = lambda c, p: (c * cover + p * pa * (1 - cover)) / out_a
                self.px[y * n + x] = (mix(r, pr), mix(g, pg), mix(b, pb), out_a)

    def circle(self, cx, cy, radius, color):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius, color)

    def ring(self, cx, cy, r0, r1, color):
        self.fill(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, color)

    def rect(self, x0, y0, x1, y1, color, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill(inside, color)

    def polygon(self, points, color):
        def inside(x, y):
            c = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.fill(inside, color)

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
        self.fill(inside, color)

    def save(self, path):
        out = []
        for r, g, b, a in self.px:
            out += [round(r * 255), round(g * 255), round(b * 255), round(a * 255)]
        png(path, self.size, self.size, out)


def hex_color(s, a=1.0):
    return (int(s[1:3], 16) / 255, int(s[3:5], 16) / 255, int(s[5:7], 16) / 255, a)


WHITE = (1, 1, 1, 1)
INK = hex_color("#2b2d42")
SHADOW = (0, 0, 0, 0.25)
CREAM = hex_color("#fff6e0")
ORANGE = hex_color("#f49d37")
GREEN = hex_color("#5fb86a")
BLUE = hex_color("#4a90d9")
RED = hex_color("#e25b5b")
STONE = hex_color("#c9c2b0")


def arrow_cursor(c, fill):
    pts = [(0.06, 0.04), (0.06, 0.80), (0.26, 0.62), (0.40, 0.94), (0.52, 0.88), (0.38, 0.58), (0.64, 0.58)]
    c.polygon([(x + 0.03, y + 0.03) for x, y in pts], SHADOW)
    c.polygon([(x - 0.025, y - 0.025) for x, y in pts], INK)
    c.polygon([(x, y) for x, y in [(0.09, 0.12), (0.09, 0.72), (0.27, 0.56), (0.41, 0.87), (0.47, 0.84),
                                    (0.33, 0.53), (0.56, 0.53)]], fill)


def hand(c, fill):
    # A rounded glove: palm, four fingers and a thumb.
    for i, (x, top) in enumerate([(0.30, 0.18), (0.44, 0.10), (0.58, 0.14), (0.71, 0.24)]):
        c.rect(x - 0.075, top, x + 0.075, 0.62, INK, 0.075)
        c.rect(x - 0.05, top + 0.025, x + 0.05, 0.62, fill, 0.05)
    c.rect(0.20, 0.46, 0.80, 0.90, INK, 0.18)
    c.rect(0.23, 0.49, 0.77, 0.87, fill, 0.15)
    c.polygon([(0.20, 0.62), (0.06, 0.48), (0.12, 0.40), (0.30, 0.52)], INK)
    c.polygon([(0.22, 0.60), (0.10, 0.48), (0.14, 0.44), (0.30, 0.55)], fill)


def badge(c, color):
    c.circle(0.5, 0.53, 0.46, SHADOW)
    c.circle(0.5, 0.5, 0.46, color)
    c.ring(0.5, 0.5, 0.40, 0.46, (1, 1, 1, 0.35))


def move_icon(c):
    badge(c, BLUE)
    c.ring(0.5, 0.5, 0.20, 0.28, WHITE)
    c.polygon([(0.70, 0.36), (0.82, 0.52), (0.62, 0.52)], WHITE)
    c.polygon([(0.30, 0.64), (0.18, 0.48), (0.38, 0.48)], WHITE)


def grow_icon(c):
    badge(c, GREEN)
    c.rect(0.44, 0.24, 0.56, 0.76, WHITE, 0.05)
    c.rect(0.24, 0.44, 0.76, 0.56, WHITE, 0.05)


def shrink_icon(c):
    badge(c, RED)
    c.rect(0.24, 0.44, 0.76, 0.56, WHITE, 0.05)


def select_icon(c):
    badge(c, ORANGE)
    inner = Canvas(c.size)
    hand(inner, WHITE)
    # Paste the hand, smaller, on the badge.
    n = c.size
    for y in range(n):
        for x in range(n):
            sx, sy = (x / n - 0.18) / 0.64, (y / n - 0.16) / 0.64
            if 0 <= sx < 1 and 0 <= sy < 1:
                r, g, b, a = inner.px[int(sy * n) * n + int(sx * n)]
                if a > 0:
                    pr, pg, pb, pa = c.px[y * n + x]
                    c.px[y * n + x] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), max(a, pa))


def note(c, color):
    c.circle(0.36, 0.70, 0.11, color)
    c.circle(0.68, 0.62, 0.11, color)
    c.rect(0.43, 0.22, 0.49, 0.70, color)
    c.rect(0.75, 0.14, 0.81, 0.62, color)
    c.polygon([(0.43, 0.22), (0.81, 0.14), (0.81, 0.26), (0.43, 0.34)], color)


def music_on(c):
    badge(c, BLUE)
    note(c, WHITE)


def music_off(c):
    badge(c, STONE)
    note(c, (1, 1, 1, 0.8))
    c.line(0.22, 0.22, 0.78, 0.78, 0.08, RED)


def bulb(c, color):
    c.circle(0.5, 0.42, 0.22, color)
    c.rect(0.40, 0.56, 0.60, 0.76, color, 0.04)
    c.rect(0.42, 0.78, 0.58, 0.84, color, 0.03)


def hints_on(c):
    badge(c, ORANGE)
    bulb(c, WHITE)


def hints_off(c):
    badge(c, STONE)
    bulb(c, (1, 1, 1, 0.8))
    c.line(0.22, 0.22, 0.78, 0.78, 0.08, RED)


def tortoise(c):
    c.circle(0.5, 0.58, 0.40, SHADOW)
    for x, y in [(0.26, 0.74), (0.74, 0.74), (0.30, 0.42), (0.70, 0.42)]:
        c.circle(x, y, 0.09, hex_color("#7fbf5a"))
    c.circle(0.5, 0.22, 0.10, hex_color("#7fbf5a"))
    c.circle(0.46, 0.20, 0.02, INK)
    c.circle(0.54, 0.20, 0.02, INK)
    c.circle(0.5, 0.58, 0.28, hex_color("#4e8a3a"))
    for dx, dy in [(0, 0), (-0.12, -0.08), (0.12, -0.08), (-0.12, 0.1), (0.12, 0.1)]:
        c.circle(0.5 + dx, 0.58 + dy, 0.07, hex_color("#a3d27a"))


def pillar(c, color):
    c.rect(0.30, 0.12, 0.70, 0.22, color, 0.03)
    c.rect(0.36, 0.22, 0.64, 0.80, color)
    for x in (0.42, 0.50, 0.58):
        c.rect(x - 0.012, 0.24, x + 0.012, 0.78, (0, 0, 0, 0.15))
    c.rect(0.26, 0.80, 0.74, 0.90, color, 0.03)


def pillar_empty(c):
    pillar(c, (1, 1, 1, 0.35))


def pillar_full(c):
    c.circle(0.5, 0.5, 0.46, (1.0, 0.9, 0.5, 0.35))
    pillar(c, hex_color("#ffd166"))


def panel(c):
    c.rect(0.02, 0.04, 0.98, 0.98, SHADOW, 0.12)
    c.rect(0.02, 0.02, 0.98, 0.96, CREAM, 0.12)


def button(c):
    c.rect(0.02, 0.06, 0.98, 0.98, (0, 0, 0, 0.2), 0.2)
    c.rect(0.02, 0.02, 0.98, 0.92, WHITE, 0.2)


def hint_card(c):
    c.rect(0.04, 0.06, 0.96, 0.98, SHADOW, 0.1)
    c.rect(0.04, 0.04, 0.96, 0.94, CREAM, 0.1)
    c.circle(0.5, 0.42, 0.2, ORANGE)
    c.rect(0.46, 0.30, 0.54, 0.48, WHITE, 0.03)
    c.circle(0.5, 0.55, 0.04, WHITE)


def padlock(c, body=hex_color("#f2c14e"), ink=INK):
    c.ring(0.5, 0.40, 0.17, 0.25, ink)
    c.rect(0.22, 0.42, 0.78, 0.86, ink, 0.08)
    c.rect(0.26, 0.46, 0.74, 0.82, body, 0.06)
    c.circle(0.5, 0.60, 0.06, ink)
    c.rect(0.475, 0.60, 0.525, 0.73, ink, 0.02)


def lock_icon(c):
    c.circle(0.5, 0.53, 0.44, SHADOW)
    c.circle(0.5, 0.5, 0.44, (1, 1, 1, 0.92))
    padlock(c)


def secrets_locked(c):
    badge(c, STONE)
    padlock(c, body=(1, 1, 1, 0.9))


def secrets_open(c):
    badge(c, ORANGE)
    tortoise_mark(c)


def round_button(c):
    c.circle(0.5, 0.53, 0.46, SHADOW)
    c.circle(0.5, 0.5, 0.46, WHITE)
    c.ring(0.5, 0.5, 0.40, 0.46, (0, 0, 0, 0.06))


def row_glow(c):
    # A soft halo: rings of falling alpha.
    steps = 14
    for k in range(steps):
        r = 0.5 - k * 0.5 / steps
        c.circle(0.5, 0.5, r, (1.0, 0.85, 0.4, 0.07))


def tortoise_mark(c):
    # A plain white tortoise shape (the picture of the open secrets button).
    for x, y in [(0.26, 0.74), (0.74, 0.74), (0.30, 0.42), (0.70, 0.42)]:
        c.circle(x, y, 0.09, WHITE)
    c.circle(0.5, 0.22, 0.10, WHITE)
    c.circle(0.5, 0.58, 0.28, WHITE)
    for dx, dy in [(0, 0), (-0.12, -0.08), (0.12, -0.08), (-0.12, 0.1), (0.12, 0.1)]:
        c.circle(0.5 + dx, 0.58 + dy, 0.05, (0.8, 0.8, 0.8, 1))


def done_mark(c):
    # A green seal with a white tick: a world whose monuments were all placed.
    c.circle(0.5, 0.53, 0.46, SHADOW)
    c.circle(0.5, 0.5, 0.46, WHITE)
    c.circle(0.5, 0.5, 0.40, GREEN)
    c.line(0.30, 0.52, 0.44, 0.66, 0.11, WHITE)
    c.line(0.44, 0.66, 0.71, 0.36, 0.11, WHITE)


# ---- the north pole's hint cards: where to look first ----

ICE = hex_color("#cbe9f7")
SNOW_SHADE = hex_color("#dfe8f0")


def hint_frame(c):
    c.rect(0.04, 0.06, 0.96, 0.98, SHADOW, 0.1)
    c.rect(0.04, 0.04, 0.96, 0.94, CREAM, 0.1)


def grow_badge(c, x, y):
    c.circle(x, y, 0.09, GREEN)
    c.rect(x - 0.055, y - 0.015, x + 0.055, y + 0.015, WHITE)
    c.rect(x - 0.015, y - 0.055, x + 0.015, y + 0.055, WHITE)


def northpole_hint1(c):
    # The clouds before the sun: grow them.
    hint_frame(c)
    c.circle(0.62, 0.36, 0.16, hex_color("#ffd35a"))
    for x, y, r in [(0.34, 0.52, 0.12), (0.48, 0.46, 0.15), (0.62, 0.54, 0.11), (0.44, 0.60, 0.1)]:
        c.circle(x, y + 0.015, r, SNOW_SHADE)
        c.circle(x, y, r, WHITE)
    grow_badge(c, 0.76, 0.76)


def northpole_hint2(c):
    # The big hammer dropped on the ice pick.
    hint_frame(c)
    c.rect(0.22, 0.56, 0.78, 0.88, ICE, 0.03)
    c.rect(0.47, 0.40, 0.53, 0.62, hex_color("#8a5a3b"))
    c.rect(0.36, 0.38, 0.64, 0.43, hex_color("#9aa4ad"), 0.01)
    c.rect(0.30, 0.12, 0.62, 0.26, hex_color("#6d7781"), 0.02)
    c.line(0.56, 0.19, 0.82, 0.30, 0.04, hex_color("#8a5a3b"))
    c.polygon([(0.44, 0.28), (0.50, 0.36), (0.56, 0.28)], INK)


def northpole_hint3(c):
    # The penguin on its floe, and the fish.
    hint_frame(c)
    c.polygon([(0.10, 0.76), (0.20, 0.64), (0.50, 0.62), (0.58, 0.74), (0.46, 0.84), (0.16, 0.84)], ICE)
    c.circle(0.34, 0.46, 0.12, INK)
    c.circle(0.34, 0.30, 0.08, INK)
    c.circle(0.34, 0.48, 0.08, WHITE)
    c.polygon([(0.28, 0.31), (0.22, 0.33), (0.28, 0.35)], ORANGE)
    for dy in (0.0, 0.07):
        c.circle(0.76, 0.72 - dy, 0.07, hex_color("#8fa7b8"))
        c.polygon([(0.82, 0.72 - dy), (0.90, 0.66 - dy), (0.90, 0.78 - dy)], hex_color("#8fa7b8"))
    c.line(0.52, 0.56, 0.66, 0.64, 0.03, INK)


PICTURES = {
    "cursor.png": (64, lambda c: arrow_cursor(c, WHITE)),
    "cursor_moving.png": (64, lambda c: hand(c, hex_color("#ffe3b3"))),
    "cursor_hand.png": (64, lambda c: hand(c, WHITE)),
    "mode_select.png": (128, select_icon),
    "mode_move.png": (128, move_icon),
    "mode_grow.png": (128, grow_icon),
    "mode_shrink.png": (128, shrink_icon),
    "music_on.png": (128, music_on),
    "music_off.png": (128, music_off),
    "hints_on.png": (128, hints_on),
    "hints_off.png": (128, hints_off),
    "tortoise.png": (128, tortoise),
    "pillar_empty.png": (128, pillar_empty),
    "pillar_full.png": (128, pillar_full),
    "panel.png": (256, panel),
    "button.png": (256, button),
    "hint.png": (128, hint_card),
    "lock.png": (128, lock_icon),
    "secrets_locked.png": (128, secrets_locked),
    "secrets_open.png": (128, secrets_open),
    "round_button.png": (128, round_button),
    "row_glow.png": (128, row_glow),
    "done.png": (128, done_mark),
    "northpole_hint1.png": (128, northpole_hint1),
    "northpole_hint2.png": (128, northpole_hint2),
    "northpole_hint3.png": (128, northpole_hint3),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "textures")
    os.makedirs(out, exist_ok=True)
    for name, (size, draw) in PICTURES.items():
        c = Canvas(size)
        draw(c)
        c.save(os.path.join(out, name))
        print(name)


if __name__ == "__main__":
    main()
