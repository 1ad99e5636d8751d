#!/usr/bin/env python3
"""Writes the last forest level: content/scenes/05_Forest.scene, its ground mesh
content/meshes/Forest05_Ground.mesh and the credits panel pictures content/textures/Panel_*.png.
A forest route of about 230 m runs north over hills and hollows between rock walls; near its end
a HUNT_PLAYER trigger sets the bird on the mother, and the closing camera scenes and the credits
follow. Run from the repository root, then bake the navigation:
    build/default/app/brannok nav bake content/scenes/05_Forest.scene
The output is committed."""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "pictures"))
sys.path.insert(0, str(ROOT / "tools"))
from make_placeholders import png  # noqa: E402  (the shared PNG writer)
import levelkit as lk  # noqa: E402
from levelkit import prim, box_trigger, pose  # noqa: E402

CONTENT = ROOT / "content"

# The ground: a height field 50 m wide (x from -25) and 250 m long (z from -15), 2 m cells.
X0, Z0, WIDTH, LENGTH, CELL = -25.0, -15.0, 50.0, 250.0, 2.0


def height(x, z):
    """Rolling hills and hollows along the route, banks rising towards the walls."""
    h = 1.1 * math.sin(z / 19.0) * math.cos(x / 13.0) + 0.7 * math.sin(z / 37.0 + 1.3)
    h += 0.4 * math.sin(x / 7.0 + z / 11.0)
    bank = max(0.0, abs(x) - 14.0)
    h += 0.035 * bank * bank
    return round(h, 3)


HF = lk.HeightField(X0, Z0, WIDTH, LENGTH, CELL, height)
at = HF.at


def panel(top, bottom, leaf):
    """A dusk gradient with a row of dark tree tops along the bottom and a pale moon."""
    def pixel(x, y, w=256, h=256):
        t = y / (h - 1)
        col = [int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)]
        ridge = h * 0.78 + 10 * math.sin(x / 9.0) + 6 * math.sin(x / 3.7)
        if y > ridge:
            col = list(leaf)
        mx, my = x - w * 0.78, y - h * 0.2
        if mx * mx + my * my < 14 * 14:
            col = [240, 236, 210]
        return (col[0], col[1], col[2], 255)
    return pixel


def write_panels():
    png(CONTENT / "textures" / "Panel_Dusk.png", 256, 256,
        panel((38, 44, 82), (190, 120, 90), (22, 34, 24)))
    png(CONTENT / "textures" / "Panel_Night.png", 256, 256,
        panel((10, 14, 36), (40, 52, 96), (12, 20, 16)))
    png(CONTENT / "textures" / "Panel_Dawn.png", 256, 256,
        panel((120, 150, 200), (236, 200, 150), (40, 60, 36)))
    png(CONTENT / "textures" / "Panel_Wide.png", 512, 256,
        lambda x, y: panel((60, 70, 110), (210, 160, 110), (28, 40, 28))(x // 2, y))


def terrain():
    kids = [HF.ground("Forest05_Ground", "Forest05_Ground")] + HF.cliffs()
    # Boulders and outcrops along the edges, a few in the route to walk round.
    rocks = [(-17, 8, 3), (18, 20, 4), (-19, 41, 5), (16, 55, 3.5), (9, 70, 2.2), (-18, 84, 4),
             (19, 101, 5), (-10, 118, 2.4), (17, 133, 4), (-18, 150, 4.5), (12, 166, 2.6),
             (-17, 181, 3.5), (19, 196, 4), (-16, 214, 5), (18, 226, 4)]
    for k, (x, z, r) in enumerate(rocks):
        kids.append(prim("Rock_%02d" % (k + 1), at(x, z, r * 0.25), [r, r * 0.75, r * 0.9],
                         "sphere", "Rock", "Terrain", "SphereCollider"))
    return {"name": "01_Terrain", "children": kids}


def obstacles():
    trees = [(-9, 12), (10, 30), (-12, 48), (7, 62), (-7, 77), (11, 92), (-11, 108), (6, 124),
             (-8, 140), (12, 158), (-10, 172), (8, 188), (-12, 204), (10, 218)]
    kids = [lk.tree(HF, "Tree_%02d" % (k + 1), x, z) for k, (x, z) in enumerate(trees)]
    return {"name": "02_Obstacles", "children": kids}


def cover():
    spots = [(6, 25), (-6, 66), (5, 112), (-5, 160), (0, 222)]
    return {"name": "03_Cover",
            "children": [lk.thicket(HF, "Thicket_%02d" % (k + 1), x, z) for k, (x, z) in enumerate(spots)]}


def food():
    sandbox = lk.load_scene(CONTENT / "scenes" / "Sandbox.scene")
    group = next(n for n in sandbox["nodes"] if n.get("name") == "05_Food")
    by = {c["name"]: c for c in group["children"]}
    kids = []
    # Fruit trees and roots along the route (the sandbox's, moved onto this ground).
    for k, (x, z) in enumerate(((-9.5, 35), (9.5, 98), (-9.5, 150))):
        t = by["FruitTree"]
        kids.append(HF.shifted(t, x - t["position"][0], z - t["position"][2], "FruitTree_%02d" % (k + 1)))
    for k, (x, z) in enumerate(((3, 18), (-4, 88), (4, 136), (-3, 192))):
        for part in ("Root_01", "Root_01_Mound"):
            r = by[part]
            suffix = "_Mound" if part.endswith("Mound") else ""
            kids.append(HF.shifted(r, x - by["Root_01"]["position"][0], z - by["Root_01"]["position"][2],
                                "Root_%02d%s" % (k + 1, suffix)))
    return {"name": "05_Food", "children": kids}


END_Z = 222.0  # the clearing where the attack ends
KIDS = [(-3, END_Z + 1), (-1.5, END_Z + 2.5), (0, END_Z + 3), (1.5, END_Z + 2.5), (3, END_Z + 1)]


def hazards():
    kids = []
    circuit = {"name": "BirdCircuit", "components": [{"type": "BirdSplineDebug"}], "children": [
        {"name": "P%d" % k, "position": [round(20 * math.sin(k * math.pi / 3), 2), 30,
                                         round(END_Z - 30 + 20 * math.cos(k * math.pi / 3), 2)]}
        for k in range(6)]}
    ending = {"name": "EndingSpline", "components": [{"type": "BirdSplineDebug"}], "children": [
        {"name": "P%d" % k, "position": [round(30 * math.sin(k * math.pi / 4), 2),
                                         round(14 + 2 * math.sin(k * math.pi / 2), 2),
                                         round(END_Z - 55 + 30 * math.cos(k * math.pi / 4), 2)]}
        for k in range(8)]}
    kids += [circuit, ending]
    kids.append({"name": "EndDiveTowards", "position": [30, 25, END_Z + 40]})
    kids.append({"name": "KidPositions", "children": [
        {"name": "Kid%d" % k, "position": at(x, z, 0.2)} for k, (x, z) in enumerate(KIDS)]})
    kids.append({"template": "Bird", "name": "Bird", "position": [0, 30, END_Z - 10],
                 "overrides": [{"path": "", "type": "Bird",
                                "_startSpline": "05_Hazards/BirdCircuit",
                                "_endingSpline": "05_Hazards/EndingSpline",
                                "_endDiveTowards": "05_Hazards/EndDiveTowards",
                                "_endingSound": "bird_ending_01",
                                "_doesReturn": True, "_active": False, "_radius": 8,
                                "_kidPositions": ["05_Hazards/KidPositions/Kid%d" % k
                                                  for k in range(5)],
                                "_scenes": scenes()}]})
    kids.append(box_trigger("BirdTrigger_Hunt", at(0, END_Z - 16, 1.5), [46, 3, 3],
                            {"type": "BirdTrigger", "_type": "HUNT_PLAYER"}))
    return {"name": "05_Hazards", "children": kids}


WHITE, GOLD, GREEN, ROSE = [1, 1, 1, 1], [0.95, 0.8, 0.4, 1], [0.75, 0.9, 0.6, 1], [0.95, 0.7, 0.65, 1]


def credits(bg, words, colors):
    return {"_bg": bg, "_words": words, "_wordColors": colors}


def scenes():
    """Eleven closing scenes; the bird inserts its own credits page after the third."""
    shots = "06_Scenes/"
    cs = lambda i, k: shots + "Shot%02d/%s" % (i, k)
    starts = lambda i: [shots + "Shot%02d/Start%d" % (i, k) for k in range(5)]
    ends = lambda i: [shots + "Shot%02d/End%d" % (i, k) for k in range(5)]
    move = lambda i, t, **kw: dict({"_point1": cs(i, "Point1"), "_point2": cs(i, "Point2"),
                                    "_time": t}, **kw)
    return [
        move(0, 7, _cubStarts=starts(0), _cubEnds=ends(0), _musicClip="ending_music_01"),
        move(1, 6),
        {"_font": "Default", "_containers": [
            credits("Panel_Dusk", "Brannok a game", [GOLD, WHITE, WHITE]),
            credits("Panel_Night", "Design Oda Renquist", [GREEN, WHITE, WHITE]),
            credits("Panel_Dawn", "Code Lasse Morrow", [GREEN, WHITE, WHITE]),
            credits("Panel_Dusk", "Art and Animation", [GREEN, GREEN, GREEN]),
            credits("Panel_Night", "Mira Tallis Ben Arkwood", [WHITE, WHITE, WHITE, WHITE])]},
        move(3, 6, _cubStarts=starts(3), _cubEnds=ends(3)),
        {"_font": "Default", "_containers": [
            credits("Panel_Wide", "Sound Greta Wilde", [GREEN, WHITE, WHITE]),
            credits("Panel_Dawn", "Music Jonah Pell", [GREEN, WHITE, WHITE])]},
        move(5, 6),
        {"_font": "Default", "_listCredits": True, "_containers": [
            credits("Panel_Night", "", []),
            credits(None, "Testing", [GOLD]),
            credits(None, "Rhea Castell", [WHITE]),
            credits(None, "Tom Ferreby", [WHITE]),
            credits(None, "Ines Harlow", [WHITE])]},
        move(7, 6, _cubStarts=starts(7), _cubEnds=ends(7)),
        {"_font": "Default", "_containers": [
            credits("Panel_Dusk", "Thanks for playing", [WHITE, WHITE, GOLD])]},
        {"_containers": [credits("Panel_Dawn", "Made by a small team", [WHITE, WHITE, WHITE, GOLD, GOLD])]},
        move(10, 10, _endGame=True),
    ]


def shots():
    kids = []
    spots = {0: (END_Z + 4, True), 1: (END_Z + 10, False), 3: (END_Z + 4, True),
             5: (END_Z - 6, False), 7: (END_Z + 4, True), 10: (END_Z + 30, False)}
    for i, (z, cubs) in spots.items():
        look = at(0, z, 0.5)
        p1 = pose("Point1", [-9 + i, look[1] + 3.5, z - 10], look)
        p2 = pose("Point2", [7 - i * 0.5, look[1] + 2.5, z - 7], look)
        if i == 10:
            # The last shot looks back south over the route, where the bird flies its last
            # circles with the mother.
            p1 = pose("Point1", [4, look[1] + 3, END_Z - 8], [0, 12, END_Z - 55])
            p2 = pose("Point2", [-4, look[1] + 5, END_Z - 2], [0, 16, END_Z - 60])
        shot = {"name": "Shot%02d" % i, "children": [p1, p2]}
        if cubs:
            for k in range(5):
                sx, sz = -4 + 2 * k, z - 2
                shot["children"].append({"name": "Start%d" % k, "position": at(sx, sz, 0.2)})
                shot["children"].append({"name": "End%d" % k, "position": at(sx * 1.5, sz + 9, 0.2)})
        kids.append(shot)
    return {"name": "06_Scenes", "children": kids}


def sounds():
    """Wind over the forest, the forest's ambient sound over the route, birdsong spots and a
    brook by the walls, and the music: calm from the start, a threat layer before the hunt."""
    x1, z1 = X0 + WIDTH, Z0 + LENGTH
    kids = [lk.wind(rotation=(0, 60, 0), strength=1.3, speed=0.35),
            lk.ambient_area("Ambient_Forest", [0, 0, 0], [(X0, Z0), (x1, Z0), (x1, z1), (X0, z1)],
                            "forest05_ambient_loop", volume=0.5, height=40),
            lk.looping_sound("Brook", at(-19, 60, 0.5), "brook_loop", near=4, far=22)]
    for k, (x, z) in enumerate(((12, 14), (-14, 58), (13, 104), (-12, 146), (12, 186))):
        kids.append(lk.looping_sound("Birdsong_%02d" % (k + 1), at(x, z, 5), "forest05_birds_loop",
                                     near=5, far=28))
    kids.append(lk.music_trigger("MusicStart", at(0, 3, 1.5), [WIDTH - 4, 3, 2],
                                 [("music_layer_01", 2, 2, True), ("music_layer_02", 4, 2, True)]))
    kids.append(lk.music_trigger("MusicThreat", at(0, END_Z - 40, 1.5), [WIDTH - 4, 3, 2],
                                 [("music_layer_01", 2, 2, True), ("music_layer_02", 2, 3, False),
                                  ("forest05_threat_01", 3, 3, True)]))
    return {"name": "08_Sound", "children": kids}


def main():
    write_panels()
    HF.write_mesh("Forest05_Ground", "05_Forest", "tools/forest05/make_forest05.py")
    nav = [(x, z) for z in range(-8, int(Z0 + LENGTH) - 4, 8) for x in (-9, 0, 9)]
    lk.write_height_map(HF, "Forest05_Heights")
    level = lk.level_nodes(HF, nav)
    level["children"].append(lk.blended_terrain(HF, "Forest05_Heights", [0.24, 0.36, 0.16, 1]))
    nodes = [level, terrain(), obstacles(), cover(), lk.camera(HF), food(),
             hazards(), shots(), sounds()] + lk.family(HF)
    lk.write_scene("05_Forest", """
05_Forest: the last level, a forest route of about 230 m north over hills and
hollows between cliffs, with food and cover on the way. Near its end the bird
turns on the mother; the closing camera scenes and the credits follow and the game
returns to Menu_00. Written by tools/forest05/make_forest05.py; the navigation
links are baked (brannok nav bake).""", nodes)


if __name__ == "__main__":
    main()
