"""The pieces every level generator builds its scene from: a height-field ground (collider, mesh
and the cliffs that close it), primitive props, trees and thickets standing on the ground, camera
poses, the level's bookkeeping nodes (navigation, save, start, audio, tutorials, sun, fog), the
follow camera with its menus, the family, and the dressing every place has (wind, ambient sound,
music). A generator makes a `HeightField` from its own height function and passes it on:

    import sys; sys.path.insert(0, str(ROOT / "tools")); import levelkit as lk
    hf = lk.HeightField(-25, -15, 50, 250, 2.0, height)
    hf.write_mesh("Forest05_Ground", "05_Forest", "tools/forest05/make_forest05.py")

then writes the scene with `write_scene` and bakes the navigation links:
    build/default/app/brannok nav bake content/scenes/NAME.scene"""
import json
import math
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
CONTENT = ROOT / "content"


def load_scene(path):
    """Reads one of our scene files (JSON with // comments and trailing commas)."""
    s = Path(path).read_text()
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


def write_scene(name, header, nodes):
    """Writes content/scenes/NAME.scene: `header` (lines without the // marks) over the nodes."""
    text = "".join("// " + line + "\n" for line in header.strip("\n").split("\n"))
    (CONTENT / "scenes" / (name + ".scene")).write_text(
        text + json.dumps({"nodes": nodes}, indent=1) + "\n")


class HeightField:
    """A ground `width` by `length` metres from (x0, z0), sampled every `cell` metres from
    `height(x, z)` (world coordinates)."""

    def __init__(self, x0, z0, width, length, cell, height):
        self.x0, self.z0, self.width, self.length, self.cell = x0, z0, width, length, cell
        self.height = height
        self.sx, self.sz = int(width / cell) + 1, int(length / cell) + 1

    def at(self, x, z, up=0.0):
        """The point on the ground at (x, z), raised by `up`."""
        return [x, round(self.height(x, z) + up, 3), z]

    def write_mesh(self, mesh_name, level, generator):
        """Writes content/meshes/MESH_NAME.mesh: the ground's triangles, normals and uvs."""
        h, cell = self.height, self.cell
        verts, uvs, normals, tris = [], [], [], []
        for i in range(self.sx):
            for j in range(self.sz):
                x, z = i * cell, j * cell
                wx, wz = self.x0 + x, self.z0 + z
                verts.append([x, h(wx, wz), z])
                uvs.append([x / 4.0, z / 4.0])
                dx = h(wx + 0.5, wz) - h(wx - 0.5, wz)
                dz = h(wx, wz + 0.5) - h(wx, wz - 0.5)
                n = (-dx, 1.0, -dz)
                m = math.sqrt(sum(v * v for v in n))
                normals.append([round(v / m, 4) for v in n])
        for i in range(self.sx - 1):
            for j in range(self.sz - 1):
                a = i * self.sz + j
                c0, c = a + 1, (i + 1) * self.sz + j
                tris += [a, c0, c, c, c0, c + 1]
        text = "// The ground of %s (%s).\n" % (level, generator)
        text += json.dumps({"vertices": verts, "uv": uvs, "normals": normals, "triangles": tris},
                           separators=(",", ":"))
        (CONTENT / "meshes").mkdir(exist_ok=True)
        (CONTENT / "meshes" / (mesh_name + ".mesh")).write_text(text + "\n")

    def ground(self, mesh_name, material, effect="GroundDust", extra=None):
        """The ground node: its collider, its mesh and the dust it raises."""
        heights = [self.height(self.x0 + i * self.cell, self.z0 + j * self.cell)
                   for j in range(self.sz) for i in range(self.sx)]
        comps = [{"type": "TerrainCollider", "_samplesX": self.sx, "_samplesZ": self.sz,
                  "_width": self.width, "_length": self.length, "_heights": heights},
                 {"type": "MeshFilter", "_mesh": mesh_name},
                 {"type": "MeshRenderer", "_materials": [material]},
                 {"type": "GroundTheme", "_effectPrefab": effect}]
        return {"name": "Ground", "layer": "Terrain", "position": [self.x0, 0, self.z0],
                "components": comps + (extra or [])}

    def cliffs(self, material="Rock", height=16):
        """Cliffs along both sides and at both ends: the family cannot leave the ground."""
        zc, zl = self.z0 + self.length / 2, self.length + 2
        xc = self.x0 + self.width / 2
        xc = int(xc) if xc == int(xc) else xc
        out = []
        for name, x in (("Cliff_W", self.x0 - 0.5), ("Cliff_E", self.x0 + self.width + 0.5)):
            out.append(prim(name, [x, 4, zc], [1, height, zl], "box", material, "Terrain",
                            "BoxCollider"))
        for name, z in (("Cliff_S", self.z0 - 0.5), ("Cliff_N", self.z0 + self.length + 0.5)):
            out.append(prim(name, [xc, 4, z], [self.width + 2, height, 1], "box", material,
                            "Terrain", "BoxCollider"))
        return out

    def shifted(self, node, dx, dz, name):
        """A copy of `node` moved by (dx, dz) and set on the ground (its y kept as a rise)."""
        n = json.loads(json.dumps(node))
        n["name"] = name
        p = n.get("position", [0, 0, 0])
        x, z = p[0] + dx, p[2] + dz
        n["position"] = [x, round(self.height(x, z) + p[1], 3), z]
        return n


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


def tree(hf, name, x, z, crown=3.0):
    return {"name": name, "position": hf.at(x, z), "children": [
        prim("Trunk", [0, 2.2, 0], [0.7, 2.2, 0.7], "cylinder", "Bark", "Terrain", "BoxCollider"),
        prim("Crown", [0, 5.2, 0], [crown, crown * 0.8, crown], "sphere", "Leaves", "Foliage"),
        prim("Crown_01", [0.9, 4.6, 0.4], [crown * 0.6] * 3, "sphere", "Leaves", "Foliage")]}


def thicket(hf, name, x, z):
    """Cover: a low trigger on the "Hide" layer under a canopy of leafy clumps."""
    kids = [{"name": "Cover", "layer": "Hide", "position": [0, 0.9, 0], "scale": [4, 1.2, 4],
             "components": [{"type": "BoxCollider", "_isTrigger": True}]}]
    for k, (dx, dz) in enumerate(((-1.3, -1.2), (1.2, -1.1), (-1.1, 1.3), (1.3, 1.2), (0, 0))):
        kids.append(prim("Clump_%02d" % (k + 1), [dx, 1.4, dz], [2.0, 0.9, 2.0], "sphere",
                         "Bush"))
    return {"name": name, "position": hf.at(x, z), "children": kids}


def pose(name, pos, look):
    """A camera pose at `pos` looking at `look` (Euler angles about x then y)."""
    dx, dy, dz = (look[i] - pos[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return {"name": name, "position": pos, "rotation": [round(pitch, 2), round(yaw, 2), 0]}


CUB_STARTS = [(-2.0, -1.5), (-1.0, -2.5), (0.0, -3.0), (1.0, -2.5), (2.0, -1.5)]


def level_nodes(hf, nav, start=(0, 0), sun=None, environment=None):
    """The level's own node "00_Level": the navigation nodes `nav` (a list of (x, z)), the save
    manager with the start positions round `start`, audio, tutorials, the sun (`sun`: the Light
    component's fields and "rotation") and the render environment's fields (fog, ambient)."""
    sx, sz = start
    spots = [{"name": "Player", "position": hf.at(sx, sz, 0.35)}]
    spots += [{"name": "Child%d" % k, "position": hf.at(sx + x, sz + z, 0.2)}
              for k, (x, z) in enumerate(CUB_STARTS)]
    nodes = [{"name": "Node_%03d" % k, "tag": "Node", "position": hf.at(x, z, 1.0),
              "components": [{"type": "NavNode"}]} for k, (x, z) in enumerate(nav)]
    sun = dict(sun or {})
    rotation = sun.pop("rotation", [40, 300, 0])
    light = dict({"type": "Light", "_type": "DIRECTIONAL", "_intensity": 1.0}, **sun)
    return {"name": "00_Level", "children": [
        {"name": "NavManager", "components": [{"type": "NavManager"}], "children": nodes},
        {"name": "SaveManager", "components": [{
            "type": "SaveManager", "_white": "White", "_font": "Default",
            "_playerPosition": "00_Level/Start/Player",
            "_childPositions": ["00_Level/Start/Child%d" % k for k in range(5)]}]},
        {"name": "Start", "children": spots},
        {"name": "AudioManager", "components": [{"type": "AudioManager", "_playSound": True}]},
        {"name": "TutorialManager", "components": [{"type": "TutorialManager",
                                                     "_fadeTexture": "White"}]},
        {"name": "Sun", "rotation": rotation, "components": [light]},
        {"name": "Environment",
         "components": [dict({"type": "RenderEnvironment"}, **(environment or {}))]},
    ]}


def camera(hf, start=(0, 0), background=None):
    """The follow camera behind the start, with the pause and in-game settings menus; with
    `background` it clears to that colour (the sky behind the fog)."""
    colours = {"_titleColors": [[0.93, 0.78, 0.35, 1], [0.85, 0.55, 0.25, 1], [0.72, 0.83, 0.45, 1]]}
    cam = {"type": "Camera"}
    if background:
        cam.update({"_clearFlags": "SOLID_COLOR", "_backgroundColor": background})
    sx, sz = start
    return {"name": "04_Camera", "children": [{
        "name": "FollowCamera", "tag": "MainCamera", "position": hf.at(sx, sz - 6, 2),
        "rotation": [10, 0, 0],
        "components": [
            cam, {"type": "AudioListener"},
            {"type": "MouseCamera", "_collideWithGround": True, "_mouseSensitivity": [0.035, 0.1]},
            dict({"type": "PauseMenu", "_pauseGame": True,
                  "_entryColors": [[0.95, 0.93, 0.85, 1], [0.8, 0.85, 0.72, 1], [0.95, 0.93, 0.85, 1]]},
                 **colours),
            dict({"type": "SettingsMenu", "_pauseGame": True, "_ingame": True,
                  "_entryColors": [[0.95, 0.93, 0.85, 1], [0.8, 0.85, 0.72, 1]]}, **colours)]}]}


def family(hf, start=(0, 0)):
    """The mother at `start` and her five cubs behind her."""
    sx, sz = start
    nodes = [{"template": "Mother", "name": "Mother", "position": hf.at(sx, sz, 0.35)}]
    for k, (x, z) in enumerate(CUB_STARTS):
        nodes.append({"template": "Cub", "name": "Cub%d" % (k + 1),
                      "position": hf.at(sx + x, sz + z, 0.2),
                      "overrides": [{"path": "", "type": "PlayerChild", "_player": "Mother"}]})
    return nodes


# Dressing: wind, ambient sound and music.

def wind(rotation=(0, 70, 0), strength=1.0, speed=0.35):
    """The level's wind; materials with a bend above their base sway in it."""
    return {"name": "Wind", "rotation": list(rotation), "components": [
        {"type": "Wind", "_settings": {"_masterStrength": strength, "_masterSpeed": speed}}]}


def music_trigger(name, pos, scale, tracks):
    """A trigger that sets the music: `tracks` are (clip, fade in, fade out, playing)."""
    return box_trigger(name, pos, scale, {"type": "MusicTrigger", "_tracks": [
        {"_clip": c, "_fadeIn": fi, "_fadeOut": fo, "_playing": p} for c, fi, fo, p in tracks]})


def ambient_area(name, pos, points, clip, fade=5, volume=0.8, height=15):
    """A sound heard everywhere inside the area `points` (x, z round `pos`), fading out over
    `fade` metres outside it."""
    return {"name": name, "position": pos, "components": [
        {"type": "Area", "_height": height, "_points": [[x, 0, z] for x, z in points]},
        {"type": "AudioAdditive", "_clip": clip, "_fadeDistance": fade, "_volumeModifier": volume}]}


def looping_sound(name, pos, clip, near=5, far=30):
    """A sound at one spot, looping, heard from `near` to `far` metres."""
    return {"name": name, "position": pos, "components": [
        {"type": "PlayLoopingSound", "_clip": clip, "_minDistance": near, "_maxDistance": far}]}


# Blended ground: a height map of the field and the BlendedTerrain that publishes it.

def height_range(hf):
    """The lowest and the highest sample of the field."""
    hs = [hf.height(hf.x0 + i * hf.cell, hf.z0 + j * hf.cell)
          for i in range(hf.sx) for j in range(hf.sz)]
    return min(hs), max(hs)


def write_height_map(hf, texture, size=(64, 256)):
    """Writes content/textures/TEXTURE.png: the field's heights in grey, from its lowest (black)
    to its highest sample (white); row 0 is the field's south edge (z0)."""
    from pictures.make_placeholders import png
    w, h = size
    low, high = height_range(hf)
    span = max(high - low, 0.001)

    def pixel(px, py):
        x = hf.x0 + (px + 0.5) / w * hf.width
        z = hf.z0 + (py + 0.5) / h * hf.length
        v = max(0, min(255, int(round(255 * (hf.height(x, z) - low) / span))))
        return (v, v, v, 255)
    png(CONTENT / "textures" / (texture + ".png"), w, h, pixel)


def blended_terrain(hf, texture, ground_color, blend_strength=0.6, name="GroundBlend"):
    """The node that publishes the field (height map `texture`, framed over the whole field) to
    the materials that blend with the ground: "_Terrain" surfaces and "_GroundBlend" feet."""
    low, high = height_range(hf)
    return {"name": name,
            "position": [hf.x0 + hf.width / 2, round(low, 3), hf.z0 + hf.length / 2],
            "scale": [hf.width, round(max(high - low, 0.001), 3), hf.length],
            "components": [{"type": "BlendedTerrain", "_heightmap": texture,
                            "_groundTexture": "White", "_groundColor": list(ground_color),
                            "_blendStrength": blend_strength}]}
