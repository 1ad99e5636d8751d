#!/usr/bin/env python3
"""Writes the placeholder pictures of the boot scene and the first level into content/textures:
plain shapes on a background (logos, the rating screen, tutorial and credits pictures) and a
plain white texture. The tutorial pictures of the first level show one gesture each on a dark
panel: a finger dot, the drag it makes and, where the gesture acts on something, that thing. Run from the repository root; the output is committed."""
import struct
import sys
import zlib
from pathlib import Path


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def badge(bg, fg, stripes):
    """A rounded panel in `bg` with a round emblem in `fg` and `stripes` white bands across it."""
    def pixel(x, y, w=512, h=256):
        cx, cy, r = w / 2, h / 2, h * 0.35
        dx, dy = x - cx, y - cy
        if dx * dx + dy * dy <= r * r:
            band = int((y - (cy - r)) / (2 * r) * (2 * stripes + 1))
            return (255, 255, 255, 255) if band % 2 == 1 else fg + (255,)
        return bg + (255,)
    return pixel


def rating(x, y):
    # A white card with a black frame and a large black block, like an age-rating label.
    if x < 12 or y < 12 or x >= 388 or y >= 488:
        return (0, 0, 0, 255)
    if 60 <= x < 340 and 60 <= y < 340:
        return (0, 0, 0, 255) if (x // 40 + y // 40) % 2 == 0 or 120 <= x < 280 else (255, 255, 255, 255)
    if 60 <= x < 340 and 380 <= y < 440:
        return (0, 0, 0, 255)
    return (255, 255, 255, 255)


def arrows(colour, upwards=False):
    """A tutorial picture: a translucent dark panel with a finger dot and an arrow (to the right,
    or upwards: the drag that walks)."""
    def pixel(x, y, w=384, h=256):
        if not (8 <= x < w - 8 and 8 <= y < h - 8):
            return (0, 0, 0, 0)
        if upwards:
            dx, dy = x - 192, y - 200
            if dx * dx + dy * dy <= 28 * 28:
                return (255, 255, 255, 255)
            if 80 <= y < 165 and abs(x - 192) <= 8:
                return colour + (255,)
            if 40 <= y < 80 and abs(x - 192) <= (y - 40) * 0.8:
                return colour + (255,)
            return (20, 24, 28, 200)
        dx, dy = x - 110, y - 128
        if dx * dx + dy * dy <= 30 * 30:
            return (255, 255, 255, 255)
        if 150 <= x < 290 and abs(y - 128) <= 8:
            return colour + (255,)
        if 290 <= x < 330 and abs(y - 128) <= (330 - x) * 0.8:
            return colour + (255,)
        return (20, 24, 28, 200)
    return pixel


def gesture(colour, drag=0, rings=0, thing=None):
    """A tutorial picture: a finger dot on the left, dragged up by `drag` pixels (a long drag
    sprints, a short one sneaks) or tapped (`rings` circles round the dot), and on the right
    `thing`, what the gesture acts on: "tree", "mound" or "mole"."""
    def pixel(x, y, w=384, h=256):
        if not (8 <= x < w - 8 and 8 <= y < h - 8):
            return (0, 0, 0, 0)
        fx, fy = 120, 200
        dx, dy = x - fx, y - fy
        d2 = dx * dx + dy * dy
        if d2 <= 24 * 24:
            return (255, 255, 255, 255)
        for k in range(rings):
            r = 38 + 16 * k
            if (r - 4) ** 2 <= d2 <= r * r:
                return colour + (255,)
        if drag and fy - 24 - drag <= y < fy - 24 and abs(x - fx) <= 7:
            return colour + (255,)
        if drag and fy - 24 - drag - 30 <= y < fy - 24 - drag and \
                abs(x - fx) <= (y - (fy - 24 - drag - 30)) * 0.7:
            return colour + (255,)
        tx, ty = x - 290, y - 150
        if thing == "tree":
            if abs(tx) <= 10 and 0 <= ty < 70:
                return (120, 80, 40, 255)
            if tx * tx + (ty + 40) ** 2 <= 50 * 50:
                return (60, 140, 50, 255)
        elif thing == "mound":
            if tx * tx / 2.5 + (ty - 50) ** 2 <= 30 * 30 and ty <= 50:
                return (130, 95, 60, 255)
            if abs(tx + 4) <= 4 and -10 <= ty < 30:
                return (220, 200, 150, 255)
        elif thing == "mole":
            if tx * tx / 3.0 + (ty - 40) ** 2 <= 22 * 22:
                return (70, 60, 55, 255)
            if (tx - 40) ** 2 + (ty - 40) ** 2 <= 7 * 7:
                return (230, 150, 160, 255)
        return (20, 24, 28, 200)
    return pixel


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "content/textures")
    png(out / "White.png", 4, 4, lambda x, y: (255, 255, 255, 255))
    png(out / "Logo_Studio.png", 512, 256, badge((24, 32, 48), (210, 140, 40), 2))
    png(out / "Logo_Publisher.png", 512, 256, badge((250, 250, 250), (40, 110, 60), 1))
    png(out / "Rating.png", 400, 500, rating)
    png(out / "Tutorial_Walk.png", 384, 256, arrows((120, 200, 120), upwards=True))
    png(out / "Tutorial_Camera.png", 384, 256, arrows((120, 160, 230)))
    png(out / "Tutorial_Call.png", 384, 256, gesture((240, 200, 90), rings=2))
    png(out / "Tutorial_Sprint.png", 384, 256, gesture((240, 120, 80), drag=120))
    png(out / "Tutorial_Sneak.png", 384, 256, gesture((150, 150, 220), drag=12))
    png(out / "Tutorial_Bash.png", 384, 256, gesture((240, 120, 80), drag=120, thing="tree"))
    png(out / "Tutorial_Dig.png", 384, 256, gesture((240, 200, 90), rings=1, thing="mound"))
    png(out / "Tutorial_Leap.png", 384, 256, gesture((240, 200, 90), rings=1, thing="mole"))
    png(out / "Credits_01.png", 512, 256, badge((10, 10, 10), (180, 180, 180), 3))
    png(out / "Credits_02.png", 512, 256, badge((10, 10, 10), (150, 120, 90), 4))
    png(out / "Credits mobile.png", 512, 256, badge((10, 10, 10), (90, 150, 200), 5))


if __name__ == "__main__":
    main()
