#!/usr/bin/env python3
"""Writes the burning forest: content/scenes/02_Fire_01.scene, its ground mesh
content/meshes/Fire02_Ground.mesh and its height map content/textures/Fire_Heights.png.
A winding forest route of about 300 m runs north over hills, banks and hollows between cliffs.
The first stretch is calm forest with food and cover; then fire triggers light the banks beside
the route and fronts that close the route behind the family, a burning tree falls from the
bank, and the last stretch leads out of the smoke to the end trigger (on to 03_Water).
Run from the repository root, then bake the navigation:
    build/default/app/brannok nav bake content/scenes/02_Fire_01.scene
The output is committed."""
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import levelkit as lk  # noqa: E402
from levelkit import prim, box_trigger  # noqa: E402

CONTENT = ROOT / "content"

# The ground: 60 m wide (x from -30) and 330 m long (z from -15), 2 m cells.
X0, Z0, WIDTH, LENGTH, CELL = -30.0, -15.0, 60.0, 330.0, 2.0
END_Z = 300.0  # the level end trigger


def route(z):
    """The x of the route's middle at z: it winds gently from bank to bank."""
    return round(5.0 * math.sin(z / 42.0), 3)


def height(x, z):
    """Hills and hollows along the route, a deep hollow before the fire and a ridge in it,
    banks rising from the route towards the cliffs."""
    h = 1.0 * math.sin(z / 17.0) * math.cos(x / 12.0) + 0.8 * math.sin(z / 33.0 + 0.7)
    h += 0.35 * math.sin(x / 6.0 + z / 10.0)
    h -= 1.6 * math.exp(-((z - 82.0) / 14.0) ** 2)  # the hollow below the first fire
    h += 1.4 * math.exp(-((z - 205.0) / 18.0) ** 2)  # the ridge of the falling tree
    bank = max(0.0, abs(x - route(z)) - 12.0)
    h += 0.04 * bank * bank
    return round(h, 3)


HF = lk.HeightField(X0, Z0, WIDTH, LENGTH, CELL, height)
at = HF.at


def on_route(dx, z, up=0.0):
    """The ground point `dx` metres east of the route's middle at z."""
    return at(round(route(z) + dx, 2), z, up)


# Props.

def fire_tree(name, x, z, crown=3.0, charred=False):
    """A forest tree; a charred one has a black trunk and a thin, dark crown."""
    t = lk.tree(HF, name, x, z, crown)
    for kid in t["children"]:
        mats = kid["components"][-1]["_materials"]
        if charred:
            mats[0] = "Fire_Charred" if mats[0] == "Bark" else "Fire_Ash_Leaves"
        elif mats[0] == "Leaves":
            mats[0] = "Fire_Leaves"
    if charred:
        t["children"] = t["children"][:2]
        t["children"][1]["scale"] = [crown * 0.6, crown * 0.5, crown * 0.6]
    return t


def tall_grass(name, x, z, size=(5, 5)):
    """Tall dry grass the family hides in (slowly)."""
    return {"name": name, "layer": "HideSlow", "position": at(x, z, 0.6),
            "scale": [size[0], 1.2, size[1]], "components": [
                {"type": "BoxCollider", "_isTrigger": True},
                {"type": "MeshFilter", "_primitive": "box"},
                {"type": "MeshRenderer", "_materials": ["TallGrass"]}]}


def smoke(name, pos, rate=5, size=(2.5, 9.0)):
    """A column of smoke rising and spreading."""
    return {"name": name, "position": pos, "components": [{
        "type": "ParticleSystem", "_loop": True, "_duration": 4, "_rate": rate,
        "_startLifetime": 7, "_startSpeed": 1.6, "_startSize": size[0], "_endSize": size[1],
        "_gravityModifier": -0.04, "_coneAngle": 20, "_radius": 3, "_material": "Fire_Smoke"}]}


def glow(name, pos, rng=18, intensity=1.2):
    """The orange light of a fire beyond the banks."""
    return {"name": name, "position": pos, "components": [
        {"type": "Light", "_type": "POINT", "_range": rng, "_intensity": intensity,
         "_color": [1, 0.45, 0.12, 1]}]}


def terrain():
    kids = [HF.ground("Fire02_Ground", "Fire_Ground")] + HF.cliffs(height=48)  # over the high banks
    rocks = [(-20, 6, 3), (21, 18, 4), (-22, 44, 5), (19, 63, 3.5), (12, 96, 2.4),
             (-21, 110, 4), (22, 128, 5), (-13, 150, 2.4), (20, 172, 4), (-21, 190, 4.5),
             (16, 228, 2.6), (-20, 246, 3.5), (22, 262, 4), (-19, 280, 5), (20, 296, 4)]
    for k, (x, z, r) in enumerate(rocks):
        kids.append(prim("Rock_%02d" % (k + 1), at(x, z, r * 0.25), [r, r * 0.75, r * 0.9],
                         "sphere", "Rock", "Terrain", "SphereCollider"))
    return {"name": "01_Terrain", "children": kids}


def obstacles():
    green = [(-10, 10), (11, 24), (-12, 38), (9, 52), (-9, 66), (12, 78), (-13, 92),
             (13, 270), (-11, 284), (10, 296)]
    burning = [(-17, 112), (16, 140), (-18, 160), (18, 180), (-16, 232), (17, 252)]
    kids = []
    for k, (dx, z) in enumerate(green):
        kids.append(fire_tree("Tree_%02d" % (k + 1), round(route(z) + dx, 2), z))
    for k, (dx, z) in enumerate(burning):
        kids.append(fire_tree("Charred_%02d" % (k + 1), dx, z, 2.6, charred=True))
    # Dry trees deep on the banks give the burning stretch its skyline.
    for k, z in enumerate(range(104, 262, 22)):
        for side, dx in (("W", -24), ("E", 24)):
            kids.append(fire_tree("Bank%s_%02d" % (side, k + 1), dx, z + (7 if side == "E" else 0),
                                  3.4))
    return {"name": "02_Obstacles", "children": kids}


def cover():
    thickets = [(6, 30), (-6, 70), (5, 122), (-5, 238), (0, 288)]
    kids = [lk.thicket(HF, "Thicket_%02d" % (k + 1), round(route(z) + dx, 2), z)
            for k, (dx, z) in enumerate(thickets)]
    grass = [(-6, 14), (7, 46), (-7, 84), (7, 170), (-7, 262)]
    kids += [tall_grass("TallGrass_%02d" % (k + 1), round(route(z) + dx, 2), z)
             for k, (dx, z) in enumerate(grass)]
    return {"name": "03_Cover", "children": kids}


def food():
    """Fruit trees, roots, a fox carcass and a mole, all in the calm stretch before the fire."""
    sandbox = lk.load_scene(CONTENT / "scenes" / "Sandbox.scene")
    group = next(n for n in sandbox["nodes"] if n.get("name") == "05_Food")
    by = {c["name"]: c for c in group["children"]}

    def moved(node, x, z, name):
        return HF.shifted(node, x - node["position"][0], z - node["position"][2], name)
    kids = []
    for k, (dx, z) in enumerate(((-9.5, 26), (9.5, 58))):
        kids.append(moved(by["FruitTree"], round(route(z) + dx, 2), z, "FruitTree_%02d" % (k + 1)))
    for k, (dx, z) in enumerate(((3, 12), (-4, 40), (4, 64))):
        x = round(route(z) + dx, 2)
        kids.append(moved(by["Root_01"], x, z, "Root_%02d" % (k + 1)))
        kids.append(moved(by["Root_01_Mound"], x, z, "Root_%02d_Mound" % (k + 1)))
    kids.append(moved(by["FoxCarcass"], round(route(34) - 3, 2), 34, "FoxCarcass"))
    return {"name": "05_Food", "children": kids}


def prey():
    """A mole rooting about beside the route in the calm stretch."""
    mx, mz = round(route(48) + 7, 2), 48
    spots = [(mx, mz), (mx - 1, mz - 6), (mx - 1.5, mz - 11), (mx + 2.5, mz - 6)]
    path = {"name": "MoleRoute", "components": [{
        "type": "AnimalPath", "_positions": [at(x, z) for x, z in spots],
        "_values": [{"_delay": d, "_speedMod": 0, "_behaviour": "NONE", "_returnNode": r}
                    for d, r in ((1, False), (2, False), (0.5, True), (1.5, False))],
        "_loop": True}]}
    exits = {"name": "Exits", "children": [
        {"name": "Exit_E", "position": at(mx + 9, mz + 4, 0.3)},
        {"name": "Exit_S", "position": at(mx + 8, mz - 14, 0.3)}]}
    mole = {"template": "Mole", "name": "Mole", "position": at(mx, mz, 0.15), "overrides": [{
        "path": "", "type": "Mole", "_path": "05_Prey/MoleRoute",
        "_exitPoints": ["05_Prey/Exits/Exit_E", "05_Prey/Exits/Exit_S"]}]}
    return {"name": "05_Prey", "children": [path, exits, mole]}


# The fire: the areas of the test scene's fire block, moved along the route.

FIRE_AREA = {"_firePrefabs": ["Flame_01", "Flame_02"], "_fireSpreadClip": "fire_spread_01",
             "_fireIgniteClip": "fire_ignite_01", "_treeFallClip": "tree_fall_01",
             "_fireMaterial": "Fire"}


def fire_block():
    hazards = lk.load_scene(CONTENT / "scenes" / "Hazards.scene")
    block = next(n for n in hazards["nodes"] if n.get("name") == "06_Fire")
    return {c["name"]: c for c in block["children"]}


def rect(w, l):
    return [[-w / 2, 0, -l / 2], [w / 2, 0, -l / 2], [w / 2, 0, l / 2], [-w / 2, 0, l / 2]]


def side_fire(name, x, z, points, per_unit, light_time, active=False):
    """A bank beside the route that catches fire from its middle outwards (or burns from the
    start when `active`)."""
    area = {"type": "Area", "_height": 14, "_points": points}
    comp = dict({"type": "FireArea", "_perUnitAmount": per_unit, "_lightTime": light_time},
                **FIRE_AREA)
    if active:
        comp["_active"] = True
    return {"name": name, "position": at(x, z), "components": [area, comp], "children": [
        {"name": "_start", "position": [0, 0.5, 0]}, {"name": "_end", "position": [0, 0.3, 0]}]}


def closing_fire(name, z_south, z_north, width=24, per_unit=0.014, speed=3.2):
    """A front over the route that starts just behind the family and runs north after it at
    `speed` (a little faster than a walk), then burns down behind itself: the way back is
    closed, and the family is caught and driven on ahead of the flames. The spark flies in from the
    west bank. The corners crowd the south edge, so the area's centre lies near it and whoever
    burns inside is driven away from it, north along the route."""
    zc = (z_south + z_north) / 2
    length = z_north - z_south
    x = route(zc)
    south = [[round(-width / 2 + width * k / 8, 2), 0, -length / 2] for k in range(9)]
    points = south + [[width / 2, 0, length / 2], [-width / 2, 0, length / 2]]
    area = {"type": "Area", "_height": 14, "_points": points}
    # The burning edge reaches a fraction a of the length when 1.5 x _burning passes a.
    light_time = round(1.5 * length / speed, 1)
    comp = dict({"type": "FireArea", "_fireType": "DIRECTION", "_shrink": True,
                 "_perUnitAmount": per_unit, "_lightTime": light_time, "_minScale": 3,
                 "_maxScale": 6}, **FIRE_AREA)
    return {"name": name, "position": at(x, zc), "components": [area, comp], "children": [
        {"name": "_direction", "position": [0, 0, -length / 2]},
        {"name": "_start", "position": [-width / 2 - 4, 2.5, -length / 2 + 2]},
        {"name": "_end", "position": [-width / 4, 0.3, -length / 2 + 2]}]}


def bank_fire(name, z, side, z_len, inner=8, outer=22):
    """A bank beside the route, from `inner` to `outer` metres off its middle on `side` (-1 west,
    +1 east): where two of them face each other the way between is narrow."""
    x = round(route(z) + side * (inner + outer) / 2, 2)
    node = side_fire(name, x, z, rect(outer - inner, z_len), 0.05, 8)
    node["components"][1].update({"_minScale": 3, "_maxScale": 5})
    return node


def falling_tree_fire(block, z):
    """The test scene's burning tree on the east bank: it topples towards the route, then the
    bank under it burns."""
    src = block["FireTree"]
    x = round(route(z) + 15, 2)
    node = HF.shifted(src, x - src["position"][0], z - src["position"][2], "FireTree")
    area = node["components"][0]
    area["_height"] = 14
    area["_points"] = [[-5, 0, -7], [5, 0, -7], [6, 0, 7], [-5, 0, 7]]
    node["components"][1]["_playAnimation"] = "06_Fire/FireTree/FallingTree"
    node["components"][1]["_perUnitAmount"] = 0.08
    node["components"][1]["_lightTime"] = 6
    tree = node["children"][0]
    # Stand it at the west edge of its bank and let it fall west, across the route's edge.
    tree["position"] = [-3, round(height(x - 3, z) - height(x, z), 3), 0]
    tree["rotation"] = [0, 270, 0]
    return node


def fire_trigger(name, z, areas):
    return box_trigger(name, on_route(0, z, 1.5), [WIDTH - 4, 3, 2.5],
                       {"type": "FireTrigger", "_triggerAreas": ["06_Fire/" + a for a in areas]})


def fire():
    block = fire_block()
    r = lambda z: route(z)  # noqa: E731
    kids = [
        # Already burning far up the west bank: the glow and smoke the family sees from the start.
        side_fire("FireDistant", -23, 150, rect(8, 16), 0.06, 6, active=True),
        # First fire, past the hollow: the west bank, and a front from behind the family.
        bank_fire("FireBank_W1", 120, -1, 32),
        closing_fire("FireBehind_01", 88, 160),
        # Second fire: the east bank, and the next front.
        bank_fire("FireBank_E2", 184, 1, 32),
        closing_fire("FireBehind_02", 153, 225),
        # The burning tree on the ridge.
        falling_tree_fire(block, 214),
        # Third fire: the west bank past the ridge, and the last front.
        bank_fire("FireBank_W3", 253, -1, 30),
        closing_fire("FireBehind_03", 223, 285, speed=3.4),
        fire_trigger("FireTrigger_01", 100, ["FireBank_W1", "FireBehind_01"]),
        fire_trigger("FireTrigger_02", 165, ["FireBank_E2", "FireBehind_02"]),
        fire_trigger("FireTrigger_Tree", 203, ["FireTree"]),
        fire_trigger("FireTrigger_03", 235, ["FireBank_W3", "FireBehind_03"]),
    ]
    # Smoke over every fire and the glow of the distant one.
    for name, x, z in (("Smoke_Distant", -23, 150), ("Smoke_W1", r(120) - 15, 120),
                       ("Smoke_E2", r(184) + 15, 184), ("Smoke_W3", r(253) - 15, 253),
                       ("Smoke_Tree", r(214) + 15, 214), ("Smoke_Behind", r(80) + 21, 80),
                       ("Smoke_Far_E", 26, 120), ("Smoke_Far_W", -26, 200)):
        kids.append(smoke(name, at(x, z, 3)))
    kids.append(glow("Glow_Distant", at(-23, 150, 4), 26, 1.6))
    return {"name": "06_Fire", "children": kids}


def general():
    end = box_trigger("Level End Trigger", on_route(0, END_Z, 1.5), [WIDTH, 3, 10],
                      {"type": "LevelTrigger", "_loadLevel": "03_Water", "_type": "NORMAL"})
    return {"name": "03_General", "children": [end]}


def sounds():
    """Wind over the whole valley, birdsong in the calm stretch, crackling at the fires, and the
    music: calm at the start, a threat layer where the fire starts, calm again at the way out."""
    half = WIDTH / 2
    kids = [lk.wind(rotation=(0, 20, 0), strength=1.8, speed=0.5),
            lk.ambient_area("Ambient_Wind", [0, 0, 0],
                            [(X0, Z0), (X0 + WIDTH, Z0), (X0 + WIDTH, Z0 + LENGTH), (X0, Z0 + LENGTH)],
                            "fire_wind_loop", volume=0.5, height=40),
            lk.ambient_area("Ambient_Birds", [0, 0, 0],
                            [(-half, Z0), (half, Z0), (half, 90), (-half, 90)],
                            "fire_birds_loop", fade=12, volume=0.6, height=40)]
    for name, x, z in (("Crackle_Distant", -23, 150), ("Crackle_W1", route(120) - 12, 120),
                       ("Crackle_E2", route(184) + 12, 184), ("Crackle_Tree", route(214) + 13, 214),
                       ("Crackle_W3", route(253) - 12, 253), ("Crackle_Behind_01", route(80), 80),
                       ("Crackle_Behind_02", route(145), 145),
                       ("Crackle_Behind_03", route(215), 215)):
        kids.append(lk.looping_sound(name, at(x, z, 1), "fire_crackle_loop", near=6, far=35))
    kids.append(lk.music_trigger("MusicStart", on_route(0, 3, 1.5), [WIDTH - 4, 3, 2],
                                 [("music_layer_01", 2, 2, True)]))
    kids.append(lk.music_trigger("MusicFire", on_route(0, 98, 1.5), [WIDTH - 4, 3, 2],
                                 [("music_layer_01", 2, 2, True), ("fire_threat_01", 1.5, 3, True)]))
    kids.append(lk.music_trigger("MusicOut", on_route(0, 288, 1.5), [WIDTH - 4, 3, 2],
                                 [("music_layer_01", 2, 2, True), ("fire_threat_01", 1.5, 6, False)]))
    return {"name": "08_Sound", "children": kids}


SUN = {"rotation": [22, 235, 0], "_color": [1.0, 0.62, 0.36, 1], "_intensity": 0.85}
ENVIRONMENT = {"_ambientLight": [0.5, 0.34, 0.24, 1], "_groundAmbient": [0.28, 0.16, 0.1, 1],
               "_fog": True, "_fogColor": [0.62, 0.38, 0.2, 1], "_fogStartDistance": 10,
               "_fogEndDistance": 85, "_skyZenith": [0.36, 0.24, 0.2, 1],
               "_skyHorizon": [0.85, 0.48, 0.22, 1], "_skyGround": [0.3, 0.18, 0.1, 1],
               "_discSize": 0.06, "_discColor": [1.0, 0.5, 0.2, 1]}
BACKGROUND = [0.62, 0.38, 0.2, 1]


def main():
    HF.write_mesh("Fire02_Ground", "02_Fire_01", "tools/fire02/make_fire02.py")
    lk.write_height_map(HF, "Fire_Heights")
    # One node every 8 m along the middle of the route: the route winds, and one row of nodes
    # keeps the fewest-links search to a handful of equally short paths.
    nav = [(route(z), z) for z in range(-8, int(END_Z) + 4, 8)]
    level = lk.level_nodes(HF, nav, sun=SUN, environment=ENVIRONMENT)
    level["children"].append(lk.blended_terrain(HF, "Fire_Heights", [0.46, 0.34, 0.22, 1]))
    nodes = [level, terrain(), obstacles(), general(), cover(), lk.camera(HF, background=BACKGROUND),
             food(), prey(), fire(), sounds()] + lk.family(HF)
    lk.write_scene("02_Fire_01", """
02_Fire_01: the burning forest, a winding route of about 300 m north over hills,
banks and hollows between cliffs. Food and cover in the calm first stretch; then
fire triggers light the banks beside the route and fronts that close it behind
the family, a burning tree falls from the bank on the ridge, and the route leads
out of the smoke to the end trigger (03_Water). Orange haze, smoke and glow.
Written by tools/fire02/make_fire02.py; the navigation links are baked
(brannok nav bake).""", nodes)


if __name__ == "__main__":
    main()
