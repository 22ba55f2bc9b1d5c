#!/usr/bin/env python3
"""Writes the skeleton of a new level (./do new-level NAME).

- data/scenes/NAME.json from the level template (tools/newlevel/level.json): camera, sun, landing
  marker and rest point, the turning world on its island with "Objects", three monuments and their
  targets, and the level canvas with the level's number;
- NAME in the scene list of data/project.json;
- its button on the level selection (data/scenes/LevelSelect.json), by the numbering rule: a level
  records the next odd number after the highest one recorded so far, and its button opens once the
  level before it recorded its number;
- tests/scenarios/<name>.txt, a scenario that solves the skeleton with the pointer.

Files are edited as text, so their comments and layout stay as they were.
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


# ---- JSON with comments, with the place of every value in the text ----

class Node:
    def __init__(self, kind, start):
        self.kind = kind      # "object", "array" or "value"
        self.start = start
        self.end = start
        self.items = []       # object: [(key, Node)]; array: [Node]
        self.value = None     # plain values

    def get(self, key):
        for k, v in self.items:
            if k == key:
                return v
        return None

    def plain(self):
        if self.kind == "object":
            return {k: v.plain() for k, v in self.items}
        if self.kind == "array":
            return [v.plain() for v in self.items]
        return self.value


class Parser:
    def __init__(self, text, name):
        self.text, self.name, self.i = text, name, 0

    def fail(self, what):
        line = self.text.count("\n", 0, self.i) + 1
        sys.exit(f"new-level: {self.name}:{line}: {what}")

    def blank(self):
        t = self.text
        while self.i < len(t):
            if t[self.i] in " \t\r\n":
                self.i += 1
            elif t.startswith("//", self.i):
                end = t.find("\n", self.i)
                self.i = len(t) if end < 0 else end
            elif t.startswith("/*", self.i):
                end = t.find("*/", self.i + 2)
                if end < 0:
                    self.fail("a comment that never ends")
                self.i = end + 2
            else:
                break

    def string(self):
        start = self.i
        self.i += 1
        while self.i < len(self.text) and self.text[self.i] != '"':
            self.i += 2 if self.text[self.i] == "\\" else 1
        if self.i >= len(self.text):
            self.fail("a string that never ends")
        self.i += 1
        return json.loads(self.text[start:self.i])

    def value(self):
        self.blank()
        t = self.text
        if self.i >= len(t):
            self.fail("the file ends too early")
        c = t[self.i]
        if c == "{":
            node = Node("object", self.i)
            self.i += 1
            self.blank()
            if t[self.i] == "}":
                self.i += 1
            else:
                while True:
                    self.blank()
                    if t[self.i] != '"':
                        self.fail("expected a key")
                    key = self.string()
                    self.blank()
                    if t[self.i] != ":":
                        self.fail("expected ':'")
                    self.i += 1
                    node.items.append((key, self.value()))
                    self.blank()
                    if t[self.i] == ",":
                        self.i += 1
                        continue
                    if t[self.i] == "}":
                        self.i += 1
                        break
                    self.fail("expected ',' or '}'")
        elif c == "[":
            node = Node("array", self.i)
            self.i += 1
            self.blank()
            if t[self.i] == "]":
                self.i += 1
            else:
                while True:
                    node.items.append(self.value())
                    self.blank()
                    if t[self.i] == ",":
                        self.i += 1
                        continue
                    if t[self.i] == "]":
                        self.i += 1
                        break
                    self.fail("expected ',' or ']'")
        elif c == '"':
            node = Node("value", self.i)
            node.value = self.string()
        else:
            node = Node("value", self.i)
            m = re.compile(r"-?\d+(\.\d+)?([eE][-+]?\d+)?|true|false|null").match(t, self.i)
            if not m:
                self.fail("expected a value")
            self.i = m.end()
            node.value = json.loads(m.group(0))
        node.end = self.i
        return node


def parse(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    p = Parser(text, path)
    root = p.value()
    p.blank()
    if p.i != len(text):
        p.fail("text after the end of the document")
    return text, root


def indent_of(text, pos):
    line_start = text.rfind("\n", 0, pos) + 1
    return text[line_start:pos] if text[line_start:pos].strip() == "" else ""


def dump_at(value, indent):
    """JSON in the level data's layout, indented to sit at `indent`."""
    lines = json.dumps(value, indent=1, ensure_ascii=False).split("\n")
    return ("\n" + indent).join(lines)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# ---- the level ----

SAFE = re.compile(r"^[A-Za-z0-9 _\-'.]+$")


def level_numbers(scenes_dir):
    numbers = []
    for name in sorted(os.listdir(scenes_dir)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(scenes_dir, name), encoding="utf-8") as f:
            numbers += [int(n) for n in re.findall(r'"levelNumber"\s*:\s*(\d+)', f.read())]
    return numbers


def objects_in(node):
    """Every object of a scene tree (instances too), depth first."""
    if node.kind == "object":
        yield node
        for key in ("objects", "children"):
            child = node.get(key)
            if child is not None and child.kind == "array":
                for c in child.items:
                    yield from objects_in(c)
    elif node.kind == "array":
        for c in node.items:
            yield from objects_in(c)


def has_component(obj, type_name):
    comps = obj.get("components")
    return comps is not None and any(c.kind == "object" and c.get("type") is not None and
                                     c.get("type").value == type_name for c in comps.items)


def add_to_scene_list(data, name):
    path = os.path.join(data, "project.json")
    text, root = parse(path)
    scenes = root.get("scenes")
    if scenes is None or scenes.kind != "array" or not scenes.items:
        sys.exit(f"new-level: {path}: no scene list")
    if name in [s.value for s in scenes.items]:
        sys.exit(f"new-level: \"{name}\" is already in the scene list of {path}")
    # Before the ending, when the list has one; otherwise at the end.
    names = [s.value for s in scenes.items]
    if "End of Game" in names:
        at = scenes.items[names.index("End of Game")].start
        text = text[:at] + json.dumps(name) + ", " + text[at:]
    else:
        at = scenes.items[-1].end
        text = text[:at] + ", " + json.dumps(name) + text[at:]
    return path, text


def add_link_button(path, text, root, name, level):
    """The level selection of named buttons (LevelSelectLink): one more below the last."""
    buttons = [o for o in objects_in(root) if has_component(o, "LevelSelectLink")]
    if not buttons:
        sys.exit(f"new-level: {path}: no level button to follow")
    last = buttons[-1]
    button = last.plain()
    ident = re.sub(r"[^A-Za-z0-9]", "", name)
    ident = (ident[:1].lower() + ident[1:]) or "level"
    old_id = button.get("id")
    button["id"], button["name"] = ident, name
    for c in button.get("components", []):
        if c.get("type") == "LevelSelectLink":
            c["levelName"] = name
    overrides = button.setdefault("overrides", {})
    root_over = overrides.setdefault("", {})
    for binding in root_over.get("Button", {}).get("onClick", []):
        if binding.get("target") == old_id:
            binding["target"] = ident
    rect = root_over.get("UiRect", {})
    if "anchoredPosition" in rect and len(buttons) >= 2:
        prev = buttons[-2].plain().get("overrides", {}).get("", {}).get("UiRect", {}).get("anchoredPosition")
        pos = rect["anchoredPosition"]
        if prev:
            rect["anchoredPosition"] = [pos[0] + (pos[0] - prev[0]), pos[1] + (pos[1] - prev[1])]
    label = overrides.setdefault("Label", {}).setdefault("Text", {})
    label["text"] = f"{len(buttons) + 1}  {name}"
    label.pop("key", None)
    indent = indent_of(text, last.start)
    return text[:last.end] + ",\n" + indent + dump_at(button, indent) + text[last.end:]


def add_map_button(path, text, root, name, level):
    """The level map of numbered buttons (LevelButton): the first free slot of the level's row."""
    row = 1 if level <= 13 else 2 if level <= 27 else 3
    rows = [o for o in objects_in(root) if o.get("name") is not None and o.get("name").value == f"Row{row}"]
    if not rows:
        sys.exit(f"new-level: {path}: no \"Row{row}\" for a level that records {level}")
    slots = [o for o in objects_in(rows[0])
             if o.get("template") is not None and o.get("template").value == "LevelSlot"]
    if not slots:
        sys.exit(f"new-level: {path}: row {row} has no free slot (\"LevelSlot\") for the new level")
    slot = slots[0]
    ident = re.sub(r"[^A-Za-z0-9]", "", name)
    ident = (ident[:1].lower() + ident[1:]) or "level"
    # The number on the plate: the level's place on the map (levels record 1, 3, 5, ...).
    place = (level + 1) // 2
    button = {
        "template": "LevelButton",
        "id": ident,
        "name": name,
        "position": slot.plain().get("position", [0, 0, 0]),
        "overrides": {
            "": {
                "PlayLevel": {"canvas": "canvas", "levelName": name, "row": row},
                "UnlockLevel": {"neededNumber": level - 2, "UnlockedNumber": level - 1},
            },
            "Plaque/Name": {"Text": {"text": name}},
            "Number/Label": {"Text": {"text": str(place)}},
        },
    }
    if level == 1:
        button["overrides"][""]["UnlockLevel"] = {"neededNumber": -1, "UnlockedNumber": 0}
    indent = indent_of(text, slot.start)
    return text[:slot.start] + dump_at(button, indent) + text[slot.end:]


def add_button(data, name, level):
    path = os.path.join(data, "scenes", "LevelSelect.json")
    text, root = parse(path)
    if any(o.get("template") is not None and o.get("template").value == "LevelButton" for o in objects_in(root)):
        text = add_map_button(path, text, root, name, level)
    else:
        text = add_link_button(path, text, root, name, level)
    return path, text


def script_word(name):
    return json.dumps(name) if re.search(r"[\s\"#]", name) or name != name.strip() else name


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: new_level.py PROJECT_DIR NAME")
    project, name = sys.argv[1], sys.argv[2]
    data = os.path.join(project, "data")
    if not SAFE.match(name) or len(name) > 64 or name[0] in ". " or name != name.strip():
        sys.exit(f"new-level: \"{name}\" cannot be a scene name: use letters, digits, blanks and _-'. "
                 "(64 at most, not starting with a dot or a blank)")
    scene = os.path.join(data, "scenes", name + ".json")
    if os.path.exists(scene):
        sys.exit(f"new-level: {scene} exists already")
    slug = re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_") or "level"
    scenario = os.path.join(project, "tests", "scenarios", slug + "_run.txt")
    if os.path.exists(scenario):
        sys.exit(f"new-level: {scenario} exists already")
    numbers = level_numbers(os.path.join(data, "scenes"))
    top = max(numbers, default=-1)
    level = top + 2 if top % 2 == 1 else top + 1
    if level < 1:
        level = 1

    # Every edit is made before the first file is written: a refusal leaves the data as it was.
    edits = [add_to_scene_list(data, name), add_button(data, name, level)]
    with open(os.path.join(HERE, "level.json"), encoding="utf-8") as f:
        skeleton = f.read()
    skeleton = (skeleton.replace("@NAME_TEXT@", json.dumps(name)[1:-1])
                .replace("@NAME@", name).replace("@LEVEL@", str(level)))
    with open(os.path.join(HERE, "scenario.txt"), encoding="utf-8") as f:
        script = f.read()
    with open(os.path.join(HERE, "monument.txt"), encoding="utf-8") as f:
        monument = f.read()
    flags = {1: "monumentOne", 2: "monumentTwo", 3: "monumentThree"}
    steps = "".join(monument.replace("@N@", str(n)).replace("@FLAG@", flags[n]) for n in (1, 2, 3))
    script = (script.replace("@MONUMENTS@", steps.rstrip("\n")).replace("@NAME_WORD@", script_word(name))
              .replace("@NAME@", name).replace("@LEVEL@", str(level)))
    for path, text in edits:
        write(path, text)
    write(scene, skeleton)
    write(scenario, script)
    print(f"new-level: wrote {os.path.relpath(scene, project)} (it records level {level}), "
          f"{os.path.relpath(scenario, project)}, and added \"{name}\" to data/project.json and its "
          f"button to data/scenes/LevelSelect.json")


if __name__ == "__main__":
    main()
