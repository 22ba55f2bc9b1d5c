#!/usr/bin/env python3
"""Draws the hint cards of the world levels (three hints and the tortoise hint each) into
data/textures/hints/, with the shapes of texgen.py. Each card is a small picture of where to look:
what to resize, at which size, and what it opens.

    python3 tools/texgen/level_hints.py [OUT_DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from texgen import CREAM, GREEN, INK, RED, SHADOW, WHITE, Canvas, hex_color, tortoise  # noqa: E402

SUN = hex_color("#ffc640")
ICE = hex_color("#cbe9f7")
WATER = hex_color("#5aa9e6")
STONE = hex_color("#b9b2c8")
CRYSTAL = hex_color("#8ff0ff")
BRASS = hex_color("#c8963e")
PINK = hex_color("#ff7fb0")
GOLD = hex_color("#f2c230")


def card(c):
    c.rect(0.04, 0.06, 0.96, 0.98, SHADOW, 0.1)
    c.rect(0.04, 0.04, 0.96, 0.94, CREAM, 0.1)


def arrow(c, x0, x1, y, color=INK):
    c.line(x0, y, x1 - 0.05, y, 0.045, color)
    c.polygon([(x1, y), (x1 - 0.08, y - 0.06), (x1 - 0.08, y + 0.06)], color)


def plus(c, x, y, r=0.06, color=GREEN):
    c.circle(x, y, r, color)
    c.rect(x - r * 0.6, y - r * 0.15, x + r * 0.6, y + r * 0.15, WHITE)
    c.rect(x - r * 0.15, y - r * 0.6, x + r * 0.15, y + r * 0.6, WHITE)


def minus(c, x, y, r=0.06, color=RED):
    c.circle(x, y, r, color)
    c.rect(x - r * 0.6, y - r * 0.15, x + r * 0.6, y + r * 0.15, WHITE)


def sun(c, x, y, r):
    for k in range(8):
        a = k * math.pi / 4
        c.line(x + r * 1.15 * math.cos(a), y + r * 1.15 * math.sin(a),
               x + r * 1.55 * math.cos(a), y + r * 1.55 * math.sin(a), r * 0.28, SUN)
    c.circle(x, y, r, SUN)


def tortoise_behind(c, draw_cover):
    """The tortoise peeking out from behind something, with a turn arrow: turn the world."""
    small = Canvas(c.size)
    tortoise(small)
    n = c.size
    for y in range(n):
        for x in range(n):
            sx, sy = (x / n - 0.50) / 0.42, (y / n - 0.38) / 0.42
            if 0 <= sx < 1 and 0 <= sy < 1:
                r, g, b, a = small.px[int(sy * n) * n + int(sx * n)]
                if a > 0:
                    pr, pg, pb, pa = c.px[y * n + x]
                    c.px[y * n + x] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), max(a, pa))
    draw_cover(c)
    # A turning arrow below: turn the world round.
    c.ring(0.5, 0.86, 0.05, 0.085, INK)
    c.rect(0.40, 0.78, 0.5, 0.86, CREAM)
    c.polygon([(0.36, 0.86), (0.46, 0.86), (0.41, 0.80)], INK)


# ---- Valley ----

def valley_1(c):
    # Grow the sun once: the ice over the pond melts.
    card(c)
    sun(c, 0.27, 0.36, 0.11)
    plus(c, 0.40, 0.22)
    arrow(c, 0.45, 0.62, 0.40)
    c.rect(0.64, 0.56, 0.90, 0.66, STONE, 0.02)
    c.rect(0.67, 0.46, 0.87, 0.56, WATER, 0.02)
    for k in range(3):
        c.line(0.70 + 0.06 * k, 0.30, 0.70 + 0.06 * k, 0.42, 0.02, ICE)
    c.circle(0.50, 0.72, 0.09, hex_color("#ff8a8a"))


def valley_2(c):
    # The flower monument counts only in summer: the sun big.
    card(c)
    sun(c, 0.27, 0.38, 0.15)
    plus(c, 0.40, 0.18)
    plus(c, 0.50, 0.18)
    arrow(c, 0.48, 0.62, 0.44)
    c.rect(0.735, 0.42, 0.765, 0.82, GREEN)
    for dx, dy in ((-0.07, 0), (0.07, 0), (0, -0.07), (0, 0.07)):
        c.circle(0.75 + dx, 0.36 + dy, 0.055, PINK)
    c.circle(0.75, 0.36, 0.045, SUN)


def valley_3(c):
    # A big weight on the red plate lifts the gate; the key fits while the house is small.
    card(c)
    c.rect(0.10, 0.70, 0.44, 0.76, RED, 0.02)
    c.rect(0.15, 0.42, 0.39, 0.70, hex_color("#6f6a63"), 0.03)
    plus(c, 0.27, 0.30)
    c.rect(0.56, 0.30, 0.88, 0.34, hex_color("#7e563a"))
    c.polygon([(0.58, 0.58), (0.72, 0.44), (0.86, 0.58)], hex_color("#b8493a"))
    c.rect(0.61, 0.58, 0.83, 0.76, hex_color("#f0e2c4"), 0.01)
    minus(c, 0.72, 0.84, 0.05)
    c.circle(0.55, 0.20, 0.04, GOLD)
    c.rect(0.58, 0.19, 0.72, 0.21, GOLD)


def valley_tortoise(c):
    card(c)

    def house(cv):
        cv.polygon([(0.22, 0.50), (0.42, 0.34), (0.62, 0.50)], hex_color("#b8493a"))
        cv.rect(0.26, 0.50, 0.58, 0.74, hex_color("#f0e2c4"), 0.01)
        cv.rect(0.38, 0.60, 0.46, 0.74, hex_color("#7e563a"))
    tortoise_behind(c, house)


# ---- Timeworks ----

def conduit(c, x, base, h):
    w = h * 0.35
    c.rect(x - w * 0.8, base - h * 0.12, x + w * 0.8, base, BRASS, 0.01)
    c.rect(x - w / 2, base - h * 0.85, x + w / 2, base - h * 0.12, CRYSTAL)
    c.polygon([(x - w / 2, base - h * 0.85), (x + w / 2, base - h * 0.85), (x, base - h)], hex_color("#c8faff"))


def pedestal(c, x, pips):
    c.rect(x - 0.13, 0.62, x + 0.13, 0.80, STONE, 0.02)
    for k in range(pips):
        px = x + (k - (pips - 1) / 2) * 0.06
        c.rect(px - 0.015, 0.66, px + 0.015, 0.76, hex_color("#4a3a60"))


def era_hint(c, pips, height, draw_era):
    card(c)
    pedestal(c, 0.30, pips)
    conduit(c, 0.30, 0.60, height)
    arrow(c, 0.47, 0.62, 0.52)
    draw_era(c)


def fern(c):
    c.rect(0.745, 0.60, 0.765, 0.80, hex_color("#7a5a3a"))
    c.polygon([(0.66, 0.62), (0.755, 0.26), (0.85, 0.62)], hex_color("#3f8f3a"))
    c.circle(0.755, 0.72, 0.05, hex_color("#9be07a"))


def column(c):
    c.rect(0.66, 0.26, 0.86, 0.31, hex_color("#e6d6ac"))
    c.rect(0.70, 0.31, 0.82, 0.72, hex_color("#f3e8cc"))
    c.rect(0.66, 0.72, 0.86, 0.78, hex_color("#e6d6ac"))
    c.circle(0.76, 0.52, 0.04, hex_color("#ffd166"))


def hover_pad(c):
    c.rect(0.64, 0.64, 0.88, 0.68, hex_color("#d9e6f2"), 0.02)
    c.rect(0.70, 0.68, 0.82, 0.80, hex_color("#9fe8ff"))
    c.rect(0.72, 0.42, 0.80, 0.64, hex_color("#f3ead7"))
    c.circle(0.76, 0.36, 0.05, hex_color("#7ad3f0"))


def timeworks_1(c):
    era_hint(c, 1, 0.18, fern)  # the conduit small in the slot with one mark: the ferns


def timeworks_2(c):
    era_hint(c, 2, 0.30, column)  # normal in the slot with two marks: the temple


def timeworks_3(c):
    era_hint(c, 3, 0.42, hover_pad)  # big in the slot with three marks: the hover pad


def timeworks_tortoise(c):
    card(c)

    def arch(cv):
        cv.rect(0.20, 0.30, 0.30, 0.74, STONE)
        cv.rect(0.56, 0.30, 0.66, 0.74, STONE)
        cv.rect(0.18, 0.24, 0.68, 0.32, hex_color("#a39cb8"))
        cv.rect(0.30, 0.32, 0.56, 0.74, hex_color("#b58cff", 0.6))
    tortoise_behind(c, arch)


# ---- Easter Isle ----

ROCK = hex_color("#6f5d55")
CORK = hex_color("#c8955c")
LEAVES = hex_color("#4a9a4e")
NECK = hex_color("#7bb36b")
AMBER = hex_color("#f29a2e")
IRON = hex_color("#565b63")


def easterisle_1(c):
    # The cork made big in the volcano's crater.
    card(c)
    c.polygon([(0.12, 0.86), (0.36, 0.46), (0.64, 0.46), (0.88, 0.86)], ROCK)
    c.rect(0.36, 0.42, 0.64, 0.49, hex_color("#ff8a2a"), 0.02)
    c.rect(0.38, 0.24, 0.62, 0.46, CORK, 0.03)
    c.rect(0.38, 0.24, 0.62, 0.28, hex_color("#dcae78"), 0.02)
    plus(c, 0.78, 0.22, 0.09)


def easterisle_2(c):
    # A tree made big, and the long neck reaching for its leaves.
    card(c)
    c.rect(0.26, 0.52, 0.34, 0.88, hex_color("#8a5a3b"))
    c.circle(0.30, 0.40, 0.2, LEAVES)
    c.line(0.86, 0.88, 0.60, 0.36, 0.08, NECK)
    c.circle(0.56, 0.33, 0.065, hex_color("#6aa35b"))
    plus(c, 0.78, 0.20, 0.09)


def easterisle_3(c):
    # A small amber on the anvil, and the hammer's column at its middle size.
    card(c)
    c.rect(0.18, 0.70, 0.66, 0.78, IRON, 0.02)
    c.rect(0.32, 0.78, 0.52, 0.88, hex_color("#3c3f45"))
    c.circle(0.42, 0.60, 0.1, AMBER)
    c.rect(0.74, 0.40, 0.84, 0.88, hex_color("#b49a74"))
    c.line(0.79, 0.40, 0.50, 0.30, 0.04, hex_color("#8a5a3b"))
    c.rect(0.42, 0.22, 0.54, 0.36, hex_color("#44484f"), 0.02)
    minus(c, 0.24, 0.22, 0.09)


def easterisle_tortoise(c):
    # The tortoise sits in the branches of the front tree, bare once the dinosaur has eaten its leaves.
    card(c)
    wood = hex_color("#8a5a3b")
    c.rect(0.46, 0.46, 0.54, 0.88, wood)
    c.line(0.50, 0.56, 0.28, 0.34, 0.04, wood)
    c.line(0.50, 0.52, 0.74, 0.30, 0.04, wood)
    c.circle(0.58, 0.40, 0.035, hex_color("#b8cf7a"))
    c.circle(0.50, 0.43, 0.075, hex_color("#5c8a3a"))
    c.circle(0.50, 0.41, 0.04, hex_color("#8bbf4f"))
    c.circle(0.30, 0.62, 0.05, LEAVES)
    c.circle(0.22, 0.74, 0.04, LEAVES)
    plus(c, 0.78, 0.20, 0.09)
# ---- Mine ----

MINE_ROCK = hex_color("#8a7f74")
RUST = hex_color("#c9573a")
SAND = hex_color("#e2c27e")
MINE_IRON = hex_color("#4a4d55")


def mine_cart(c, x, y, w, color, sand=False):
    c.rect(x - w / 2, y - w * 0.45, x + w / 2, y, color, 0.02)
    c.circle(x - w * 0.3, y + 0.03, w * 0.1, MINE_IRON)
    c.circle(x + w * 0.3, y + 0.03, w * 0.1, MINE_IRON)
    if sand:
        c.circle(x, y - w * 0.45, w * 0.38, SAND)


def mine_1(c):
    # The two carts big and the sand cart big at the ledge's edge: it tips and the sand pours out.
    card(c)
    mine_cart(c, 0.22, 0.40, 0.22, hex_color("#7d8794"))
    plus(c, 0.22, 0.16)
    mine_cart(c, 0.22, 0.78, 0.22, hex_color("#9a7d5e"))
    plus(c, 0.22, 0.54)
    c.rect(0.46, 0.62, 0.80, 0.88, MINE_ROCK, 0.02)
    mine_cart(c, 0.70, 0.60, 0.26, RUST, sand=True)
    plus(c, 0.70, 0.26)
    arrow(c, 0.80, 0.94, 0.72)
    c.circle(0.88, 0.86, 0.06, SAND)


def mine_2(c):
    # The horn big: the boulders fall off the shelf and show the charge.
    card(c)
    c.rect(0.18, 0.46, 0.26, 0.84, hex_color("#6b4a30"))
    c.polygon([(0.14, 0.30), (0.40, 0.18), (0.40, 0.46)], GOLD)
    plus(c, 0.22, 0.14)
    c.rect(0.52, 0.56, 0.92, 0.84, MINE_ROCK, 0.02)
    c.circle(0.62, 0.44, 0.08, hex_color("#978b80"))
    c.circle(0.80, 0.44, 0.08, hex_color("#8c8177"))
    arrow(c, 0.62, 0.62, 0.50)
    for k in range(3):
        c.rect(0.66 + 0.05 * k, 0.30, 0.70 + 0.05 * k, 0.42, RED)


def mine_3(c):
    # The charge big in its socket, then a big weight on the detonator: the rubble flies.
    card(c)
    c.ring(0.28, 0.70, 0.10, 0.13, RED)
    for k in range(3):
        c.rect(0.20 + 0.06 * k, 0.52, 0.25 + 0.06 * k, 0.70, RED)
    plus(c, 0.28, 0.40)
    c.rect(0.56, 0.66, 0.86, 0.84, hex_color("#a8442e"), 0.02)
    c.rect(0.70, 0.50, 0.72, 0.66, hex_color("#9aa0a8"))
    c.rect(0.60, 0.48, 0.82, 0.52, INK)
    c.rect(0.62, 0.26, 0.80, 0.44, MINE_IRON, 0.03)
    plus(c, 0.86, 0.24)
    arrow(c, 0.71, 0.71, 0.47)


def mine_tortoise(c):
    card(c)

    def cliff(cv):
        cv.rect(0.18, 0.30, 0.66, 0.74, MINE_ROCK, 0.03)
        cv.circle(0.30, 0.32, 0.10, hex_color("#7c7066"))
        cv.circle(0.54, 0.30, 0.12, hex_color("#71665c"))
    tortoise_behind(c, cliff)


# ---- Deepsea ----

MOON = hex_color("#f2f0e4")
SEA = hex_color("#3aa6dc")
SUBMARINE = hex_color("#f2c230")
WHALE = hex_color("#6f92c0")
ANCHOR = hex_color("#4b5058")
NACRE = hex_color("#fbf6ee")
CLAM = hex_color("#e6b7c6")
SEA_CORK = hex_color("#c99a62")


def submarine(c, x, y, s):
    c.rect(x - s, y - s * 0.35, x + s, y + s * 0.35, SUBMARINE, s * 0.35)
    c.rect(x - s * 0.3, y - s * 0.7, x + s * 0.2, y - s * 0.3, hex_color("#e0a820"), 0.01)


def whale(c, x, y):
    c.circle(x, y, 0.17, WHALE)
    c.rect(x - 0.17, y, x + 0.17, y + 0.17, CREAM)
    c.rect(x - 0.24, y - 0.01, x + 0.26, y + 0.03, WHALE, 0.02)
    c.polygon([(x + 0.22, y), (x + 0.34, y - 0.10), (x + 0.34, y + 0.06)], WHALE)
    c.circle(x - 0.12, y - 0.04, 0.015, INK)


def deepsea_1(c):
    # Grow the moon twice: high tide, and the submarine dives.
    card(c)
    c.circle(0.26, 0.30, 0.12, MOON)
    c.circle(0.22, 0.26, 0.025, hex_color("#c9c6b8"))
    plus(c, 0.40, 0.16)
    plus(c, 0.50, 0.16)
    arrow(c, 0.44, 0.62, 0.42)
    c.rect(0.62, 0.44, 0.92, 0.86, SEA, 0.02)
    submarine(c, 0.76, 0.46, 0.09)
    c.line(0.76, 0.58, 0.76, 0.78, 0.035, WHITE)
    c.polygon([(0.76, 0.84), (0.71, 0.76), (0.81, 0.76)], WHITE)


def deepsea_2(c):
    # Shrink the anchor: it rises off the pearl; the small pearl goes back into the clam.
    card(c)
    c.rect(0.245, 0.10, 0.255, 0.30, ANCHOR)
    c.rect(0.23, 0.30, 0.27, 0.56, ANCHOR)
    c.rect(0.16, 0.34, 0.34, 0.37, ANCHOR)
    c.polygon([(0.12, 0.50), (0.25, 0.62), (0.38, 0.50), (0.33, 0.50), (0.25, 0.57), (0.17, 0.50)], ANCHOR)
    minus(c, 0.40, 0.22)
    c.line(0.08, 0.56, 0.08, 0.26, 0.03, INK)
    c.polygon([(0.08, 0.20), (0.04, 0.28), (0.12, 0.28)], INK)
    c.circle(0.25, 0.78, 0.05, NACRE)
    minus(c, 0.36, 0.78, 0.045)
    arrow(c, 0.44, 0.62, 0.70)
    c.rect(0.64, 0.72, 0.90, 0.84, CLAM, 0.05)
    c.polygon([(0.64, 0.72), (0.68, 0.52), (0.90, 0.60), (0.90, 0.72)], hex_color("#f0c8d4"))
    c.circle(0.77, 0.72, 0.035, NACRE)


def deepsea_3(c):
    # The cork made normal plugs the whale's blowhole; then the monument shows on its back.
    card(c)
    c.rect(0.12, 0.30, 0.32, 0.50, SEA_CORK, 0.03)
    minus(c, 0.36, 0.24)
    arrow(c, 0.38, 0.56, 0.42)
    whale(c, 0.70, 0.68)
    c.rect(0.555, 0.46, 0.615, 0.52, SEA_CORK, 0.01)
    c.rect(0.74, 0.34, 0.80, 0.52, hex_color("#f3ead7"))
    c.circle(0.77, 0.30, 0.035, hex_color("#8ab8ff"))


def deepsea_tortoise(c):
    card(c)

    def behind(cv):
        whale(cv, 0.40, 0.62)
    tortoise_behind(c, behind)


PICTURES = {
    "valley_1.png": valley_1,
    "valley_2.png": valley_2,
    "valley_3.png": valley_3,
    "valley_tortoise.png": valley_tortoise,
    "timeworks_1.png": timeworks_1,
    "timeworks_2.png": timeworks_2,
    "timeworks_3.png": timeworks_3,
    "timeworks_tortoise.png": timeworks_tortoise,
    "easterisle_1.png": easterisle_1,
    "easterisle_2.png": easterisle_2,
    "easterisle_3.png": easterisle_3,
    "easterisle_tortoise.png": easterisle_tortoise,
    "mine_1.png": mine_1,
    "mine_2.png": mine_2,
    "mine_3.png": mine_3,
    "mine_tortoise.png": mine_tortoise,
    "deepsea_1.png": deepsea_1,
    "deepsea_2.png": deepsea_2,
    "deepsea_3.png": deepsea_3,
    "deepsea_tortoise.png": deepsea_tortoise,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "textures", "hints")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        c = Canvas(128)
        draw(c)
        c.save(os.path.join(out, name))
        print(name)


if __name__ == "__main__":
    main()
