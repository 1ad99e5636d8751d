#!/usr/bin/env python3
"""Writes the night level: content/scenes/04_Night.scene, its ground mesh
content/meshes/Night04_Ground.mesh and its night materials and sounds (names starting "Night_").
A route of about 310 m winds north in an S through a dark valley between cliffs, over hills and
hollows, under a low moon and in close blue-black fog. The mother carries the only light that
keeps the cubs alive (`PlayerLight`: a cub farther from it than its range for 10 s dies); on the
way the family passes glow-worm clearings and moonlit gaps, the landmarks of the route, and in
the darkest stretch between them a flock bursts up and scare points send the litter running to
the bushes beside the path. A few roots lie hidden under bushes and behind a rock. Run from the
repository root, then bake the navigation:
    build/default/app/brannok nav bake content/scenes/04_Night.scene
The output is committed."""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import levelkit as lk  # noqa: E402
from levelkit import prim, box_trigger  # noqa: E402

CONTENT = ROOT / "content"

# The ground: 64 m wide (x from -32) and 340 m long (z from -15), 2 m cells.
X0, Z0, WIDTH, LENGTH, CELL = -32.0, -15.0, 64.0, 340.0, 2.0
END_Z = 306.0  # the end trigger's middle
LIGHT_RANGE = 12.0  # the mother's light: the lit radius round her
LIGHT_HEIGHT = 2.0


def centre(z):
    """The middle of the route at z: an S from the start at x = 0 to the end."""
    return 10.0 * math.sin(z / 50.0)


# The landmarks along the route: (kind, z, side offset from the middle, radius).
# Glow-worm clearings and moonlit gaps are flat, open ground; the darkest stretch lies between
# z = 180 and 250, where no pool breaks the dark.
POOLS = [("glow", 14, 2.5, 5.0), ("moon", 52, -3.0, 5.5), ("glow", 92, 3.0, 5.0),
         ("moon", 132, -2.0, 6.0), ("glow", 170, 2.0, 5.0), ("moon", 258, -2.5, 5.5),
         ("glow", 292, 1.5, 5.0)]
DARK = (180.0, 250.0)


def pool_centre(p):
    _, z, side, _ = p
    return centre(z) + side, float(z)


def raw_height(x, z):
    """Hills and hollows along the route; banks rising towards the cliffs on both sides."""
    h = 1.2 * math.sin(z / 17.0) * math.cos(x / 11.0) + 0.9 * math.sin(z / 41.0 + 0.7)
    h += 0.35 * math.sin(x / 6.0 + z / 9.0)
    # Two hollows the route dips through and a knoll beside it.
    for hz, hx, depth, r in ((112, 0, -1.6, 9), (222, 2, -1.9, 11), (196, 14, 2.4, 7)):
        dx, dz = x - (centre(hz) + hx), z - hz
        h += depth * math.exp(-(dx * dx + dz * dz) / (r * r))
    d = abs(x - centre(z))
    bank = max(0.0, d - 9.0)
    h += min(0.045 * bank * bank, 8.0)
    return h


def height(x, z):
    """The ground, flattened in the clearings (each at the level of its middle)."""
    h = raw_height(x, z)
    for p in POOLS:
        px, pz = pool_centre(p)
        flat, r = p[3] + 0.5, p[3] + 4.0
        d = math.hypot(x - px, z - pz)
        if d < r:
            t = max(0.0, d - flat) / (r - flat)
            w = 1.0 - t * t * (3 - 2 * t)
            h = h * (1 - w) + raw_height(px, pz) * w
    return round(h, 3)


HF = lk.HeightField(X0, Z0, WIDTH, LENGTH, CELL, height)
at = HF.at


def on_route(z, side=0.0, up=0.0):
    return at(round(centre(z) + side, 2), z, up)


# Night materials and sounds: text files of our own, written with the scene.
MATERIALS = {
    "Night_Ground": ("Ground of the night valley: dark mossy earth.",
                     {"shader": "Standard", "color": [0.16, 0.2, 0.15, 1]}),
    "Night_Rock": ("Rock of the night valley's cliffs and boulders.",
                   {"shader": "Standard", "color": [0.3, 0.31, 0.34, 1]}),
    "Night_Pine": ("Dark needles of the valley's trees; the tips sway with the wind.",
                   {"shader": "Standard", "color": [0.1, 0.22, 0.14, 1],
                    "floats": {"_WindBend": 0.6, "_WindBase": -0.5}}),
    "Night_Fern": ("Ferns and tall grass at the clearings' rims, drawn see-through; they bend "
                   "with the wind.",
                   {"shader": "Standard", "color": [0.25, 0.42, 0.2, 0.7], "renderType": "Transparent",
                    "floats": {"_WindBend": 0.7, "_WindBase": -0.5}}),
    "Night_GlowPool": ("The soft green light on the ground of a glow-worm clearing (unlit).",
                       {"shader": "Unlit", "color": [0.62, 0.9, 0.4, 0.11],
                        "renderType": "Transparent"}),
    "Night_GlowWorm": ("A glow-worm: a bright green-yellow speck (unlit).",
                       {"shader": "Unlit", "color": [0.8, 1.0, 0.45, 1]}),
    "Night_MoonPool": ("Moonlight on the ground of a gap in the trees (unlit).",
                       {"shader": "Unlit", "color": [0.62, 0.72, 1.0, 0.12],
                        "renderType": "Transparent"}),
    "Night_MoonShaft": ("The faint shaft of moonlight falling through a gap (unlit).",
                        {"shader": "Unlit", "color": [0.6, 0.7, 1.0, 0.07],
                         "renderType": "Transparent"}),
    "Night_Lantern": ("The warm glow of the old lantern at the valley's end (unlit).",
                      {"shader": "Unlit", "color": [1.0, 0.8, 0.4, 1]}),
    "Night_LanternHalo": ("The halo round the lantern (unlit, see-through).",
                          {"shader": "Unlit", "color": [1.0, 0.75, 0.35, 0.18],
                           "renderType": "Transparent"}),
}

SOUNDS = {
    "night_owl_loop": ("An owl's hoot, then a long quiet (looped at its spot).",
                       {"kind": "chirp", "waveform": "sine", "frequency": 420,
                        "frequencyEnd": 360, "length": 5.0, "volume": 0.2, "attack": 0.05,
                        "release": 4.4}),
    "night_wind_loop": ("Wind in the valley's trees, heard everywhere (looped).",
                        {"kind": "noise", "length": 3.0, "volume": 0.06, "attack": 0,
                         "release": 0, "seed": 404}),
    "night_crickets_loop": ("Crickets in the clearings (looped).",
                            {"kind": "tone", "waveform": "square", "frequency": 4600,
                             "length": 0.8, "volume": 0.04, "attack": 0, "release": 0}),
    "night_tense_01": ("Music of the darkest stretch: a tense low pulse over the night theme.",
                       {"kind": "tone", "waveform": "triangle", "frequency": 73,
                        "length": 4.0, "volume": 0.18, "attack": 0, "release": 0}),
}


def write_texts():
    for name, (what, body) in MATERIALS.items():
        (CONTENT / "materials" / (name + ".material")).write_text(
            "// %s\n%s\n" % (what, json.dumps(body)))
    for name, (what, body) in SOUNDS.items():
        (CONTENT / "sounds" / (name + ".sound")).write_text(
            "// %s\n%s\n" % (what, json.dumps(body)))


def pine(name, x, z, s=1.0):
    """A dark conifer: a trunk and two stacked, tapering masses of needles."""
    return {"name": name, "position": at(x, z), "children": [
        prim("Trunk", [0, 2.0 * s, 0], [0.6 * s, 2.0 * s, 0.6 * s], "cylinder", "Bark",
             "Terrain", "BoxCollider"),
        prim("Needles_01", [0, 4.0 * s, 0], [2.8 * s, 4.4 * s, 2.8 * s], "sphere", "Night_Pine",
             "Foliage"),
        prim("Needles_02", [0, 7.4 * s, 0], [1.4 * s, 3.6 * s, 1.4 * s], "sphere", "Night_Pine",
             "Foliage")]}


def terrain():
    kids = [HF.ground("Night04_Ground", "Night_Ground")] + HF.cliffs("Night_Rock", 18)
    # Boulders along the banks; Rock_11 hides a root behind it.
    rocks = [(-13, 8, 3), (15, 30, 4), (-12, 60, 3.5), (18, 78, 5), (4, 104, 2.2),
             (-16, 118, 4), (-9, 150, 2.6), (17, 160, 3.5), (-15, 190, 4.5), (20, 215, 5),
             (-6, 232, 2.4), (16, 246, 3.5), (-18, 270, 4), (12, 300, 3)]
    for k, (side, z, r) in enumerate(rocks):
        x = round(centre(z) + side, 2)
        kids.append(prim("Rock_%02d" % (k + 1), at(x, z, r * 0.25), [r, r * 0.75, r * 0.9],
                         "sphere", "Night_Rock", "Terrain", "SphereCollider"))
    # The valley's silhouette: the Moon Stone, a tall leaning crag against the moon, and a row
    # of broken teeth on the western ridge.
    kids.append(prim("MoonStone", at(round(centre(236) + 21, 2), 236, 6), [4, 14, 3.5],
                     "box", "Night_Rock", "Terrain", "BoxCollider", rotation=[0, 25, 9]))
    for k, z in enumerate((70, 140, 200, 280)):
        kids.append(prim("Tooth_%02d" % (k + 1), at(round(centre(z) - 24, 2), z, 4),
                         [3, 10 + 3 * (k % 2), 3], "box", "Night_Rock", "Terrain",
                         "BoxCollider", rotation=[0, 15 * k, -6]))
    return {"name": "01_Terrain", "children": kids}


def obstacles():
    kids = []
    k = 0
    for z in range(0, 320, 14):
        for side in (-1, 1):
            off = 12.5 + 3.0 * ((z * 7 + (side + 1) * 13) % 5) / 4.0
            x = centre(z) + side * off
            if not (X0 + 3 < x < X0 + WIDTH - 3):
                continue
            k += 1
            kids.append(pine("Pine_%02d" % k, round(x, 2), z + (3 if side > 0 else 0),
                             1.0 + 0.15 * ((z // 14 + side) % 3)))
    return {"name": "02_Obstacles", "children": kids}


# Bushes beside the route: cover for the cubs, with the flight nodes of the scare points.
BUSHES = [(-5.5, 40), (6.0, 75), (-6.0, 118), (5.5, 150), (6.0, 205), (-6.0, 228), (5.0, 268)]
FLEE = {"Flee_Hollow": (-6.0, 118), "Flee_Dark": (6.0, 205)}


def cover():
    kids = [lk.thicket(HF, "Thicket_%02d" % (k + 1), round(centre(z) + s, 2), z)
            for k, (s, z) in enumerate(BUSHES)]
    # Ferns round the clearings' rims.
    n = 0
    for p in POOLS:
        px, pz = pool_centre(p)
        r = p[3] + 1.0
        for a in range(0, 360, 72):
            n += 1
            x = px + r * math.cos(math.radians(a + pz))
            z = pz + r * math.sin(math.radians(a + pz))
            if abs(x - centre(z)) < 4.0:
                continue  # keep the path itself open
            kids.append(prim("Fern_%02d" % n, at(round(x, 2), round(z, 2), 0.5), [1.6, 1.0, 1.6],
                             "sphere", "Night_Fern", "HideSlow"))
    return {"name": "03_Cover", "children": kids}


def lights():
    """The landmarks of the dark: glow-worm clearings, moonlit gaps and the lantern at the end.
    They are drawn unlit; what keeps a cub alive is the mother's own light."""
    kids = []
    for k, p in enumerate(POOLS):
        kind, _, _, r = p
        px, pz = pool_centre(p)
        ground = height(px, pz)
        name = ("GlowClearing_%02d" if kind == "glow" else "MoonGap_%02d") % (k + 1)
        # Three faint discs, one inside the other: the light is brightest in the middle and
        # fades towards the rim.
        material = "Night_GlowPool" if kind == "glow" else "Night_MoonPool"
        parts = [prim("Pool_%d" % (i + 1), [0, 0.04 + 0.015 * i, 0], [2 * r * f, 0.01, 2 * r * f],
                      "cylinder", material) for i, f in enumerate((1.0, 0.68, 0.38))]
        if kind == "glow":
            for w in range(9):
                a = w * 2.4 + k
                d = r * (0.25 + 0.7 * ((w * 37) % 11) / 10.0)
                parts.append(prim("Worm_%02d" % (w + 1),
                                  [round(d * math.cos(a), 2), round(0.15 + 0.5 * (w % 3), 2),
                                   round(d * math.sin(a), 2)], [0.09, 0.09, 0.09], "sphere",
                                  "Night_GlowWorm"))
        else:
            parts.append(prim("Shaft", [0, 9, 0], [2 * r * 0.8, 9, 2 * r * 0.8], "cylinder",
                              "Night_MoonShaft"))
        kids.append({"name": name, "position": [round(px, 2), ground, pz], "children": parts})
    # An old lantern on a post at the valley's end, the glow the family walks towards.
    lx = round(centre(END_Z + 6) + 4, 2)
    kids.append({"name": "Lantern", "position": at(lx, END_Z + 6), "children": [
        prim("Post", [0, 1.2, 0], [0.2, 1.2, 0.2], "cylinder", "Wood"),
        prim("Glow", [0, 2.6, 0], [0.45, 0.6, 0.45], "sphere", "Night_Lantern"),
        prim("Halo", [0, 2.6, 0], [2.4, 2.4, 2.4], "sphere", "Night_LanternHalo")]})
    return {"name": "07_Lights", "children": kids}


def mother_light():
    """The light that travels with the mother: a warm point light whose range is the lit
    radius; cubs farther from it are in the dark."""
    return {"name": "MotherLight", "position": at(0, 0, LIGHT_HEIGHT), "components": [
        {"type": "Light", "_type": "POINT", "_range": LIGHT_RANGE, "_intensity": 2.2,
         "_color": [1.0, 0.86, 0.62, 1]},
        {"type": "PlayerLight", "_player": "Mother", "_offset": [0, LIGHT_HEIGHT, 0]}]}


def food():
    """The night's food: a few roots, all hidden, under bushes and behind a rock. Nothing hangs
    on the trees at night."""
    sandbox = lk.load_scene(CONTENT / "scenes" / "Sandbox.scene")
    group = next(n for n in sandbox["nodes"] if n.get("name") == "05_Food")
    by = {c["name"]: c for c in group["children"]}
    kids = []
    base = by["Root_01"]["position"]
    # Under Thicket_02, behind Rock_11 (seen from the path), under Thicket_07.
    spots = [(centre(75) + 6.0, 75.4), (centre(232) - 8.0, 232.3), (centre(268) + 5.0, 268.3)]
    for k, (x, z) in enumerate(spots):
        for part in ("Root_01", "Root_01_Mound"):
            suffix = "_Mound" if part.endswith("Mound") else ""
            kids.append(HF.shifted(by[part], round(x, 2) - base[0], z - base[2],
                                   "Root_%02d%s" % (k + 1, suffix)))
    return {"name": "05_Food", "children": kids}


def frights():
    """The dark corner of the River test scene moved onto this ground: scare points with their
    flight nodes in the bushes beside the path, a flock that bursts up in the darkest stretch and
    one that circles high over the valley."""
    river = lk.load_scene(CONTENT / "scenes" / "River.scene")
    group = next(n for n in river["nodes"] if n.get("name") == "07_Night")
    by = {c["name"]: c for c in group["children"]}
    kids = []

    def scare(name, z, flee, others):
        src = by["ScarePoint_C"]
        n = HF.shifted(src, centre(z) - src["position"][0], z - src["position"][2], name)
        comp = next(c for c in n["components"] if c["type"] == "ScaryTrigger")
        comp["_node"] = "00_Level/NavManager/" + flee
        comp["_deactivateTriggers"] = ["06_Frights/" + o for o in others]
        return n

    # Side by side across the path, in the hollow and in the darkest stretch: the first point the
    # mother walks into fires, the others of its row are removed.
    def row(names, z, sides, flee):
        for name, side in zip(names, sides):
            n = scare(name, z, flee, [o for o in names if o != name])
            n["position"] = at(round(centre(z) + side, 2), z, 0.5)
            kids.append(n)

    row(["ScarePoint_Hollow_W", "ScarePoint_Hollow_E"], 114, (-4.5, 5.5), "Flee_Hollow")
    row(["ScarePoint_Dark_W", "ScarePoint_Dark_C", "ScarePoint_Dark_E"], 200, (-9, 0, 9),
        "Flee_Dark")

    def flock(name, path_name, src_name, points, active, speed):
        path = {"name": path_name, "children": [
            {"name": "P_%02d" % i, "position": p} for i, p in enumerate(points)]}
        f = json.loads(json.dumps(by[src_name]))
        f["name"] = name
        f["position"] = points[0]
        comp = next(c for c in f["components"] if c["type"] == "SplineBird")
        comp.update({"_splineHolder": "06_Frights/" + path_name, "_startActive": active,
                     "_movementSpeed": speed})
        return [path, f]

    # The dark flock waits in the bushes by the path and bursts up over the western ridge.
    b = at(round(centre(196) + 5, 2), 196, 0.8)
    kids += flock("Flock_Dark", "Flock_Dark_Path", "Flock_Dark",
                  [b, [b[0] - 2, b[1] + 3.5, 200], [b[0] - 9, b[1] + 11, 207],
                   [b[0] - 20, b[1] + 22, 216]], False, 40)
    kids += flock("Flock_High", "Flock_High_Path", "Flock_River",
                  [[-20, 22, 40], [-4, 24, 90], [14, 22, 140], [0, 24, 180]], True, 18)
    trigger = json.loads(json.dumps(by["FlockTrigger"]))
    trigger["position"] = on_route(192, 0, 1.0)
    trigger["scale"] = [40, 3, 1]
    trigger["components"][1]["_birds"] = ["06_Frights/Flock_Dark"]
    kids.append(trigger)
    return {"name": "06_Frights", "children": kids}


def sound():
    """Crickets over the clearings, an owl on the western bank, wind everywhere; the night
    theme from the start, a tenser layer over it in the darkest stretch and the theme alone
    again after it."""
    kids = [lk.wind(rotation=(0, 250, 0), strength=0.8, speed=0.3)]
    for k, p in enumerate(POOLS):
        px, pz = pool_centre(p)
        r = p[3] + 3
        kids.append(lk.ambient_area("Crickets_%02d" % (k + 1), [round(px, 2), 0, pz],
                                    [(-r, -r), (-r, r), (r, r), (r, -r)], "night_crickets_loop",
                                    fade=8, volume=0.6))
    kids.append(lk.ambient_area("ValleyWind", [0, 0, 155],
                                [(-32, -170), (-32, 170), (32, 170), (32, -170)],
                                "night_wind_loop", fade=5, volume=0.5, height=40))
    owl = at(round(centre(150) - 15, 2), 150, 6)
    kids.append({"name": "Owl", "position": owl, "components": [
        {"type": "AudioSource", "_clip": "night_owl_loop", "_loop": True, "_spatial": True,
         "_minDistance": 4, "_maxDistance": 45, "_playOnStart": True, "_volume": 0.8},
        {"type": "SceneAudio"}]})
    kids.append(lk.looping_sound("Crickets_Dark", on_route(236, 7, 0.5), "crickets_loop",
                                 near=4, far=20))
    theme = ("music_night_01", 3, 3, True)
    kids.append(lk.music_trigger("MusicStart", on_route(0, 0, 0.5), [4, 2, 4], [theme]))
    kids.append(lk.music_trigger("MusicDark", on_route(DARK[0], 0, 1), [44, 3, 1],
                                 [theme, ("night_tense_01", 4, 3, True)]))
    kids.append(lk.music_trigger("MusicAfterDark", on_route(DARK[1], 0, 1), [44, 3, 1],
                                 [theme]))
    return {"name": "08_Sound", "children": kids}


def general():
    return {"name": "03_General", "children": [
        box_trigger("Level End Trigger", on_route(END_Z, 0, 1.5), [30, 3, 10],
                    {"type": "LevelTrigger", "_loadLevel": "02_Fire_01", "_type": "NORMAL"})]}


# The navigation graph is one chain of nodes along the middle of the route, NAV_STEP apart, each
# linked only to its neighbours (a node's reach is 15 m per unit of scale, and two nodes link
# when both reaches together span them): one shortest path from anywhere to the end, cheap to
# search every frame. The flight nodes beside the path join the chain where they stand.
NAV_STEP, NAV_SCALE = 9, 0.55


def navigation():
    return [(round(centre(z), 2), z) for z in range(-6, int(END_Z) + 1, NAV_STEP)]


def main():
    write_texts()
    HF.write_mesh("Night04_Ground", "04_Night", "tools/night04/make_night04.py")
    level = lk.level_nodes(
        HF, navigation(),
        sun={"rotation": [11, 168, 0], "_intensity": 0.22, "_color": [0.5, 0.6, 1.0, 1]},
        environment={"_fog": True, "_fogColor": [0.02, 0.03, 0.07, 1], "_fogStartDistance": 5,
                     "_fogEndDistance": 34, "_ambientLight": [0.06, 0.07, 0.13, 1],
                     "_groundAmbient": [0.02, 0.02, 0.03, 1],
                     "_skyZenith": [0.01, 0.015, 0.04, 1], "_moon": True, "_discSize": 3.5,
                     "_discColor": [0.92, 0.94, 1.0, 1]})
    nodes = level["children"][0]["children"]
    for name, (side, z) in FLEE.items():
        nodes.append({"name": name, "tag": "Node", "position": at(round(centre(z) + side, 2), z, 1.0),
                      "components": [{"type": "NavNode"}]})
    for n in nodes:
        n["scale"] = [NAV_SCALE] * 3
    level["children"].append(mother_light())
    family = lk.family(HF)
    family[0]["overrides"] = [{"path": "", "type": "PlayerPhysics", "_nightLevel": True}]
    nodes = [level, terrain(), obstacles(), general(), cover(), lk.camera(HF), food(),
             frights(), lights(), sound()] + family
    lk.write_scene("04_Night", """
04_Night: the night route, about 310 m winding north in an S through a dark valley
between cliffs, over hills and hollows, under a low moon and in close blue-black fog.
The mother's light keeps the cubs alive; glow-worm clearings and moonlit gaps mark the
way; in the darkest stretch a flock bursts up and scare points send the litter to the
bushes. A few roots lie hidden under bushes and behind a rock. The family is restored from the
save; the end trigger leads to 02_Fire_01. Written by tools/night04/make_night04.py;
the navigation links are baked (brannok nav bake).""", nodes)


if __name__ == "__main__":
    main()
