#!/usr/bin/env python3
"""The catalogue of templates and puzzle recipes (./do catalogue): docs/catalogue.md with a small
picture of each in docs/images/, every picture taken by the game itself (trisize --screenshot).

Each template is shown alone on a patch of grass (menu parts on a screen of their own, the level
canvas in a new level's skeleton); its description is the comment at the top of its file. The
recipes come from tools/catalogue/recipes.json. Usage: catalogue.py PROJECT_DIR TRISIZE_BINARY
"""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHRINK = 4  # 1280 x 720 screenshots become 320 x 180 pictures

# How a template is shown: "view" is the camera's distance; "ui" puts it on a screen canvas;
# "level" shows it in a new level; "none" has no picture (it draws nothing of its own).
SHOW = {
    "Island": {"view": 24, "plain": True}, "Tree": {"view": 9}, "RoundTree": {"view": 8}, "Rock": {"view": 3},
    "Monument": {"view": 6}, "MonumentTarget": {"view": 6}, "PracticeCube": {"view": 5},
    "Chest": {"view": 4}, "Fence": {"view": 5}, "Flowers": {"view": 2.5}, "AppleTree": {"view": 10},
    "AppleSapling": {"view": 4}, "Bramble": {"view": 4}, "Hedgehog": {"view": 3}, "WaterPump": {"view": 4},
    "WaterTank": {"view": 7}, "Apple": {"view": 1.8}, "Basket": {"view": 3}, "Gemstone": {"view": 1.8},
    "Pedestal": {"view": 4}, "Tortoise": {"view": 2.5}, "LandingMarker": {"view": 4, "at": [0, 0.05, 0]},
    "MapSecret1": {"view": 400}, "MapSecret2": {"view": 400},
    "MenuButton": {"ui": True, "zoom": 2}, "IconButton": {"ui": True, "zoom": 4},
    "IntroCaption": {"none": "it shows in the picture of LevelCanvas"},
    "LevelCanvas": {"level": True},
    "GameManager": {"none": "it draws nothing"}, "SceneCanvas": {"none": "it draws only its fades"},
    "Sun": {"none": "it lights every picture here"},
}


def strip_comments(text):
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(strip_comments(f.read()))


def header_comment(path):
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("//"):
                break
            lines.append(line[2:].strip())
    return " ".join(lines)


# ---- PNG in, smaller PNG out ----

def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"catalogue: {path}: not an 8-bit RGB(A) picture")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def write_small_png(src, dst, zoom=1):
    """A quarter of the screenshot's size; `zoom` times closer to its middle."""
    width, height, channels, rows = read_png(src)
    if zoom > 1:
        cw, ch_ = width // zoom, height // zoom
        x0, y0 = (width - cw) // 2, (height - ch_) // 2
        rows = [r[x0 * channels:(x0 + cw) * channels] for r in rows[y0:y0 + ch_]]
        width, height = cw, ch_
    shrink = max(1, SHRINK // zoom)
    w, h = width // shrink, height // shrink
    out = bytearray()
    for y in range(h):
        out.append(0)
        block = rows[y * shrink:(y + 1) * shrink]
        for x in range(w):
            for ch in range(3):
                total = 0
                for r in block:
                    for dx in range(shrink):
                        total += r[(x * shrink + dx) * channels + ch]
                out.append(total // (shrink * shrink))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b""))
    with open(dst, "wb") as f:
        f.write(png)


# ---- scenes to picture ----

def camera(view):
    # Looks down 28 degrees at a point a little above the ground.
    aim = view * 0.12
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, round(aim + view * 0.53, 3), -view],
            "rotation": [28, 0, 0],
            "components": [{"type": "Camera", "fieldOfView": 40, "clear": "Gradient",
                            "background": "#8ec5ff", "backgroundBottom": "#f6e7c8", "farClip": view * 10}]}


def world_scene(view, objects, plain=False):
    # A patch of grass that things stand on (the scalable ones are bodies that fall).
    grass = {"name": "Grass", "tag": "Ground", "position": [0, -0.05, 0], "scale": [view * 1.6, 0.1, view * 1.6],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "segments": 24, "color": "#9bd672"},
                            {"type": "BoxCollider"}]}
    return {"objects": [camera(view), {"template": "Sun"}] + ([] if plain else [grass]) + objects}


def ui_scene(instance):
    return {"objects": [camera(8), {"template": "Sun"},
                        {"name": "Screen", "components": [{"type": "Canvas", "match": 0.5}],
                         "children": [instance]}]}


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: catalogue.py PROJECT_DIR TRISIZE_BINARY")
    project, trisize = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    data = os.path.join(project, "data")
    images = os.path.join(project, "docs", "images")
    os.makedirs(images, exist_ok=True)
    work = tempfile.mkdtemp(prefix="trisize-catalogue-")
    try:
        shutil.copytree(data, os.path.join(work, "data"))
        scenes_dir = os.path.join(work, "data", "scenes")
        shots = []  # (scene name, picture name, scene document, zoom)
        templates = sorted(f[:-5] for f in os.listdir(os.path.join(data, "prefabs")) if f.endswith(".json"))
        entries = []
        for name in templates:
            show = SHOW.get(name, {"view": 7})
            if name not in SHOW:
                print(f"catalogue: {name} has no entry in SHOW (tools/catalogue/catalogue.py): shown from 7 m")
            instance = {"template": name}
            if "at" in show:
                instance["position"] = show["at"]
            picture = None
            if show.get("ui"):
                shots.append(("Catalogue " + name, "template-" + name, ui_scene(instance), show.get("zoom", 1)))
                picture = "template-" + name
            elif show.get("level"):
                with open(os.path.join(project, "tools", "newlevel", "level.json"), encoding="utf-8") as f:
                    level = json.loads(strip_comments(f.read().replace("@NAME_TEXT@", "New level")
                                                      .replace("@NAME@", "New level").replace("@LEVEL@", "5")))
                shots.append(("Catalogue " + name, "template-" + name, level, 1))
                picture = "template-" + name
            elif not show.get("none"):
                shots.append(("Catalogue " + name, "template-" + name,
                              world_scene(show["view"], [instance], show.get("plain", False)), 1))
                picture = "template-" + name
            note = show.get("none") if isinstance(show.get("none"), str) else None
            entries.append((name, header_comment(os.path.join(data, "prefabs", name + ".json")), picture, note))
        recipes = load(os.path.join(HERE, "recipes.json"))
        for r in recipes:
            shots.append(("Catalogue recipe " + r["name"], "recipe-" + r["name"], world_scene(r["view"], r["objects"]), 1))
        project_json = os.path.join(work, "data", "project.json")
        with open(project_json, encoding="utf-8") as f:
            text = f.read()
        extra = ", ".join(json.dumps(s[0]) for s in shots)
        text = re.sub(r'("scenes"\s*:\s*\[)', lambda m: m.group(1) + extra + ", ", text, count=1)
        with open(project_json, "w", encoding="utf-8") as f:
            f.write(text)
        for scene, picture, doc, zoom in shots:
            with open(os.path.join(scenes_dir, scene + ".json"), "w", encoding="utf-8") as f:
                json.dump(doc, f, indent=1)
        for scene, picture, doc, zoom in shots:
            big = os.path.join(work, picture + ".png")
            result = subprocess.run([trisize, "--screenshot", big, "--frames", "90", "--scene", scene,
                                     "--data", os.path.join(work, "data"),
                                     "--prefs", os.path.join(work, "prefs.db")],
                                    capture_output=True, text=True)
            if result.returncode != 0 or not os.path.exists(big):
                sys.exit(f"catalogue: the picture of {scene} failed:\n{result.stderr}")
            write_small_png(big, os.path.join(images, picture + ".png"), zoom)
            print(f"catalogue: docs/images/{picture}.png")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    md = ["# Catalogue of templates and puzzle recipes", "",
          "<!-- Written by ./do catalogue (tools/catalogue/): every picture is the game's own screenshot.",
          "     Run it again after adding or changing a template or a recipe. -->", "",
          "Every template of `data/prefabs/`, with what its file says it is, and the recipes that build the",
          "game's puzzles from the building blocks. Settings of each component: `docs/components.md`;",
          "the format: `docs/level-data.md`.", "", "## Templates", ""]
    for name, text, picture, note in entries:
        md.append(f"### {name}")
        md.append("")
        if picture:
            md.append(f"![{name}](images/{picture}.png)")
            md.append("")
        md.append((text or "(its file has no description)") + (f" (No picture: {note}.)" if note else ""))
        md.append("")
    md += ["## Puzzle recipes", ""]
    for r in recipes:
        md += [f"### {r['title']}", "", f"![{r['title']}](images/recipe-{r['name']}.png)", "", r["text"], "",
               "```json", json.dumps(r["objects"], indent=1), "```", ""]
    with open(os.path.join(project, "docs", "catalogue.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(md).rstrip("\n") + "\n")
    print("catalogue: docs/catalogue.md")


if __name__ == "__main__":
    main()
