#!/usr/bin/env python3
"""Writes the product's SVG icons into src/resources/icons.

Every icon is drawn here on a 24 x 24 grid (the logos and the complexity track on wider ones)
from lines, arcs and simple shapes, in the palette's colours only. Buttons come in pairs: the
"off" drawing is an outline in the inactive white, the "on" drawing is the same symbol solid in
white, with its inner details cut out in the background blue. Run it from anywhere; it rewrites
every icon it knows and touches nothing else.
"""

import math
import pathlib
import re

ICONS = pathlib.Path(__file__).resolve().parent.parent / "src" / "resources" / "icons"

# Palette entries used by the icons.
WHITE = "#FFFFFF"            # whiteActiveText
PALE = "#AFDFEA"             # whiteInactiveText
BLUE = "#56BCD1"             # blueTextInactive
DEEP = "#135580"             # background
TRACK_OFF = "#2D88A7"        # buttonInactive

STROKE = 2


class State:
    """How one state of a button paints: the symbol's colour, whether it is solid, and the
    colour of the details cut into a solid symbol."""

    def __init__(self, on):
        self.on = on
        self.ink = WHITE if on else PALE
        self.cut = DEEP
        self.width = 2.4 if on else STROKE

    def body(self):
        """Attributes of a shape that is outlined when off and solid when on."""
        if self.on:
            return {"fill": self.ink, "stroke": self.ink}
        return {"fill": "none", "stroke": self.ink}


OFF = State(False)
ON = State(True)


def attrs(a):
    return "".join(f' {k.replace("_", "-")}="{v}"' for k, v in a.items())


def path(d, **a):
    return f'<path d="{d}"{attrs(a)}/>'


def circle(cx, cy, r, **a):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{attrs(a)}/>'


def rect(x, y, w, h, rx=0, **a):
    corner = f' rx="{fmt(rx)}"' if rx else ""
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{corner}{attrs(a)}/>'


def polygon(points, **a):
    return f'<polygon points="{" ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)}"{attrs(a)}/>'


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def document(shapes, ink, width=24, height=24, stroke_width=STROKE):
    body = "\n    ".join(shapes)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(width)}" height="{fmt(height)}" '
            f'viewBox="0 0 {fmt(width)} {fmt(height)}">\n'
            f'  <g fill="none" stroke="{ink}" stroke-width="{fmt(stroke_width)}" '
            f'stroke-linecap="round" stroke-linejoin="round">\n    {body}\n  </g>\n</svg>\n')


def solid(colour):
    return {"fill": colour, "stroke": "none"}


def arrow_head(tip, direction, size, s):
    """A triangular head at tip pointing along direction (degrees, 0 = right, 90 = down):
    an open chevron when off, a filled triangle when on."""
    a = math.radians(direction)
    back = (tip[0] - size * math.cos(a), tip[1] - size * math.sin(a))
    side = (-math.sin(a) * size * 0.8, math.cos(a) * size * 0.8)
    left = (back[0] + side[0], back[1] + side[1])
    right = (back[0] - side[0], back[1] - side[1])
    if s.on:
        return polygon([tip, left, right], fill=s.ink)
    return path(f"M{fmt(left[0])} {fmt(left[1])} L{fmt(tip[0])} {fmt(tip[1])} L{fmt(right[0])} {fmt(right[1])}")


# ---------------------------------------------------------------------------------------------
# Button icons: each function draws one symbol in the given state.

def arrow_down(s):
    if s.on:
        return [polygon([(6, 9), (18, 9), (12, 16)], fill=s.ink)]
    return [path("M6 9 L12 15 L18 9")]


def filter_curve(kind):
    """Frequency response of a low-, band- or high-pass filter over a base line."""
    curves = {
        "LP": "M3 9 H11 C14 9 15 10 16.5 13 L19.5 19",
        "HP": "M4.5 19 L7.5 13 C9 10 10 9 13 9 H21",
        "BP": "M3 19 L7 14 C9.5 9.5 10.5 7 12 7 C13.5 7 14.5 9.5 17 14 L21 19",
    }
    closed = {
        "LP": "M3 9 H11 C14 9 15 10 16.5 13 L19.5 19 H3 Z",
        "HP": "M4.5 19 L7.5 13 C9 10 10 9 13 9 H21 V19 Z",
        "BP": "M3 19 L7 14 C9.5 9.5 10.5 7 12 7 C13.5 7 14.5 9.5 17 14 L21 19 Z",
    }

    def draw(s):
        if s.on:
            return [path(closed[kind], fill=s.ink), path("M2 20 H22")]
        return [path(curves[kind]), path("M2 20 H22", stroke=BLUE)]

    return draw


def close(s):
    if s.on:
        return [circle(12, 12, 9, **solid(s.ink)), path("M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5", stroke=s.cut)]
    return [circle(12, 12, 9), path("M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5")]


def create_remixes(s):
    b = solid(s.ink) if s.on else {}
    shapes = [rect(3, 11, 7, 7, 1.5, **b), rect(12, 11, 7, 7, 1.5, **b), rect(3, 2, 7, 7, 1.5, **b)]
    # A four-pointed sparkle where the fourth slot would be: new variations appear.
    shapes.append(path("M16.5 2 Q17 6 21 6.5 Q17 7 16.5 11 Q16 7 12 6.5 Q16 6 16.5 2 Z", **b))
    return shapes


def die(pips):
    spots = {
        3: [(8, 8), (12, 12), (16, 16)],
        5: [(8, 8), (16, 8), (12, 12), (8, 16), (16, 16)],
    }[pips]

    def draw(s):
        if s.on:
            return [rect(3, 3, 18, 18, 4, **solid(s.ink))] + [circle(x, y, 1.7, **solid(s.cut)) for x, y in spots]
        return [rect(3.5, 3.5, 17, 17, 3.5)] + [circle(x, y, 1.5, **solid(s.ink)) for x, y in spots]

    return draw


def edit(s):
    pencil = "M14.5 4.5 L19.5 9.5 L9 20 H4 V15 Z"
    if s.on:
        return [path(pencil, **solid(s.ink)), path("M12.5 6.5 L17.5 11.5", stroke=s.cut, stroke_width=1.6)]
    return [path(pencil), path("M12.5 6.5 L17.5 11.5")]


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def fav(s):
    return [polygon(star_points(12, 12.6, 9.5, 4.2), **s.body())]


INFINITY = ("M12 12 C9.5 8.5 8 7.5 6 7.5 C3.5 7.5 2 9.5 2 12 C2 14.5 3.5 16.5 6 16.5 "
            "C8 16.5 9.5 15.5 12 12 C14.5 8.5 16 7.5 18 7.5 C20.5 7.5 22 9.5 22 12 "
            "C22 14.5 20.5 16.5 18 16.5 C16 16.5 14.5 15.5 12 12 Z")


def infinity(s):
    return [path(INFINITY, stroke_width=3.4 if s.on else STROKE)]


def info(s):
    if s.on:
        return [circle(12, 12, 9.5, **solid(s.ink)), path("M12 11 V17", stroke=s.cut),
                circle(12, 7.6, 1.3, **solid(s.cut))]
    return [circle(12, 12, 9.5), path("M12 11 V17"), circle(12, 7.6, 1.2, **solid(s.ink))]


def library_clear(s):
    # An eraser lying on its side over the line it has wiped.
    eraser = "M4 15 L13 6 L19 12 L12.5 18.5 H7.5 Z"
    if s.on:
        return [path(eraser, **solid(s.ink)), path("M8.5 10.5 L14.5 16.5", stroke=s.cut), path("M12 21 H21")]
    return [path(eraser), path("M8.5 10.5 L14.5 16.5"), path("M12 21 H21")]


def padlock(closed_shackle):
    def draw(s):
        shackle = "M8 11 V7.5 A4 4 0 0 1 16 7.5 V11" if closed_shackle else "M8 11 V7.5 A4 4 0 0 1 16 7.5 V8"
        if s.on:
            return [path(shackle, stroke_width=2.4), rect(4.5, 10.5, 15, 11, 2, **solid(s.ink)),
                    circle(12, 15, 1.6, **solid(s.cut)), path("M12 15.5 V18", stroke=s.cut, stroke_width=1.6)]
        return [path(shackle), rect(5, 11, 14, 10, 2), path("M12 14.5 V17.5")]

    return draw


def menu(s):
    if s.on:
        return [rect(2.5, 3.5, 19, 17, 3.5, **solid(s.ink)), path("M7 8.5 H17 M7 12 H17 M7 15.5 H17", stroke=s.cut)]
    return [path("M5 7 H19 M5 12 H19 M5 17 H19")]


def momentary(s):
    # A lightning bolt: something that happens only while held.
    return [path("M13.5 2.5 L5.5 13.5 H11.5 L10.5 21.5 L18.5 10.5 H12.5 Z", **s.body())]


def motion(kind):
    def draw(s):
        w = s.width
        if kind == "right":
            return [path("M3 12 H18", stroke_width=w), arrow_head((21, 12), 0, 6, s), path("M3 7 V17", stroke=BLUE)]
        if kind == "left":
            return [path("M6 12 H21", stroke_width=w), arrow_head((3, 12), 180, 6, s), path("M21 7 V17", stroke=BLUE)]
        return [path("M5.5 8 H19", stroke_width=w), arrow_head((21.5, 8), 0, 5, s),
                path("M5 16 H18.5", stroke_width=w), arrow_head((2.5, 16), 180, 5, s)]

    return draw


def onoff(s):
    symbol = "M12 3.5 V11.5"
    ring = "M7.2 6.6 A7.5 7.5 0 1 0 16.8 6.6"
    if s.on:
        return [circle(12, 12, 10.5, **solid(s.ink)),
                path(symbol, stroke=s.cut, stroke_width=2.4), path("M8.3 8 A5.6 5.6 0 1 0 15.7 8", stroke=s.cut,
                                                                   stroke_width=2.4)]
    return [path(symbol), path(ring)]


def piano(s):
    blacks = [(6, 4, 3, 9), (10.5, 4, 3, 9), (15, 4, 3, 9)]
    gaps = [path(f"M{fmt(7.5 + i * 4.5)} 13 V20", **({"stroke": s.cut, "stroke_width": 1.2} if s.on else {}))
            for i in range(3)]
    if s.on:
        return [rect(3, 4, 18, 16, 1.5, **solid(s.ink))] + gaps + [rect(x, y, w, h, 0.6, **solid(s.cut))
                                                                   for x, y, w, h in blacks]
    return [rect(3, 4, 18, 16, 1.5)] + gaps + [rect(x + 0.5, y, w - 1, h, 0.5, stroke_width=1.5)
                                               for x, y, w, h in blacks]


def pointer(direction):
    def draw(s):
        if direction == "left":
            return [polygon([(15, 5), (15, 19), (7, 12)], fill=s.ink)] if s.on else [path("M15 5 L8 12 L15 19")]
        return [polygon([(9, 5), (9, 19), (17, 12)], fill=s.ink)] if s.on else [path("M9 5 L16 12 L9 19")]

    return draw


def quick_load(s):
    if s.on:
        return [rect(2.5 + c * 6.5, 4.5 + r * 8, 6, 6.5, 1.5, **solid(s.ink)) for r in range(2) for c in range(3)]
    return [rect(3 + c * 6.5, 5 + r * 8, 5, 5.5, 1.2) for r in range(2) for c in range(3)]


def curved_arrow(mirrored):
    def draw(s):
        sign = -1 if mirrored else 1

        def x(v):
            return 12 + sign * (v - 12)

        arc = f"M{fmt(x(5))} 10 H{fmt(x(14))} A5 5 0 0 {0 if mirrored else 1} {fmt(x(14))} 20 H{fmt(x(9))}"
        return [path(arc, stroke_width=s.width), arrow_head((x(3.5), 10), 0 if mirrored else 180, 5, s)]

    return draw


def remix(s):
    # Two crossing arrows: the steps change places.
    w = s.width
    return [path("M3 7 H7 C12 7 12 17 17 17 H19", stroke_width=w),
            path("M3 17 H7 C12 17 12 7 17 7 H19", stroke_width=w),
            arrow_head((21.5, 7), 0, 4.5, s), arrow_head((21.5, 17), 0, 4.5, s)]


def circular_arrow(s, centre=(12, 12), radius=7.5):
    """An arc open at the top, running clockwise, with its head at the upper left end."""
    cx, cy = centre

    def at(degrees, r=radius):
        a = math.radians(degrees)
        return cx + r * math.cos(a), cy + r * math.sin(a)

    # The head sits on the circle: its tip at -110 degrees, its base one head length back, and
    # it points along the chord between them so that it follows the curve.
    head = 4.5
    tip_angle = -110
    base_angle = tip_angle - math.degrees(head / radius)
    start, end = at(-55), at(base_angle + 4)
    arc = f"M{fmt(start[0])} {fmt(start[1])} A{fmt(radius)} {fmt(radius)} 0 1 1 {fmt(end[0])} {fmt(end[1])}"
    direction = (tip_angle + base_angle) / 2 + 90
    return [path(arc, stroke_width=s.width), arrow_head(at(tip_angle), direction, head, s)]


def reset(s):
    return circular_arrow(s) + ([circle(12, 12, 2.4, **solid(s.ink))] if s.on else [circle(12, 12, 2)])


def reset_sequence(s):
    bars = [rect(8.25 + i * 2.75, 9.5, 2, 6, 0.5, **solid(s.ink)) for i in range(3)]
    return circular_arrow(s, radius=8.5) + bars


def reset_lock(s):
    # The reset arrow around a small padlock: every step lock is released at once.
    return circular_arrow(s, radius=9) + [path("M10 11.5 V9.5 A2 2 0 0 1 14 9.5 V11.5", stroke_width=1.6),
                                          rect(8.5, 11.5, 7, 5, 1, **solid(s.ink))]


def save(s):
    disk = "M4 4 H16.5 L20 7.5 V20 H4 Z"
    if s.on:
        return [path(disk, **solid(s.ink)), rect(7.5, 4.5, 8, 5, **solid(s.cut)),
                rect(7, 13, 10, 7, 1, **solid(s.cut))]
    return [path(disk), path("M8 4 V9 H15 V4"), rect(7.5, 13.5, 9, 6.5, 1)]


def gear_path(teeth=8, outer=10, inner=7.6, hole=3.2):
    pts = []
    for i in range(teeth):
        a0 = 2 * math.pi * i / teeth
        for da, r in ((-0.17, inner), (-0.11, outer), (0.11, outer), (0.17, inner)):
            a = a0 + da * 2 * math.pi / teeth * 2.2
            pts.append((12 + r * math.cos(a), 12 + r * math.sin(a)))
    d = "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in pts) + " Z"
    d += f" M{fmt(12 + hole)} 12 A{fmt(hole)} {fmt(hole)} 0 1 0 {fmt(12 - hole)} 12 A{fmt(hole)} {fmt(hole)} 0 1 0 {fmt(12 + hole)} 12 Z"
    return d


def settings(s):
    if s.on:
        return [path(gear_path(), fill=s.ink, fill_rule="evenodd", stroke=s.ink, stroke_width=1)]
    return [path(gear_path(), stroke_width=1.8)]


def trash(s):
    lid = "M4 6.5 H20 M9.5 6.5 V4 H14.5 V6.5"
    can = "M6 6.5 L7 20.5 H17 L18 6.5"
    if s.on:
        return [path(lid), path(can + " Z", **solid(s.ink)), path("M10 10 V17.5 M14 10 V17.5", stroke=s.cut)]
    return [path(lid), path(can), path("M10 10 V17.5 M14 10 V17.5")]


# ---------------------------------------------------------------------------------------------
# Single icons.

def check():
    return document([path("M4.5 12.5 L9.5 17.5 L19.5 6.5", stroke_width=2.6)], WHITE)


def play():
    return document([polygon([(7, 4.5), (7, 19.5), (19.5, 12)], fill=WHITE)], WHITE)


def stop():
    return document([rect(5.5, 5.5, 13, 13, 1.5, **solid(WHITE))], WHITE)


def pointer_down():
    return document([path("M6 9 L12 15 L18 9")], WHITE)


def smooth():
    # A soft edge: a bar fading in and out along a rounded curve.
    return document([path("M2 18 C7 18 7 6 12 6 C17 6 17 18 22 18"), path("M2 21 H22", stroke=BLUE)], WHITE)


def wet():
    drop = "M12 2.5 C12 2.5 5 10.5 5 15 A7 7 0 0 0 19 15 C19 10.5 12 2.5 12 2.5 Z"
    return document([path(drop, **solid(WHITE)), path("M8.8 15.5 A3.2 3.2 0 0 0 12 18.7", stroke=DEEP, stroke_width=1.6)],
                    WHITE)


def warning():
    return document([path("M12 3 L22 20.5 H2 Z", fill=WHITE, stroke=WHITE),
                     path("M12 9.5 V14.5", stroke=DEEP, stroke_width=2.4), circle(12, 17.6, 1.4, **solid(DEEP))],
                    WHITE)


def reset_lock_off():
    return document(reset_lock(OFF), PALE)


# ---------------------------------------------------------------------------------------------
# The six link icons of the info panel: plain (dimmed) and under the pointer (bright).

def email(s):
    if s.on:
        return [rect(2.5, 5, 19, 14, 2, **solid(s.ink)), path("M4 7 L12 13 L20 7", stroke=s.cut)]
    return [rect(3, 5.5, 18, 13, 2), path("M4 7 L12 13 L20 7")]


def forum(s):
    back = "M9 4 H20 A2 2 0 0 1 22 6 V12 A2 2 0 0 1 20 14 H19 V17 L16 14"
    front = "M4 8 H14 A2 2 0 0 1 16 10 V16 A2 2 0 0 1 14 18 H8 L5 21 V18 H4 A2 2 0 0 1 2 16 V10 A2 2 0 0 1 4 8 Z"
    if s.on:
        return [path(back), path(front, **solid(s.ink)), path("M5.5 13 H12.5", stroke=s.cut)]
    return [path(back), path(front), path("M5.5 13 H12.5")]


def manual(s):
    pages = "M12 6 C9.5 4.5 6 4 2.5 4.5 V19 C6 18.5 9.5 19 12 20.5 C14.5 19 18 18.5 21.5 19 V4.5 C18 4 14.5 4.5 12 6 Z"
    if s.on:
        return [path(pages, **solid(s.ink)), path("M12 6 V20.5", stroke=s.cut)]
    return [path(pages), path("M12 6 V20.5")]


def support(s):
    ring = (f"M21.5 12 A9.5 9.5 0 1 0 2.5 12 A9.5 9.5 0 1 0 21.5 12 Z "
            f"M16 12 A4 4 0 1 1 8 12 A4 4 0 1 1 16 12 Z")
    straps = "M5.3 5.3 L9.2 9.2 M18.7 5.3 L14.8 9.2 M5.3 18.7 L9.2 14.8 M18.7 18.7 L14.8 14.8"
    if s.on:
        return [path(ring, fill=s.ink, fill_rule="evenodd", stroke="none"), path(straps, stroke=s.cut, stroke_width=2.6)]
    return [circle(12, 12, 9.5), circle(12, 12, 4), path(straps)]


def website(s):
    lines = "M2.5 12 H21.5 M12 2.5 C8 6 8 18 12 21.5 M12 2.5 C16 6 16 18 12 21.5"
    if s.on:
        return [circle(12, 12, 9.5, **solid(s.ink)), path(lines, stroke=s.cut, stroke_width=1.6)]
    return [circle(12, 12, 9.5), path(lines)]


def videos(s):
    if s.on:
        return [rect(2, 5, 20, 14, 4, **solid(s.ink)), polygon([(10, 8.5), (10, 15.5), (16, 12)], fill=s.cut)]
    return [rect(2.5, 5.5, 19, 13, 3.5), polygon([(10, 9), (10, 15), (15.5, 12)], fill=s.ink, stroke="none")]


# ---------------------------------------------------------------------------------------------
# The complexity slider's track: rising bars, bright on the set side, dim on the rest.

def complexity_track(s):
    width, height = 320, 10
    fill = PALE if s.on else DEEP
    tick = BLUE if s.on else TRACK_OFF
    shapes = [rect(0, 0, width, height, height / 2, fill=fill, stroke=tick if not s.on else "none", stroke_width=1)]
    count = 31
    for i in range(count):
        x = 10 + i * (width - 20) / (count - 1)
        h = 2 + 5 * i / (count - 1)
        shapes.append(rect(x - 1, (height - h) / 2, 2, h, 1, **solid(tick)))
    return document(shapes, tick, width, height, 1)


# ---------------------------------------------------------------------------------------------
# Lettering for the logos, drawn as strokes on a cap height of 20 units.

LETTERS = {
    "V": (14, "M0 0 L7 20 L14 0"),
    "E": (11, "M11 0 H0 V20 H11 M0 10 H9"),
    "L": (10, "M0 0 V20 H10"),
    "I": (0, "M0 0 V20"),
    "P": (11, "M0 20 V0 H6 A5 5 0 0 1 6 10 H0"),
    "K": (12, "M0 0 V20 M12 0 L3 10 M5.5 7.5 L12 20"),
    "O": (20, "M10 0 A10 10 0 1 1 10 20 A10 10 0 1 1 10 0 Z"),
    "R": (11, "M0 20 V0 H6 A5 5 0 0 1 6 10 H0 M6 10 L11 20"),
    "N": (14, "M0 20 V0 L14 20 V0"),
    "D": (14, "M0 0 H4 A10 10 0 0 1 4 20 H0 Z"),
    "A": (15, "M0 20 L7.5 0 L15 20 M3 12.5 H12"),
    "X": (13, "M0 0 L13 20 M13 0 L0 20"),
    "S": (12, "M11.5 3.5 C10 0.5 1 -0.5 1 5 C1 10 11.5 9 11.5 14.8 C11.5 20.5 1.5 20.5 0 16.5"),
}


def translate_path(d, dx, dy):
    """Moves a path made of absolute M, L, H, V, A and C commands."""
    out, tokens = [], re.findall(r"[A-Za-z]|-?[0-9.]+", d)
    i, command = 0, None
    arity = {"M": 2, "L": 2, "H": 1, "V": 1, "A": 7, "C": 6, "Z": 0}
    while i < len(tokens):
        if tokens[i][0].isalpha():
            command = tokens[i]
            out.append(command)
            i += 1
            if command == "Z":
                continue
        values = [float(t) for t in tokens[i:i + arity[command]]]
        i += arity[command]
        if command in "MLC":
            values = [v + (dx if k % 2 == 0 else dy) for k, v in enumerate(values)]
        elif command == "H":
            values = [values[0] + dx]
        elif command == "V":
            values = [values[0] + dy]
        elif command == "A":
            values[5] += dx
            values[6] += dy
        out.append(" ".join(fmt(v) for v in values))
    return " ".join(out)


def lettering(text, x, y, gap):
    d = []
    for ch in text:
        width, shape = LETTERS[ch]
        d.append(translate_path(shape, x, y))
        x += width + gap
    return " ".join(d), x - gap


def step_mark(x, y, colour):
    """The product's mark: four steps of a sequence, each a bar of its own height."""
    heights = [10, 20, 6, 15]
    return [rect(x + i * 6, y + 20 - h, 4, h, 1.5, **solid(colour)) for i, h in enumerate(heights)]


def vellip_logo():
    letters, end = lettering("VELLIP", 34, 10, 6)
    shapes = step_mark(8, 10, BLUE) + [path(letters, stroke_width=4)]
    return document(shapes, WHITE, end + 10, 40, 4)


def maker_logo():
    letters, end = lettering("KORLENDAXIS", 4, 5, 7)
    return document([path(letters, stroke_width=3.2)], PALE, end + 4, 30, 3.2)


# ---------------------------------------------------------------------------------------------

PAIRS = {
    "arrow_down": arrow_down,
    "BP": filter_curve("BP"),
    "close": close,
    "create_remixes": create_remixes,
    "dice": die(5),
    "dice3": die(3),
    "edit": edit,
    "fav": fav,
    "HP": filter_curve("HP"),
    "infinity": infinity,
    "info": info,
    "library_clear": library_clear,
    "lock": None,
    "LP": filter_curve("LP"),
    "menu": menu,
    "momentary": momentary,
    "motion_left": motion("left"),
    "motion_pingpong": motion("pingpong"),
    "motion_right": motion("right"),
    "ONOFF": onoff,
    "piano": piano,
    "pointer_left": pointer("left"),
    "pointer_right": pointer("right"),
    "quick_load": quick_load,
    "redo": curved_arrow(True),
    "remix": remix,
    "reset": reset,
    "reset_sequence": reset_sequence,
    "save": save,
    "settings": settings,
    "trash": trash,
    "undo": curved_arrow(False),
}

LINKS = {
    "email": email,
    "forum": forum,
    "manual": manual,
    "support": support,
    "website": website,
    "youtube": videos,
}

SINGLES = {
    "check": check,
    "play": play,
    "stop": stop,
    "pointer_down": pointer_down,
    "smooth": smooth,
    "warning": warning,
    "wet": wet,
    "Vellip_Logo": vellip_logo,
    "info_korlendaxis_logo": maker_logo,
    "reset_lock_off": reset_lock_off,
}


def build():
    files = {}
    for name, draw in PAIRS.items():
        if name == "lock":
            files["lock_off"] = document(padlock(False)(OFF), OFF.ink)
            files["lock_on"] = document(padlock(True)(ON), ON.ink)
            continue
        files[f"{name}_off"] = document(draw(OFF), OFF.ink)
        files[f"{name}_on"] = document(draw(ON), ON.ink)
    for name, draw in LINKS.items():
        files[f"info_{name}"] = document(draw(OFF), OFF.ink)
        files[f"info_{name}_hover"] = document(draw(ON), ON.ink)
    files["complexity_slider_background_off"] = complexity_track(OFF)
    files["complexity_slider_background_on"] = complexity_track(ON)
    for name, draw in SINGLES.items():
        files[name] = draw()
    return files


def main():
    files = build()
    assert len(files) == 88, len(files)
    ICONS.mkdir(parents=True, exist_ok=True)
    for name, text in sorted(files.items()):
        (ICONS / f"{name}.svg").write_text(text, encoding="utf-8", newline="\n")
    print(f"wrote {len(files)} icons to {ICONS}")


if __name__ == "__main__":
    main()
