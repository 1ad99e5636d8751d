#!/usr/bin/env python3
"""Writes the river level: content/scenes/03_Water.scene, its ground mesh
content/meshes/River03_Ground.mesh, its open water content/meshes/River03_Water.mesh and
the ground's height map content/textures/River03_Heights.png.
A route of about 300 m runs north over hills and hollows between rock walls and crosses two rivers
cut below their banks. Each river has its own group of waves that sweep along it and drown the
smallest cub caught in the open water: the first is crossed on a raft of fallen logs, the second
under a thatched shelter over the ford. Frogs hop round a pond and on the second river's bank.
Run from the repository root, then bake the navigation:
    build/default/app/brannok nav bake content/scenes/03_Water.scene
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
from levelkit import prim, box_trigger  # noqa: E402

CONTENT = ROOT / "content"
GENERATOR = "tools/water03/make_water03.py"

# The ground: a height field 50 m wide (x from -25) and 320 m long (z from -15), 2 m cells.
X0, Z0, WIDTH, LENGTH, CELL = -25.0, -15.0, 50.0, 320.0, 2.0
END_Z = 292.0

# The rivers: the centre line at x = 0, how far it meanders, the height of the banks beside it.
BED_HALF, SLOPE, DEPTH, WATER_DEPTH = 6.0, 6.0, 2.6, 0.45
RIVERS = {"A": {"z": 100.0, "meander": 3.0, "bank": 0.6},
          "B": {"z": 205.0, "meander": -2.5, "bank": 1.0}}
POND = (-13.0, 58.0, 5.0)  # x, z, radius of the hollow


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def centre_z(river, x):
    r = RIVERS[river]
    return r["z"] + r["meander"] * math.sin(x / 11.0)


def surface_y(river):
    return round(RIVERS[river]["bank"] - DEPTH + WATER_DEPTH, 3)


def hills(x, z):
    h = 1.1 * math.sin(z / 19.0) * math.cos(x / 13.0) + 0.7 * math.sin(z / 37.0 + 1.3)
    h += 0.4 * math.sin(x / 7.0 + z / 11.0)
    # A hill east of the route near the start and a hollow between the rivers.
    h += 3.0 * math.exp(-((x - 11) ** 2 + (z - 38) ** 2) / 120.0)
    h -= 1.6 * math.exp(-((x + 2) ** 2 + (z - 152) ** 2) / 150.0)
    px, pz, pr = POND
    h -= 1.8 * math.exp(-((x - px) ** 2 + (z - pz) ** 2) / (pr * pr))
    return h


def height(x, z):
    """Hills and hollows, two river channels cut below levees, banks rising to the walls."""
    h = hills(x, z)
    for river, r in RIVERS.items():
        d = abs(z - centre_z(river, x))
        # Near the river the ground flattens to the bank's level so its water lies level.
        w = smooth((d - 16.0) / 10.0)
        h = r["bank"] * (1 - w) + h * w
        h -= DEPTH * (1 - smooth((d - BED_HALF) / SLOPE))
        # The levee along the top of each bank.
        h += 0.9 * math.exp(-((d - 14.5) ** 2) / 6.0)
    wall = max(0.0, abs(x) - 14.0)
    h += 0.035 * wall * wall
    return round(h, 3)


HF = lk.HeightField(X0, Z0, WIDTH, LENGTH, CELL, height)
at = HF.at


def ground_y(x, z, up=0.0):
    return round(height(x, z) + up, 3)


# -- the ground --------------------------------------------------------------------------------

H_MIN = min(height(X0 + i * CELL, Z0 + j * CELL) for i in range(HF.sx) for j in range(HF.sz))
H_MAX = max(height(X0 + i * CELL, Z0 + j * CELL) for i in range(HF.sx) for j in range(HF.sz))


def write_heightmap():
    """The ground's heights as a grey picture, for the blending of what stands on it."""
    n = 128

    def pixel(px, py):
        x = X0 + WIDTH * (px + 0.5) / n
        z = Z0 + LENGTH * (py + 0.5) / n
        v = int(255 * (height(x, z) - H_MIN) / (H_MAX - H_MIN))
        return (v, v, v, 255)
    png(CONTENT / "textures" / "River03_Heights.png", n, n, pixel)


def water_patches():
    """The level's open water as (x0, z0, width, length, height) patches: each river's channel
    and the pond in its hollow (the ground hides the corners)."""
    px, pz, pr = POND
    out = [(X0, RIVERS[r]["z"] - 12, WIDTH, 24, surface_y(r)) for r in RIVERS]
    out.append((px - pr * 0.9, pz - pr * 0.9, pr * 1.8, pr * 1.8, pond_y()))
    return out


def pond_y():
    return round(height(POND[0], POND[1]) + 0.7, 3)


def write_water():
    """All open water in one mesh, so that one WaterGeneration ripples it: level grids with
    cells of about 4 m at world positions."""
    verts, uvs, normals, tris = [], [], [], []
    for x0, z0, w, l, y in water_patches():
        nx, nz = int(w / 4.0) + 1, int(l / 4.0) + 1
        base = len(verts)
        for i in range(nx):
            for j in range(nz):
                x, z = x0 + w * i / (nx - 1), z0 + l * j / (nz - 1)
                verts.append([round(x, 3), y, round(z, 3)])
                uvs.append([round(x / 4.0, 3), round(z / 4.0, 3)])
                normals.append([0, 1, 0])
        for i in range(nx - 1):
            for j in range(nz - 1):
                a = base + i * nz + j
                c = a + nz
                tris += [a, a + 1, c, c, a + 1, c + 1]
    text = "// The open water of 03_Water (%s).\n" % GENERATOR
    text += json.dumps({"vertices": verts, "uv": uvs, "normals": normals, "triangles": tris},
                       separators=(",", ":"))
    (CONTENT / "meshes" / "River03_Water.mesh").write_text(text + "\n")


def terrain():
    blend = {"type": "BlendedTerrain", "_heightmap": "River03_Heights",
             "_groundTexture": "White", "_groundColor": [0.3, 0.42, 0.26, 1],
             "_blendStrength": 0.6}
    kids = [HF.ground("River03_Ground", "River_Ground")] + HF.cliffs()
    kids.append({"name": "GroundBlend", "position": [X0 + WIDTH / 2, round(H_MIN, 3),
                                                     Z0 + LENGTH / 2],
                 "scale": [WIDTH, round(H_MAX - H_MIN, 3), LENGTH], "components": [blend]})
    rocks = [(-18, 12, 3), (18, 26, 3.5), (-19, 46, 4), (17, 72, 3), (-16, 84, 2.6),
             (19, 120, 4.5), (-18, 136, 3.5), (10, 160, 2.4), (-19, 176, 4), (18, 188, 3),
             (-17, 230, 4), (18, 248, 3.5), (-11, 262, 2.4), (17, 278, 4)]
    for k, (x, z, r) in enumerate(rocks):
        kids.append(prim("Rock_%02d" % (k + 1), at(x, z, r * 0.25), [r, r * 0.75, r * 0.9],
                         "sphere", "Rock", "Terrain", "SphereCollider"))
    # The landmark: two tall standing stones either side of the route beyond the second river,
    # leaning together like a gate.
    for name, x, lean in (("Gate_W", -7.5, -8), ("Gate_E", 7.5, 8)):
        kids.append(prim("Stone" + name, at(x, 240, 4.5), [2.4, 10, 2.0], "box", "Rock",
                         "Terrain", "BoxCollider", rotation=[0, 0, lean]))
    return {"name": "01_Terrain", "children": kids}


def obstacles():
    trees = [(-9, 14), (10, 58), (-8, 74), (9, 132), (-10, 146), (8, 170), (-9, 184), (10, 232),
             (-10, 254), (9, 268)]
    kids = [lk.tree(HF, "Tree_%02d" % (k + 1), x, z) for k, (x, z) in enumerate(trees)]
    # Willows hang over the banks: low wide crowns.
    for k, (x, z) in enumerate(((-15, 78), (14, 121), (-14, 186), (15, 224))):
        kids.append(lk.tree(HF, "Willow_%02d" % (k + 1), x, z, crown=4.2))
    return {"name": "02_Obstacles", "children": kids}


def reeds(name, x, z, w=4.0, d=2.5):
    """A reed bed: tall thin stalks in a patch of slowing cover, bending in the wind."""
    kids = [{"name": "Cover", "layer": "HideSlow", "position": [0, 0.8, 0], "scale": [w, 1.6, d],
             "components": [{"type": "BoxCollider", "_isTrigger": True}]}]
    for k in range(3):
        dx = (k - 1) * w / 3.0
        dz = 0.5 * d * math.sin(k * 2.3)
        tall = 1.4 + 0.5 * math.sin(k * 1.7)
        kids.append(prim("Stalks_%02d" % (k + 1), [round(dx, 2), round(tall / 2, 2), round(dz, 2)],
                         [0.35, round(tall, 2), 0.35], "cylinder", "River_Reeds"))
    return {"name": name, "position": at(x, z), "children": kids}


def cover():
    kids = [lk.thicket(HF, "Thicket_%02d" % (k + 1), x, z)
            for k, (x, z) in enumerate(((7, 22), (-6, 128), (6, 166), (-6, 262)))]
    beds = [(-12, 82), (11, 84), (-11, 118), (12, 117), (-12, 188), (12, 190), (-11, 221),
            (11, 222), (-9, 62), (-17, 56)]
    kids += [reeds("Reeds_%02d" % (k + 1), x, z) for k, (x, z) in enumerate(beds)]
    return {"name": "03_Cover", "children": kids}


def food():
    sandbox = lk.load_scene(CONTENT / "scenes" / "Sandbox.scene")
    group = next(n for n in sandbox["nodes"] if n.get("name") == "05_Food")
    by = {c["name"]: c for c in group["children"]}
    kids = []
    for k, (x, z) in enumerate(((-9.5, 30), (9.5, 142), (-9.5, 248))):
        t = by["FruitTree"]
        kids.append(HF.shifted(t, x - t["position"][0], z - t["position"][2],
                               "FruitTree_%02d" % (k + 1)))
    r0 = by["Root_01"]["position"]
    for k, (x, z) in enumerate(((3, 44), (-4, 158), (4, 236))):
        for part, suffix in (("Root_01", ""), ("Root_01_Mound", "_Mound")):
            kids.append(HF.shifted(by[part], x - r0[0], z - r0[2], "Root_%02d%s" % (k + 1, suffix)))
    return {"name": "05_Food", "children": kids}


def frog(name, route, points, exits):
    """A frog hopping round `points` (x, z) on the ground, fleeing to `exits`."""
    pts = [[x, ground_y(x, z), z] for x, z in points]
    path = {"name": route, "components": [{"type": "AnimalPath", "_positions": pts, "_values": [
        {"_delay": 1.0 if k == 0 else 0, "_speedMod": 0, "_behaviour": "NONE",
         "_returnNode": False} for k in range(len(pts))], "_loop": True}]}
    animal = {"template": "Frog", "name": name, "position": pts[0],
              "overrides": [{"path": "", "type": "Frog", "_path": "05_Prey/" + route,
                             "_exitPoints": ["05_Prey/Exits/" + e for e in exits],
                             "_playerDistance": 10, "_playerSneakDistance": 5}]}
    return path, animal


def prey():
    px, pz, pr = POND
    exits = {"Exit_Pond_W": (-20, 50), "Exit_Pond_S": (-6, 46), "Exit_Bank_E": (20, 182),
             "Exit_Bank_W": (-20, 180)}
    kids = [{"name": "Exits", "children": [{"name": n, "position": at(x, z, 0.3)}
                                           for n, (x, z) in exits.items()]}]
    ring = [(px + pr * math.cos(a), pz + pr * math.sin(a))
            for a in (0, math.pi / 2, math.pi, 3 * math.pi / 2)]
    kids += frog("Frog", "FrogRoute", ring, ["Exit_Pond_W", "Exit_Pond_S"])
    bank = [(6, 188), (10, 189.5), (14, 188), (10, 186.5)]
    kids += frog("Frog_Bank", "FrogRoute_Bank", bank, ["Exit_Bank_E", "Exit_Bank_W"])
    return {"name": "05_Prey", "children": kids}


# -- the rivers --------------------------------------------------------------------------------

def retarget(node, old, new):
    """A copy of `node` whose references under `old` point under `new`."""
    return json.loads(json.dumps(node).replace('"' + old + "/", '"' + new + "/")
                      .replace('"' + old + '"', '"' + new + '"'))


def wave_group(river_scene, river, source):
    """River.scene's wave group `source`, moved onto this river: the spline follows the river's
    centre line at the water's height, the crests narrowed to its channel."""
    old = "06_Rivers/" + source
    new = "06_River/Waves/Waves_" + river
    src = next(c for c in river_scene["children"] if c["name"] == source)
    group = retarget(src, old, new)
    group["name"] = "Waves_" + river
    # The wave rides 6 m above its hit zone's centre: the zone is centred on the water.
    y = surface_y(river) + 6
    for c in group["children"]:
        if c["name"].startswith("Spline"):
            c["children"] = [{"name": "P_%02d" % k, "position": [x, y, round(centre_z(river, x), 2)]}
                             for k, x in enumerate(range(-25, 26, 10))]
        elif c["name"].startswith("Crest"):
            c["position"] = [-40, -25, RIVERS[river]["z"]]
            for foam in c["children"]:
                foam["scale"][0] = round(foam["scale"][0] * 0.7, 2)
        elif c["name"].startswith("Wave"):
            c["position"] = [-25, y, RIVERS[river]["z"]]
    return group


def water():
    return {"name": "Water", "layer": "Water", "components": [
        {"type": "MeshFilter", "_mesh": "River03_Water"},
        {"type": "MeshRenderer", "_materials": ["River_Water"]},
        {"type": "WaterGeneration", "_altMaterial": "River_WaterSimple"}]}


LOG_X = -6.0    # the first river's raft of logs
SHELTER_X, SHELTER_W = 3.0, 26.0  # the second river's shelter over the ford


def log_raft():
    """Fallen trunks lying across the first river where it is crossed, a safe spot 5 m wide."""
    x, y, z = LOG_X, surface_y("A"), centre_z("A", LOG_X)
    kids = [{"name": "LogRaft", "layer": "Safe", "position": [x, y + 0.4, z],
             "scale": [5, 1.2, 26], "components": [{"type": "BoxCollider", "_isTrigger": True}]}]
    for k, dx in enumerate((-1.6, 0.0, 1.6)):
        kids.append(prim("Log_%02d" % (k + 1), [x + dx, round(y + 0.25 + 0.1 * k, 3), z],
                         [0.9, 13, 0.9], "cylinder", "Bark", rotation=[90, 0, 0]))
    return kids


def shelter():
    """A long thatched shelter on posts over the second river's ford: a safe spot 26 m wide, as
    the first river's waves throw the family aside."""
    x, y, z = SHELTER_X, surface_y("B"), centre_z("B", SHELTER_X)
    kids = [{"name": "Shelter", "layer": "Safe", "position": [x, y + 6.5, z],
             "scale": [SHELTER_W, 0.3, 28], "components": [
                 {"type": "BoxCollider", "_isTrigger": True},
                 {"type": "MeshFilter", "_primitive": "box"},
                 {"type": "MeshRenderer", "_materials": ["River_Thatch"]}]}]
    k = 0
    for dx in (-SHELTER_W / 2 + 0.2, SHELTER_W / 2 - 0.2):
        for dz in (-13.5, -4.5, 4.5, 13.5):
            k += 1
            foot = ground_y(x + dx, z + dz)
            top = y + 6.5
            kids.append(prim("Shelter_Post_%d" % k, [x + dx, round((foot + top) / 2, 3), z + dz],
                             [0.35, round((top - foot) / 2, 3), 0.35], "cylinder", "Wood"))
    return kids


def river_nodes():
    river_scene = next(n for n in lk.load_scene(CONTENT / "scenes" / "River.scene")["nodes"]
                       if n["name"] == "06_Rivers")
    by = {c["name"]: c for c in river_scene["children"]}
    kids = [water()]
    kids.append({"name": "Waves", "children": [wave_group(river_scene, "A", "Waves_A"),
                                               wave_group(river_scene, "B", "Waves_B")]})
    kids += log_raft() + shelter()
    for river, z in (("A", RIVERS["A"]["z"] - 24), ("B", RIVERS["B"]["z"] - 24)):
        t = retarget(by["WaveTrigger_A"], "06_Rivers/Waves_A", "06_River/Waves/Waves_" + river)
        t["name"] = "WaveTrigger_" + river
        t["position"] = at(0, z, 1)
        t["scale"] = [WIDTH, 2, 1]
        kids.append(t)
    for river in RIVERS:
        z = RIVERS[river]["z"]
        kids.append(lk.ambient_area("RiverSound_" + river, [0, surface_y(river), z],
                                    [(-25, -14), (-25, 14), (25, 14), (25, -14)],
                                    "river_rush_loop", fade=8, volume=0.8))
    brook = HF.shifted(by["Brook"], 16 - by["Brook"]["position"][0],
                       RIVERS["A"]["z"] - 20 - by["Brook"]["position"][2], "Brook")
    kids.append(brook)
    kids.append(lk.looping_sound("ReedRustle", at(-12, 188, 1), "river_reeds_loop", 3, 20))
    kids.append(lk.looping_sound("PondFrogs", at(POND[0], POND[1], 0.5), "river_frogs_loop", 3, 25))
    return {"name": "06_River", "children": kids}


def general():
    end = box_trigger("Level End Trigger", at(0, END_Z, 1.5), [WIDTH, 4, 14],
                      {"type": "LevelTrigger", "_loadLevel": "05_Forest", "_type": "NORMAL"})
    return {"name": "03_General", "children": [end]}


def music():
    calm = [("music_layer_01", 2, 3, True), ("music_layer_02", 4, 3, False)]
    tense = [("music_layer_01", 2, 3, True), ("music_layer_02", 3, 3, True)]
    return {"name": "08_Music", "children": [
        lk.music_trigger("MusicStart", at(0, 0, 0.5), [4, 2, 4], calm),
        lk.music_trigger("MusicRiver_A", at(0, RIVERS["A"]["z"] - 20, 1), [WIDTH, 3, 1], tense),
        lk.music_trigger("MusicBetween", at(0, RIVERS["A"]["z"] + 22, 1), [WIDTH, 3, 1], calm),
        lk.music_trigger("MusicRiver_B", at(0, RIVERS["B"]["z"] - 20, 1), [WIDTH, 3, 1], tense),
        lk.music_trigger("MusicEnd", at(0, RIVERS["B"]["z"] + 24, 1), [WIDTH, 3, 1], calm)]}


def nav_points():
    """One lane north, winding a little; near a river only the crossing (the raft, the shelter)
    carries nodes. A single lane keeps the way searches cheap."""
    pts = []
    for k, z in enumerate(range(-8, int(END_Z) + 1, 10)):
        if any(abs(z - RIVERS[r]["z"]) < 22 for r in RIVERS):
            continue
        pts.append((3.0 if k % 2 else -3.0, z))
    for river, x in (("A", LOG_X), ("B", 0.0)):
        for dz in (-20, -13, -7, 0, 7, 13, 20):
            pts.append((x, round(centre_z(river, x) + dz, 2)))
    return pts


SKY = [0.6, 0.67, 0.74, 1]


def main():
    write_heightmap()
    write_water()
    HF.write_mesh("River03_Ground", "03_Water", GENERATOR)
    sun = {"rotation": [38, 320, 0], "_intensity": 0.85, "_color": [0.84, 0.9, 1.0, 1]}
    env = {"_ambientLight": [0.42, 0.47, 0.55, 1], "_groundAmbient": [0.24, 0.26, 0.24, 1],
           "_fog": True, "_fogColor": SKY, "_fogStartDistance": 14, "_fogEndDistance": 120,
           "_skyZenith": [0.4, 0.5, 0.62, 1], "_skyHorizon": [0.66, 0.72, 0.78, 1],
           "_discSize": 3.0, "_discColor": [0.92, 0.94, 0.98, 1]}
    nodes = [lk.level_nodes(HF, nav_points(), sun=sun, environment=env), terrain(), obstacles(),
             cover(), general(), lk.camera(HF, background=SKY), food(), prey(), river_nodes(),
             music(), lk.wind((0, 75, 0), strength=1.5, speed=0.45)] + lk.family(HF)
    lk.write_scene("03_Water", """
03_Water: a route of about 300 m north over hills and hollows between rock walls,
across two rivers cut below their banks. The waves of each river (06_River/Waves)
sweep along it and drown the smallest cub caught in the open water: the first river
is crossed on a raft of logs, the second under a thatched shelter over the ford.
Frogs by the pond and the bank, fruit trees and roots, reeds and willows in the wind,
grey-blue daylight and mist; the end trigger leads to 05_Forest.
Written by tools/water03/make_water03.py; the navigation links are baked
(brannok nav bake).""", nodes)


if __name__ == "__main__":
    main()
