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
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "pictures"))
from make_placeholders import png  # noqa: E402  (the shared PNG writer)

CONTENT = ROOT / "content"

# The ground: a height field 50 m wide (x from -25) and 250 m long (z from -15), 2 m cells.
X0, Z0, WIDTH, LENGTH, CELL = -25.0, -15.0, 50.0, 250.0, 2.0
SX, SZ = int(WIDTH / CELL) + 1, int(LENGTH / CELL) + 1


def height(x, z):
    """Rolling hills and hollows along the route, banks rising towards the walls."""
    h = 1.1 * math.sin(z / 19.0) * math.cos(x / 13.0) + 0.7 * math.sin(z / 37.0 + 1.3)
    h += 0.4 * math.sin(x / 7.0 + z / 11.0)
    bank = max(0.0, abs(x) - 14.0)
    h += 0.035 * bank * bank
    return round(h, 3)


def load_scene(path):
    """Reads one of our scene files (JSON with // comments and trailing commas)."""
    s = path.read_text()
    out, i, in_string = [], 0, False
    while i < len(s):
        c = s[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(s[i + 1])
                i += 2
                continue
            if c == '"':
                in_string = False
            i += 1
            continue
        if c == '"':
            in_string = True
        elif s.startswith("//", i):
            j = s.find("\n", i)
            i = j if j >= 0 else len(s)
            continue
        out.append(c)
        i += 1
    return json.loads(re.sub(r",(\s*[\]}])", r"\1", "".join(out)))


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


def write_ground_mesh():
    verts, uvs, normals, tris = [], [], [], []
    for i in range(SX):
        for j in range(SZ):
            x, z = i * CELL, j * CELL
            verts.append([x, height(X0 + x, Z0 + z), z])
            uvs.append([x / 4.0, z / 4.0])
            dx = height(X0 + x + 0.5, Z0 + z) - height(X0 + x - 0.5, Z0 + z)
            dz = height(X0 + x, Z0 + z + 0.5) - height(X0 + x, Z0 + z - 0.5)
            n = (-dx, 1.0, -dz)
            m = math.sqrt(sum(v * v for v in n))
            normals.append([round(v / m, 4) for v in n])
    for i in range(SX - 1):
        for j in range(SZ - 1):
            a = i * SZ + j
            c0, c = a + 1, (i + 1) * SZ + j
            tris += [a, c0, c, c, c0, c + 1]
    text = "// The ground of 05_Forest (tools/forest05/make_forest05.py).\n"
    text += json.dumps({"vertices": verts, "uv": uvs, "normals": normals, "triangles": tris},
                       separators=(",", ":"))
    (CONTENT / "meshes").mkdir(exist_ok=True)
    (CONTENT / "meshes" / "Forest05_Ground.mesh").write_text(text + "\n")


def at(x, z, up=0.0):
    return [x, round(height(x, z) + up, 3), z]


def prim(name, pos, scale, primitive, material, layer=None, collider=None, rotation=None):
    n = {"name": name, "position": pos, "scale": scale, "components": []}
    if layer:
        n["layer"] = layer
    if rotation:
        n["rotation"] = rotation
    if collider:
        n["components"].append({"type": collider, "_isTrigger": False})
    n["components"] += [{"type": "MeshFilter", "_primitive": primitive},
                        {"type": "MeshRenderer", "_materials": [material]}]
    return n


def box_trigger(name, pos, scale, component):
    return {"name": name, "layer": "Ignore Raycast", "position": pos, "scale": scale,
            "components": [{"type": "BoxCollider", "_isTrigger": True}, component]}


def terrain():
    heights = [height(X0 + i * CELL, Z0 + j * CELL) for j in range(SZ) for i in range(SX)]
    ground = {"name": "Ground", "layer": "Terrain", "position": [X0, 0, Z0], "components": [
        {"type": "TerrainCollider", "_samplesX": SX, "_samplesZ": SZ, "_width": WIDTH,
         "_length": LENGTH, "_heights": heights},
        {"type": "MeshFilter", "_mesh": "Forest05_Ground"},
        {"type": "MeshRenderer", "_materials": ["Grass"]},
        {"type": "GroundTheme", "_effectPrefab": "GroundDust"}]}
    kids = [ground]
    zc, zl = Z0 + LENGTH / 2, LENGTH + 2
    # Cliffs along both sides and at both ends: the family cannot leave the route.
    for name, x in (("Cliff_W", X0 - 0.5), ("Cliff_E", X0 + WIDTH + 0.5)):
        kids.append(prim(name, [x, 4, zc], [1, 16, zl], "box", "Rock", "Terrain", "BoxCollider"))
    for name, z in (("Cliff_S", Z0 - 0.5), ("Cliff_N", Z0 + LENGTH + 0.5)):
        kids.append(prim(name, [0, 4, z], [WIDTH + 2, 16, 1], "box", "Rock", "Terrain",
                         "BoxCollider"))
    # Boulders and outcrops along the edges, a few in the route to walk round.
    rocks = [(-17, 8, 3), (18, 20, 4), (-19, 41, 5), (16, 55, 3.5), (9, 70, 2.2), (-18, 84, 4),
             (19, 101, 5), (-10, 118, 2.4), (17, 133, 4), (-18, 150, 4.5), (12, 166, 2.6),
             (-17, 181, 3.5), (19, 196, 4), (-16, 214, 5), (18, 226, 4)]
    for k, (x, z, r) in enumerate(rocks):
        kids.append(prim("Rock_%02d" % (k + 1), at(x, z, r * 0.25), [r, r * 0.75, r * 0.9],
                         "sphere", "Rock", "Terrain", "SphereCollider"))
    return {"name": "01_Terrain", "children": kids}


def tree(name, x, z, crown=3.0):
    return {"name": name, "position": at(x, z), "children": [
        prim("Trunk", [0, 2.2, 0], [0.7, 2.2, 0.7], "cylinder", "Bark", "Terrain", "BoxCollider"),
        prim("Crown", [0, 5.2, 0], [crown, crown * 0.8, crown], "sphere", "Leaves", "Foliage"),
        prim("Crown_01", [0.9, 4.6, 0.4], [crown * 0.6] * 3, "sphere", "Leaves", "Foliage")]}


def thicket(name, x, z):
    """Cover: a low trigger on the "Hide" layer under a canopy of leafy clumps."""
    kids = [{"name": "Cover", "layer": "Hide", "position": [0, 0.9, 0], "scale": [4, 1.2, 4],
             "components": [{"type": "BoxCollider", "_isTrigger": True}]}]
    for k, (dx, dz) in enumerate(((-1.3, -1.2), (1.2, -1.1), (-1.1, 1.3), (1.3, 1.2), (0, 0))):
        kids.append(prim("Clump_%02d" % (k + 1), [dx, 1.4, dz], [2.0, 0.9, 2.0], "sphere",
                         "Bush"))
    return {"name": name, "position": at(x, z), "children": kids}


def obstacles():
    trees = [(-9, 12), (10, 30), (-12, 48), (7, 62), (-7, 77), (11, 92), (-11, 108), (6, 124),
             (-8, 140), (12, 158), (-10, 172), (8, 188), (-12, 204), (10, 218)]
    kids = [tree("Tree_%02d" % (k + 1), x, z) for k, (x, z) in enumerate(trees)]
    return {"name": "02_Obstacles", "children": kids}


def cover():
    spots = [(6, 25), (-6, 66), (5, 112), (-5, 160), (0, 222)]
    return {"name": "03_Cover",
            "children": [thicket("Thicket_%02d" % (k + 1), x, z) for k, (x, z) in enumerate(spots)]}


def shifted(node, dx, dz, name):
    n = json.loads(json.dumps(node))
    n["name"] = name
    p = n.get("position", [0, 0, 0])
    x, z = p[0] + dx, p[2] + dz
    n["position"] = [x, round(height(x, z) + p[1], 3), z]
    return n


def food():
    sandbox = load_scene(CONTENT / "scenes" / "Sandbox.scene")
    group = next(n for n in sandbox["nodes"] if n.get("name") == "05_Food")
    by = {c["name"]: c for c in group["children"]}
    kids = []
    # Fruit trees and roots along the route (the sandbox's, moved onto this ground).
    for k, (x, z) in enumerate(((-9.5, 35), (9.5, 98), (-9.5, 150))):
        t = by["FruitTree"]
        kids.append(shifted(t, x - t["position"][0], z - t["position"][2], "FruitTree_%02d" % (k + 1)))
    for k, (x, z) in enumerate(((3, 18), (-4, 88), (4, 136), (-3, 192))):
        for part in ("Root_01", "Root_01_Mound"):
            r = by[part]
            suffix = "_Mound" if part.endswith("Mound") else ""
            kids.append(shifted(r, x - by["Root_01"]["position"][0], z - by["Root_01"]["position"][2],
                                "Root_%02d%s" % (k + 1, suffix)))
    return {"name": "05_Food", "children": kids}


def pose(name, pos, look):
    """A camera pose at `pos` looking at `look` (Euler angles about x then y)."""
    dx, dy, dz = (look[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return {"name": name, "position": pos, "rotation": [round(pitch, 2), round(yaw, 2), 0]}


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


def level_nodes():
    start = [{"name": "Player", "position": at(0, 0, 0.35)}]
    cubs = [(-2.0, -1.5), (-1.0, -2.5), (0.0, -3.0), (1.0, -2.5), (2.0, -1.5)]
    start += [{"name": "Child%d" % k, "position": at(x, z, 0.2)} for k, (x, z) in enumerate(cubs)]
    nav = []
    k = 0
    for z in range(-8, int(Z0 + LENGTH) - 4, 8):
        for x in (-9, 0, 9):
            nav.append({"name": "Node_%03d" % k, "tag": "Node", "position": at(x, z, 1.0),
                        "components": [{"type": "NavNode"}]})
            k += 1
    return [
        {"name": "NavManager", "components": [{"type": "NavManager"}], "children": nav},
        {"name": "SaveManager", "components": [{
            "type": "SaveManager", "_white": "White", "_font": "Default",
            "_playerPosition": "00_Level/Start/Player",
            "_childPositions": ["00_Level/Start/Child%d" % k for k in range(5)]}]},
        {"name": "Start", "children": start},
        {"name": "AudioManager", "components": [{"type": "AudioManager", "_playSound": True}]},
        {"name": "TutorialManager", "components": [{"type": "TutorialManager",
                                                     "_fadeTexture": "White"}]},
        {"name": "Sun", "rotation": [40, 300, 0],
         "components": [{"type": "Light", "_type": "DIRECTIONAL", "_intensity": 1.0}]},
        {"name": "Environment", "components": [{"type": "RenderEnvironment"}]},
    ]


def camera():
    colours = {"_titleColors": [[0.93, 0.78, 0.35, 1], [0.85, 0.55, 0.25, 1], [0.72, 0.83, 0.45, 1]]}
    return {"name": "04_Camera", "children": [{
        "name": "FollowCamera", "tag": "MainCamera", "position": at(0, -6, 2), "rotation": [10, 0, 0],
        "components": [
            {"type": "Camera"}, {"type": "AudioListener"},
            {"type": "MouseCamera", "_collideWithGround": True, "_mouseSensitivity": [0.035, 0.1]},
            dict({"type": "PauseMenu", "_pauseGame": True,
                  "_entryColors": [[0.95, 0.93, 0.85, 1], [0.8, 0.85, 0.72, 1], [0.95, 0.93, 0.85, 1]]},
                 **colours),
            dict({"type": "SettingsMenu", "_pauseGame": True, "_ingame": True,
                  "_entryColors": [[0.95, 0.93, 0.85, 1], [0.8, 0.85, 0.72, 1]]}, **colours)]}]}


def family():
    nodes = [{"template": "Mother", "name": "Mother", "position": at(0, 0, 0.35)}]
    for k, (x, z) in enumerate([(-2.0, -1.5), (-1.0, -2.5), (0.0, -3.0), (1.0, -2.5), (2.0, -1.5)]):
        nodes.append({"template": "Cub", "name": "Cub%d" % (k + 1), "position": at(x, z, 0.2),
                      "overrides": [{"path": "", "type": "PlayerChild", "_player": "Mother"}]})
    return nodes


def main():
    write_panels()
    write_ground_mesh()
    scene = {"nodes": [{"name": "00_Level", "children": level_nodes()}, terrain(), obstacles(),
                       cover(), camera(), food(), hazards(), shots()] + family()}
    header = ("// 05_Forest: the last level, a forest route of about 230 m north over hills and\n"
              "// hollows between cliffs, with food and cover on the way. Near its end the bird\n"
              "// turns on the mother; the closing camera scenes and the credits follow and the game\n"
              "// returns to Menu_00. Written by tools/forest05/make_forest05.py; the navigation\n"
              "// links are baked (brannok nav bake).\n")
    (CONTENT / "scenes" / "05_Forest.scene").write_text(header + json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    main()
