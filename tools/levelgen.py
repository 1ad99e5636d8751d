#!/usr/bin/env python3
"""Writes the menu scenes Menu_02, Menu_03 and Menu_05: the first stretch of a level's landscape
(a walled strip of ground with trees along its sides) in that level's light and fog, behind the
menus of Menu_01. The levels themselves have generators of their own (tools/<level>/).

    tools/levelgen.py [CONTENT_DIR]

The output is committed; run it again after changing the table below."""

import copy
import json
import random
import re
import sys
from pathlib import Path

CONTENT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content")
SCENES = CONTENT / "scenes"


def load(name):
    text = (SCENES / f"{name}.scene").read_text()
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def root(scene, name):
    for n in scene["nodes"]:
        if n.get("name") == name:
            return copy.deepcopy(n)
    raise KeyError(name)


def child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)


def box(name, pos, scale, material, layer="Terrain", collider=True, extra=None):
    comps = []
    if collider:
        comps.append({"type": "BoxCollider", "_isTrigger": False})
    comps += [{"type": "MeshFilter", "_primitive": "box"},
              {"type": "MeshRenderer", "_materials": [material]}]
    comps += extra or []
    n = {"name": name, "position": pos, "scale": scale, "components": comps}
    if layer:
        n["layer"] = layer
    return n


def terrain(width, length, ground):
    z = (length - 8) / 2
    return {"name": "01_Terrain", "children": [
        box("Ground", [0, -0.5, z], [width, 1, length + 8], ground,
            extra=[{"type": "GroundTheme", "_effectPrefab": "GroundDust"}]),
        box("Wall_L", [-width / 2 - 0.5, 2, z], [1, 4, length + 10], "Rock"),
        box("Wall_R", [width / 2 + 0.5, 2, z], [1, 4, length + 10], "Rock"),
        box("Wall_Back", [0, 2, -8.5], [width + 2, 4, 1], "Rock"),
        box("Wall_Front", [0, 2, length + 0.5], [width + 2, 4, 1], "Rock"),
    ]}


def trees(width, length, rng, crown, keep_clear):
    out = []
    z = 4.0
    i = 1
    while z < length - 4:
        for side in (-1, 1):
            x = side * (width / 2 - rng.uniform(1.5, 3.5))
            if any(a <= z <= b for a, b in keep_clear):
                continue
            out.append({"name": f"Tree_{i:02d}", "position": [round(x, 2), 0, round(z + rng.uniform(-2, 2), 2)],
                        "children": [
                            box("Trunk", [0, 2, 0], [0.6, 4, 0.6], "Wood"),
                            {"name": "Crown", "position": [0, 5, 0], "scale": [3.2, 3.2, 3.2],
                             "components": [{"type": "MeshFilter", "_primitive": "sphere"},
                                            {"type": "MeshRenderer", "_materials": [crown]}]}]})
            i += 1
        z += rng.uniform(9, 14)
    return {"name": "02_Obstacles", "children": out}


def sky(camera_root, plan):
    """The sky behind the level: the camera clears to its fog colour."""
    for cam in camera_root["children"]:
        for comp in cam.get("components", []):
            if comp["type"] == "Camera":
                comp["_clearFlags"] = "SOLID_COLOR"
                comp["_backgroundColor"] = plan["environment"]["_fogColor"]
    return camera_root


def river(z, width):
    return {"name": "06_River", "position": [0, 0, z], "children": [
        box("Water", [0, 0.02, 0], [width, 0.02, 8], "Water", layer=None, collider=False),
        box("Bank_S", [0, 0.05, -5], [width, 0.1, 2], "Earth", layer=None, collider=False),
        box("Bank_N", [0, 0.05, 5], [width, 0.1, 2], "Earth", layer=None, collider=False),
        {"name": "Waves", "position": [0, 0, 0]},
    ]}


# The light, fog and ground of each level, for its menu scene.
LEVELS = {
    "04_Night": {
        "comment": "04_Night: the night route: a long dark glade closed by rock walls under a weak "
                   "blue moon and close fog, cover and a few roots on the way, the family restored "
                   "from the save, the end trigger to 02_Fire_01.",
        "seed": 4, "length": 260, "width": 30, "ground": "Earth", "crown": "Leaves",
        "light": {"_intensity": 0.25, "_color": [0.55, 0.65, 1.0, 1]}, "sun": [35, 200, 0],
        "environment": {"_fog": True, "_fogColor": [0.04, 0.05, 0.1, 1], "_fogStartDistance": 6,
                        "_fogEndDistance": 45, "_ambientLight": [0.08, 0.09, 0.15, 1]},
        "next": "02_Fire_01", "cover_at": 60, "food_at": 140,
    },
    "02_Fire_01": {
        "comment": "02_Fire_01: a forest that burns around the route: three fire areas and their "
                   "triggers halfway, cover and food before them, the end trigger to 03_Water.",
        "seed": 2, "length": 260, "width": 50, "ground": "Earth", "crown": "Leaves",
        "light": {"_intensity": 0.8, "_color": [1.0, 0.72, 0.5, 1]},
        "environment": {"_fog": True, "_fogColor": [0.45, 0.32, 0.25, 1], "_fogStartDistance": 10,
                        "_fogEndDistance": 90, "_ambientLight": [0.35, 0.25, 0.2, 1]},
        "next": "03_Water", "cover_at": 40, "food_at": 80, "fire_at": 150, "clear": [150, 165],
    },
    "03_Water": {
        "comment": "03_Water: a river crosses the route between its banks; safe spots and cover "
                   "by the water, frogs at the pond, the end trigger to 05_Forest. The river's "
                   "waves go on the node 06_River/Waves.",
        "seed": 3, "length": 280, "width": 30, "ground": "Grass", "crown": "Leaves",
        "light": {"_intensity": 0.9, "_color": [0.85, 0.92, 1.0, 1]},
        "environment": {"_fog": True, "_fogColor": [0.6, 0.68, 0.75, 1], "_fogStartDistance": 20,
                        "_fogEndDistance": 140, "_ambientLight": [0.35, 0.4, 0.45, 1]},
        "next": "05_Forest", "cover_at": 110, "food_at": 40, "prey_at": 190, "clear": [140],
        "extra": [river(140, 30)],
    },
}


def menu(level_name, plan):
    """The menu scene of a level: the first stretch of its landscape seen from the start, in its
    light, with the menus of Menu_01 on their node."""
    rng = random.Random(plan["seed"])
    base = load("Menu_01")
    lvl = root(base, "00_Level")
    child(lvl, "Sun")["components"][0].update(plan["light"])
    child(lvl, "Sun")["rotation"] = plan.get("sun", [50, 330, 0])
    child(lvl, "Environment")["components"][0].update(plan["environment"])
    length = 80
    nodes = [lvl, terrain(plan["width"], length, plan["ground"]),
             trees(plan["width"], length, rng, plan["crown"], [])]
    for extra in plan.get("menu_extra", []):
        nodes.append(extra)
    nodes += [root(base, "Menus"), sky(root(base, "04_Camera"), plan)]
    return {"nodes": nodes}


MENUS = {
    "Menu_02": ("02_Fire_01", "Menu_02: the menu scene of the burning forest: the smoky, glowing "
                "route behind the main menu, and the node that holds the menus."),
    "Menu_03": ("03_Water", "Menu_03: the menu scene of the river level: the grassy banks and the "
                "water ahead behind the main menu, and the node that holds the menus."),
    "Menu_05": ("05_Forest", "Menu_05: the menu scene of the last forest: an evening forest behind "
                "the main menu, and the node that holds the menus."),
}

# The last forest's own scene is built elsewhere; its menu scene shows an evening forest.
LAST_FOREST = {
    "seed": 5, "width": 30, "ground": "Grass", "crown": "Leaves",
    "light": {"_intensity": 0.7, "_color": [1.0, 0.8, 0.6, 1]}, "sun": [15, 300, 0],
    "environment": {"_fog": True, "_fogColor": [0.55, 0.45, 0.4, 1], "_fogStartDistance": 15,
                    "_fogEndDistance": 110, "_ambientLight": [0.3, 0.28, 0.3, 1]},
}


def main():
    for name, (level_name, comment) in MENUS.items():
        plan = copy.deepcopy(LEVELS.get(level_name, LAST_FOREST))
        if level_name == "03_Water":
            plan["menu_extra"] = [river(20, plan["width"])]
        text = "// " + comment + "\n// Written by tools/levelgen.py.\n"
        text += json.dumps(menu(level_name, plan), indent=1) + "\n"
        (SCENES / f"{name}.scene").write_text(text)
        print("wrote", SCENES / f"{name}.scene")


if __name__ == "__main__":
    main()
