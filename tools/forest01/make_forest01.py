#!/usr/bin/env python3
"""Writes the first level, the teaching forest: content/scenes/01_Forest.scene, its ground mesh
content/meshes/Forest01_Ground.mesh and the ground's height picture
content/textures/Forest01_Height.png. A forest route of about 300 m runs north by day between
rising banks: over a first hill, past a rocky ridge, up to a clearing on a crest where a great
old tree stands, down into a hollow by a brook where the bird of prey makes its first pass, and on
to a clearing with the den at the end. Tutorial pictures show each control where it is first
needed; the two credits pictures follow the first ones. Run from the repository root, then bake
the navigation:
    build/default/app/brannok nav bake content/scenes/01_Forest.scene
The output is committed."""
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "pictures"))
sys.path.insert(0, str(ROOT / "tools"))
from make_placeholders import png  # noqa: E402  (the shared PNG writer)
import levelkit as lk  # noqa: E402
from levelkit import prim, box_trigger  # noqa: E402

CONTENT = ROOT / "content"

# The ground: 50 m wide (x from -25) and 330 m long (z from -15), 2 m cells.
X0, Z0, WIDTH, LENGTH, CELL = -25.0, -15.0, 50.0, 330.0, 2.0
END_Z = 296.0  # the end trigger, in the den's clearing
DEN_Z = 306.0


def bump(x, z, cx, cz, rx, rz, h):
    """A smooth rise (or, with h < 0, a hollow) of height h centred on (cx, cz)."""
    d = ((x - cx) / rx) ** 2 + ((z - cz) / rz) ** 2
    return h * math.exp(-d)


def height(x, z):
    """A valley floor with rolling ground, a first hill, the crest of the old tree, the brook's
    hollow and the den's clearing; banks rising towards the cliffs on both sides."""
    h = 0.6 * math.sin(z / 17.0) * math.cos(x / 11.0) + 0.35 * math.sin(x / 6.0 + z / 9.0)
    h += bump(x, z, 0, 62, 30, 14, 2.2)          # the first hill
    h += bump(x, z, 4, 132, 40, 22, 4.5)         # the crest with the old tree
    h += bump(x, z, -12, 205, 9, 24, -2.4)       # the brook's hollow, west of the route
    h += bump(x, z, 0, 205, 30, 16, -0.8)        # and the dip the route takes through it
    h += bump(x, z, 0, 298, 16, 12, -0.6)        # the den's clearing, a shallow bowl
    flat = max(0.0, 1.0 - max(0.0, z - 10) / 30.0) if z < 40 else 0.0
    h *= 1.0 - 0.7 * flat                        # a calm start where the family is taught
    bank = max(0.0, abs(x) - 12.0)
    h += 0.055 * bank * bank
    if x > 12 and 70 < z < 115:                  # the rocky ridge's bank rises higher
        h += 0.04 * bank * bank * math.sin((z - 70) / 45.0 * math.pi)
    return round(h, 3)


HF = lk.HeightField(X0, Z0, WIDTH, LENGTH, CELL, height)
at = HF.at

# Everything that stands on the ground with a collider: (x, z, radius); the navigation nodes
# keep clear of them.
SOLID = []


def solid(x, z, r):
    SOLID.append((x, z, r))


def write_height_picture():
    """The ground's heights as a grey picture (red channel 0..1 from the lowest to the highest
    point), published by the ground's BlendedTerrain so that what stands on it blends into it."""
    lo, hi = ground_range()
    w, h = 64, 256

    def pixel(i, j):
        x = X0 + WIDTH * i / (w - 1)
        z = Z0 + LENGTH * (1 - j / (h - 1))
        v = int(255 * (height(x, z) - lo) / (hi - lo))
        return (v, v, v, 255)
    png(CONTENT / "textures" / "Forest01_Height.png", w, h, pixel)


def ground_range():
    hs = [height(X0 + i * CELL, Z0 + j * CELL) for i in range(HF.sx) for j in range(HF.sz)]
    return min(hs), max(hs)


def terrain():
    lo, hi = ground_range()
    blend = {"name": "GroundBlend", "layer": "Terrain",
             "position": [X0 + WIDTH / 2, lo, Z0 + LENGTH / 2],
             "scale": [WIDTH, round(hi - lo, 3), LENGTH],
             "components": [{"type": "BlendedTerrain", "_heightmap": "Forest01_Height",
                             "_groundTexture": "White", "_groundColor": [0.36, 0.5, 0.22, 1],
                             "_blendStrength": 0.5, "_buildTerrain": False}]}
    kids = [HF.ground("Forest01_Ground", "Forest01_Ground"), blend] + HF.cliffs()
    # Boulders along the banks, a few to walk round.
    rocks = [(-16, 14, 3), (17, 30, 3.5), (-18, 52, 4), (-11, 88, 2.2), (-18, 118, 4.5),
             (17, 150, 3.5), (-17, 168, 3), (18, 228, 4), (-15, 252, 3.5), (16, 270, 4),
             (-17, 284, 4.5), (15, 310, 5), (-14, 311, 4)]
    for k, (x, z, r) in enumerate(rocks):
        kids.append(prim("Rock_%02d" % (k + 1), at(x, z, r * 0.25), [r, r * 0.75, r * 0.9],
                         "sphere", "Rock", "Terrain", "SphereCollider"))
        solid(x, z, r * 0.5)
    # The rocky ridge: grey crags climbing the east bank above the route, seen from far off.
    ridge = []
    for k in range(9):
        z = 72 + k * 5.2
        x = 15.5 + 1.5 * math.sin(k * 1.3)
        r = 4.0 + 2.5 * math.sin(k / 8.0 * math.pi)
        ridge.append(prim("Crag_%02d" % (k + 1), at(x, z, r * 0.45), [r * 0.9, r * 1.4, r],
                          "sphere", "Rock", "Terrain", "SphereCollider",
                          rotation=[0, k * 37 % 360, 8]))
        solid(x, z, r * 0.5)
    kids.append({"name": "RockyRidge", "children": ridge})
    return {"name": "01_Terrain", "children": kids}


def old_tree(x, z):
    """The great old tree on the crest: a thick trunk, two raised roots, three boughs and a wide
    crown that sways in the wind."""
    kids = [prim("Trunk", [0, 4.5, 0], [2.2, 4.5, 2.2], "cylinder", "Bark", "Terrain",
                 "BoxCollider"),
            prim("Root_W", [-1.3, 0.3, 0.2], [1.6, 0.6, 0.8], "sphere", "Bark"),
            prim("Root_E", [1.2, 0.3, -0.5], [1.5, 0.6, 0.9], "sphere", "Bark"),
            prim("Bough_01", [1.8, 8.5, 0], [0.8, 2.6, 0.8], "cylinder", "Bark",
                 rotation=[0, 0, -40]),
            prim("Bough_02", [-1.8, 9.0, 0.5], [0.7, 2.4, 0.7], "cylinder", "Bark",
                 rotation=[0, 0, 45]),
            prim("Crown", [0, 12.5, 0], [12, 6, 11], "sphere", "Leaves", "Foliage"),
            prim("Crown_01", [4.5, 10.5, 1.5], [7, 4.5, 7], "sphere", "Leaves", "Foliage"),
            prim("Crown_02", [-4.5, 11, -1], [7.5, 4.5, 7], "sphere", "Leaves", "Foliage"),
            prim("Crown_03", [0.5, 15, -1], [7, 4, 6], "sphere", "Leaves", "Foliage")]
    solid(x, z, 2.5)
    return {"name": "OldTree", "position": at(x, z, -0.3), "children": kids}


def obstacles():
    trees = [(-9, 8), (10, 18), (-11, 36), (8, 44), (-8, 58), (11, 70), (-14, 76), (7, 92),
             (-9, 100), (-12, 112), (10, 122), (13, 138), (-6, 146), (9, 158), (-13, 160),
             (11, 178), (6, 190), (10, 214), (-7, 232), (12, 240), (-11, 244), (8, 258),
             (-9, 272), (12, 282), (-12, 300), (9, 303)]
    kids = []
    for k, (x, z) in enumerate(trees):
        kids.append(lk.tree(HF, "Tree_%02d" % (k + 1), x, z, crown=2.6 + (k * 7 % 5) * 0.3))
        solid(x, z, 0.8)
    kids.append(old_tree(-9.5, 131))
    # A fallen trunk beside the route on the first hill.
    kids.append(prim("FallenLog", at(-5.5, 66, 0.45), [0.9, 3.2, 0.9], "cylinder", "Bark",
                     "Terrain", "BoxCollider", rotation=[90, 20, 0]))
    solid(-5.5, 66, 1.5)
    return {"name": "02_Obstacles", "children": kids}


def tall_grass(name, x, z, w=5, d=5, h=1.2):
    """Tall grass: cover that slows the family ("HideSlow") and bends in the wind; `h` high
    above the ground at its centre (reaching a little below it on a slope)."""
    return {"name": name, "layer": "HideSlow", "position": at(x, z, h * 0.5 - 0.3),
            "scale": [w, h + 0.6, d],
            "components": [{"type": "BoxCollider", "_isTrigger": True},
                           {"type": "MeshFilter", "_primitive": "box"},
                           {"type": "MeshRenderer", "_materials": ["TallGrass"]}]}


def cover():
    kids = []
    # Along the bird's circuit in the brook's hollow, and a few before and after it.
    for k, (x, z) in enumerate(((6, 150), (-11, 186), (11.5, 198), (-10, 228), (11, 222),
                                (-11, 242), (5, 266))):
        kids.append(lk.thicket(HF, "Thicket_%02d" % (k + 1), x, z))
    kids.append(tall_grass("TallGrass_01", -6, 40, 5, 6))
    # The meadow of tall grass the route takes through the hollow, under the bird's circuit: the
    # litter walks hidden in it once the bird has taken the fox, until it flies off.
    for k, z in enumerate(range(MEADOW[0] + 3, MEADOW[1], 5)):
        kids.append(tall_grass("Meadow_%02d" % (k + 1), 0, z, 17, 5.0, 1.1))
    # Grass tufts along the route: they only sway.
    tufts = []
    for k in range(40):
        z = 6 + k * 7.3
        x = (4 + (k * 5 % 7)) * (1 if k % 2 else -1)
        s = 0.9 + (k % 3) * 0.3
        tufts.append(prim("Tuft_%02d" % (k + 1), at(x, z, 0.3 * s), [s, 0.6 * s, s], "sphere",
                          "Forest01_Tuft"))
    kids.append({"name": "Tufts", "children": tufts})
    return {"name": "03_Cover", "children": kids}


def sandbox_group(name):
    sandbox = lk.load_scene(CONTENT / "scenes" / "Sandbox.scene")
    group = next(n for n in sandbox["nodes"] if n.get("name") == name)
    return {c["name"]: c for c in group["children"]}


def food():
    by = sandbox_group("05_Food")
    kids = []
    t = by["FruitTree"]
    for k, (x, z) in enumerate(((-5, 80), (5.5, 172), (-5.5, 256))):
        kids.append(HF.shifted(t, x - t["position"][0], z - t["position"][2],
                               "FruitTree_%02d" % (k + 1)))
        solid(x, z, 0.8)
    r0 = by["Root_01"]["position"]
    for k, (x, z) in enumerate(((2.5, 102), (-3, 107), (3, 142), (-2.5, 246), (3, 278))):
        for part, suffix in (("Root_01", ""), ("Root_01_Mound", "_Mound")):
            kids.append(HF.shifted(by[part], x - r0[0], z - r0[2],
                                   "Root_%02d%s" % (k + 1, suffix)))
    c = by["FoxCarcass"]
    kids.append(HF.shifted(c, -4 - c["position"][0], 268 - c["position"][2], "FoxCarcass"))
    return {"name": "05_Food", "children": kids}


def route(name, points, values):
    comp = {"type": "AnimalPath", "_positions": [at(x, z) for x, z in points],
            "_values": [{"_delay": d, "_speedMod": 0, "_behaviour": b, "_returnNode": r}
                        for d, b, r in values], "_loop": True}
    return {"name": name, "components": [comp]}


def prey():
    """Two moles by the route, and the fox the bird takes on its first pass."""
    exits = {"name": "Exits", "children": [
        {"name": n, "position": at(x, z, 0.3)}
        for n, (x, z) in (("Exit_E1", (18, 176)), ("Exit_W1", (-18, 160)),
                          ("Exit_E2", (18, 262)), ("Exit_W2", (-18, 268)),
                          ("Exit_FoxE", (19, 232)), ("Exit_FoxW", (-18, 182)))]}
    kids = [exits]
    mole_values = [(1, "NONE", False), (2, "NONE", False), (0.5, "NONE", True), (1.5, "NONE", False)]
    kids.append(route("MoleRoute_01", [(6, 166), (4, 160), (7.5, 156), (9, 163)], mole_values))
    kids.append(route("MoleRoute_02", [(-6, 262), (-3.5, 258), (-7, 254), (-8.5, 260)],
                      mole_values))
    kids.append(route("FoxRoute", [(9, 204), (11, 212), (6, 214), (7, 206)],
                      [(2, "LOOK_LEFT", False), (1, "NONE", False), (4, "RIGHT_CIRCLE", False),
                       (1.5, "LOOK_BACK_RIGHT", True)]))
    for k, (x, z, exits_) in enumerate(((6, 166, ("Exit_E1", "Exit_W1")),
                                        (-6, 262, ("Exit_E2", "Exit_W2")))):
        kids.append({"template": "Mole", "name": "Mole_%02d" % (k + 1), "position": at(x, z, 0.15),
                     "overrides": [{"path": "", "type": "Mole",
                                    "_path": "05_Prey/MoleRoute_%02d" % (k + 1),
                                    "_exitPoints": ["05_Prey/Exits/" + e for e in exits_]}]})
    kids.append({"template": "Fox", "name": "Fox", "position": at(9, 204, 0.3),
                 "overrides": [{"path": "", "type": "Fox", "_path": "05_Prey/FoxRoute",
                                "_active": False,
                                "_exitPoints": ["05_Prey/Exits/Exit_FoxE",
                                                "05_Prey/Exits/Exit_FoxW"]}]})
    # The fox wakes as the family comes down into the hollow; the bird comes for it at once.
    kids.append(box_trigger("FoxWakes", at(0, 184, 1.5), [48, 4, 2],
                            {"type": "AnimalTrigger", "_animal": "05_Prey/Fox"}))
    return {"name": "05_Prey", "children": kids}


BIRD_Z = 208.0
MEADOW = (188, 248)  # z from and to


def hazards():
    """The bird, from the hazards test scene, circling over the hollow. It stays away until the
    fox wakes, takes the fox on its first pass, then hunts the litter over the hollow's cover
    until the family climbs out of it."""
    scene = lk.load_scene(CONTENT / "scenes" / "Hazards.scene")
    group = next(n for n in scene["nodes"] if n.get("name") == "05_Hazards")
    by = {c["name"]: c for c in group["children"]}
    circuit = dict(by["BirdCircuit"])
    # Low enough over the hollow that the fox on its floor comes within the catch radius.
    circuit["position"] = [0, round(height(0, BIRD_Z) + 10, 3), BIRD_Z]
    circuit["children"] = [
        {"name": "Point_%02d" % k, "position": [round(18 * math.sin(k * math.pi / 4), 3), 0,
                                                round(22 * math.cos(k * math.pi / 4), 3)]}
        for k in range(8)]
    bird = HF.shifted(by["Bird"], 0, BIRD_Z + 22 - by["Bird"]["position"][2], "Bird")
    bird["position"][1] = circuit["position"][1]
    bird["overrides"] = [{"path": "", "type": "Bird", "_startSpline": "05_Hazards/BirdCircuit",
                          "_radius": 14, "_turnOffMusic": False, "_active": False,
                          "_doesReturn": True, "_firstPrey": "05_Prey/Fox"}]
    leave = box_trigger("BirdTrigger_Leave", at(0, MEADOW[1] - 8, 1.5), [48, 4, 2],
                        {"type": "BirdTrigger", "_type": "DEACTIVATE"})
    return {"name": "05_Hazards", "children": [circuit, bird, leave]}


def tutorial(name, z, texture, offset, time=6, starving=True):
    return box_trigger(name, at(0, z, 1.5), [48, 4, 2], {
        "type": "TutorialTrigger", "_checkStarving": starving,
        "_tutorial": {"_time": time, "_offset": offset, "_tutorialTexture": texture}})


def general():
    """The tutorial pictures where each control is first needed, the credits pictures after the
    first steps, the end trigger and the den."""
    kids = [
        tutorial("Tutorial Walk", 2, "Tutorial_Walk", [-1, 1]),        # steer
        tutorial("Tutorial Camera", 12, "Tutorial_Camera", [1, 1]),
        # The opening credits: the level's set-up adds a third picture as far past the second.
        tutorial("Credits10", 25, "Credits_01", [0, -1], 5, False),
        tutorial("Credits11", 32, "Credits_02", [0, -1], 5, False),
        tutorial("Tutorial Call", 48, "Tutorial_Call", [-1, 1]),       # the litter lags uphill
        tutorial("Tutorial Sprint", 56, "Tutorial_Sprint", [-1, 1]),   # up the first hill
        tutorial("Tutorial Bash", 72, "Tutorial_Bash", [-1, 1]),       # the first fruit tree
        tutorial("Tutorial Dig", 95, "Tutorial_Dig", [-1, 1]),         # the first roots
        tutorial("Tutorial Sneak", 150, "Tutorial_Sneak", [-1, 1]),    # creeping up on the mole
        tutorial("Tutorial Leap", 157, "Tutorial_Leap", [-1, 1]),      # and leaping on it
    ]
    end = box_trigger("Level End Trigger", at(0, END_Z, 1.5), [22, 4, 12],
                      {"type": "LevelTrigger", "_loadLevel": "04_Night", "_type": "NORMAL"})
    kids.append(end)
    den = {"name": "Den", "position": at(0, DEN_Z), "children": [
        prim("Den_Mound", [0, 0.2, 2.5], [9, 4.2, 6], "sphere", "Earth", "Terrain",
             "SphereCollider"),
        prim("Den_Mouth", [0, 0.8, -0.4], [2.2, 1.5, 0.6], "sphere", "Forest01_DenDark"),
        prim("Den_L", [-3, 0.5, 0], [3, 2.5, 3], "sphere", "Rock", "Terrain", "SphereCollider"),
        prim("Den_R", [3, 0.5, 0], [3, 2.5, 3], "sphere", "Rock", "Terrain", "SphereCollider")]}
    solid(0, DEN_Z + 1, 4.5)
    kids.append(den)
    return {"name": "03_General", "children": kids}


def dressing():
    """Wind, the forest's birdsong over the whole route, the brook in the hollow, music."""
    kids = [lk.wind(rotation=(0, 60, 0), strength=1.3, speed=0.4)]
    kids.append(lk.ambient_area("Birdsong", [0, 0, 0],
                                [(-24, -14), (24, -14), (24, 314), (-24, 314)],
                                "Forest01_Birdsong_loop", fade=8, volume=0.6))
    kids.append(lk.ambient_area("LeavesHigh", [0, 0, 0],
                                [(-24, 110), (24, 110), (24, 155), (-24, 155)],
                                "Forest01_Leaves_loop", fade=10, volume=0.5))
    brook = at(-13, 205, 0.3)
    kids.append(lk.looping_sound("BrookSound", brook, "brook_loop", near=4, far=35))
    kids.append({"name": "Brook", "position": at(-13, 205, 0.45), "scale": [5.5, 0.02, 30],
                 "components": [{"type": "MeshFilter", "_primitive": "cylinder"},
                                {"type": "MeshRenderer", "_materials": ["PondWater"]},
                                {"type": "WaterGeneration", "_altMaterial": "PondWaterSimple"}]})
    kids.append({"name": "BrookBabble", "position": at(-12, 218, 0.5), "components": [
        {"type": "AudioSource", "_clip": "brook_loop", "_loop": True, "_spatial": True,
         "_minDistance": 2, "_maxDistance": 25, "_playOnStart": True, "_volume": 0.6},
        {"type": "SceneAudio"}]})
    kids.append(lk.music_trigger("MusicStart", at(0, 1, 1.5), [48, 4, 2],
                                 [("music_layer_01", 3, 2, True), ("music_layer_02", 2, 2, False)]))
    kids.append(lk.music_trigger("MusicHollow", at(0, 180, 1.5), [48, 4, 2],
                                 [("music_layer_01", 2, 2, True), ("music_layer_02", 3, 2, True)]))
    kids.append(lk.music_trigger("MusicCalm", at(0, 248, 1.5), [48, 4, 2],
                                 [("music_layer_01", 3, 3, True), ("music_layer_02", 2, 4, False)]))
    kids.append(lk.music_trigger("MusicDen", at(0, 286, 1.5), [48, 4, 2],
                                 [("music_layer_01", 2, 5, False), ("music_layer_02", 4, 2, True)]))
    return {"name": "07_Dressing", "children": kids}


# The navigation grid: rows 8 m apart, three columns 7 m apart, and nodes whose link reach
# (NAV_SCALE x 15 m each) joins only the neighbours along a row or a column, never across a
# diagonal. The path search weighs every equally short path, and on a route this long the dense
# links of a wider reach give it too many of them to weigh in time.
NAV_SCALE = 0.3


def nav_nodes():
    out = []
    for z in range(-8, int(END_Z) + 6, 8):
        for x in (-7, 0, 7):
            if all(math.hypot(x - sx, z - sz) > r + 1.5 for sx, sz, r in SOLID):
                out.append((x, z))
    return out


SUN = {"_color": [1.0, 0.93, 0.78, 1], "_intensity": 1.15, "rotation": [38, 300, 0]}
FOG = [0.84, 0.85, 0.78, 1]
ENVIRONMENT = {"_ambientLight": [0.5, 0.5, 0.46, 1], "_groundAmbient": [0.3, 0.27, 0.18, 1],
               "_fog": True, "_fogColor": FOG, "_fogStartDistance": 35, "_fogEndDistance": 190,
               "_skyZenith": [0.3, 0.52, 0.82, 1], "_skyHorizon": FOG,
               "_skyGround": [0.38, 0.36, 0.26, 1]}


def main():
    write_height_picture()
    HF.write_mesh("Forest01_Ground", "01_Forest", "tools/forest01/make_forest01.py")
    body = [terrain(), obstacles(), cover(), general(), food(), prey(), hazards(), dressing()]
    level = lk.level_nodes(HF, nav_nodes(), sun=SUN, environment=ENVIRONMENT)
    for node in level["children"][0]["children"]:
        node["scale"] = [NAV_SCALE] * 3
    save = next(c for c in level["children"] if c["name"] == "SaveManager")
    save["components"][0]["_openingSound"] = "opening_01"
    nodes = [level] + body[:3] + [lk.camera(HF, background=FOG)] + body[3:] + lk.family(HF)
    lk.write_scene("01_Forest", """
01_Forest: the first level, the teaching forest by day. A route of about 300 m runs
north between rising banks: tutorial pictures on the first steps, the two credits
pictures (the level's set-up adds a third for touch screens), a first hill with a
fruit tree, roots below a rocky ridge, a crest with a great old tree, a mole to leap
on, the brook's hollow where the bird takes a fox on its first pass and then circles
over tall grass and thickets, more food, and the den in a clearing, where the end
trigger leads to 04_Night. Written by tools/forest01/make_forest01.py; the navigation
links are baked (brannok nav bake).""", nodes)


if __name__ == "__main__":
    main()
