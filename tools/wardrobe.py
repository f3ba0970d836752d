#!/usr/bin/env python3
"""Writes the variant tables of the dress-up wardrobes and the photo backdrops.

Every family is one template plus a table (docs/art.md); this script holds the families' shapes and
colours in one place and writes the tables, so the wearable and its icon always come from the same
drawing. Run the whole chain after changing a family:  tools/generate.py  (this part writes under assets/art/).

Canvases (one SVG unit is one pixel, 100 pixels a world unit):
  girl body canvas 360 x 720, the figure's local origin at (180, 480)  (pivot [0.5, 1/3]);
  girl head canvas 440 x 700, the spa girl's own (face centre (220, 280)), origin at its centre;
  boy canvas 320 x 720, origin at (160, 425)  (pivot [0.5, 0.41]).
"""
import hashlib
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "art")

# Palette: fill, outline (docs/art.md), plus a few deeper tones for cloth.
PINK, PINK_D = "#F7A1C4", "#E0709B"
LAV, LAV_D = "#C9B6F2", "#A48BDB"
MINT, MINT_D = "#A8E6CF", "#6FCBA5"
SKY, SKY_D = "#A0D8F1", "#6FB7DB"
LEMON, LEMON_D = "#FFE8A3", "#F5C95C"
PEACH, PEACH_D = "#FFC8A2", "#F09A6B"
GOLD, GOLD_D = "#FFD66B", "#E8A93C"
CREAM = "#FFF6EC"
PLUM = "#7A4E7E"
WHITE = "#FFFFFF"
CORAL, CORAL_D = "#FF9E9E", "#E06B6B"
ROSE, ROSE_D = "#E98BB0", "#C25C88"
TEAL, TEAL_D = "#7FD3D0", "#4FAFAB"
NAVY, NAVY_D = "#7C8FD6", "#5468B8"
BERRY, BERRY_D = "#C77DBA", "#9E5592"
LILAC, LILAC_D = "#E3D4FA", "#B9A1E6"
RED, RED_D = "#F27B8A", "#CC4F62"
GREY, GREY_D = "#C9C9D6", "#9A9AB0"
BROWN, BROWN_D = "#C89A7A", "#9C6E50"
DENIM, DENIM_D = "#8EB4E3", "#5E86BF"
BLACK, BLACK_D = "#6B6078", "#4A4058"

SW = 'stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'


def write(rel, text):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def table(rel, template, variants, extra=None):
    body = {"template": template}
    if extra:
        body.update(extra)
    lines = ",\n".join("  " + json.dumps(v, separators=(", ", ": ")) for v in variants)
    head = json.dumps(body, separators=(", ", ": "))[:-1]
    write(rel, head + ',\n "variants": [\n' + lines + "\n ]}\n")


def wear_and_icon(folder, family, canvas, icon_box, items, pivot, scale, wrap=None, shape=None, wear_only=()):
    """A family's wearable table and its icon table: same art, the icon framed on a 120 x 120 tile.

    canvas: (w, h) of the wearable; icon_box: default (x, y, w, h) of the art to frame in the icon.
    items: list of (name, markup, box or None). shape: what the figure does to the art (its legs'
    shortening), applied to the wearable only, inside `wrap`. wear_only: (name, markup) worn but
    never shown on a tile (a pose's variants).
    """
    w, h = canvas
    art = shape("{{&art}}") if shape else "{{&art}}"
    body = f'<g transform="{wrap}">{art}</g>' if wrap else art
    write(f"{folder}/{family}.svg.in",
          f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
          f'{body}\n</svg>\n')
    write(f"{folder}/{family}_icon.svg.in", ICON_TEMPLATE)
    wear, icons = [], []
    for name, art, box in items:
        bx, by, bw, bh = box or icon_box
        frame = icon_frame(bx, by, bw, bh)
        wear.append({"name": name, "vars": {"art": art}})
        icons.append({"name": name, "vars": {"art": art, "frame": frame}})
    wear += [{"name": name, "vars": {"art": art}} for name, art in wear_only]
    table(f"{folder}/{family}.variants.json", f"{family}.svg.in", wear, {"scale": scale, "pivot": pivot})
    table(f"{folder}/{family}_icon.variants.json", f"{family}_icon.svg.in", icons, {"scale": 1, "pivot": [0.5, 0.5]})


# An item button's picture: the item framed on a white tile (the button shows it itself).
ICON_TEMPLATE = ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="104" viewBox="0 0 100 104">\n'
                 '<rect x="4" y="8" width="92" height="92" rx="22" fill="#E0709B" opacity="0.45"/>\n'
                 '<rect x="4" y="4" width="92" height="92" rx="22" fill="#FFFFFF" stroke="#F7A1C4" stroke-width="4"/>\n'
                 '<ellipse cx="34" cy="18" rx="18" ry="6" fill="#F7A1C4" opacity="0.25"/>\n'
                 '<g transform="{{frame}}">\n{{&art}}\n</g>\n</svg>\n')


def icon_frame(bx, by, bw, bh, room=78.0):
    s = min(room / bw, room / bh)
    return f"translate(50 50) scale({s:.4f}) translate({-(bx + bw / 2):.1f} {-(by + bh / 2):.1f})"


def shaded(d, fill, edge, extra=""):
    """A shape with its soft shadow a few pixels lower, in the outline colour."""
    return (f'<path d="{d}" fill="{edge}" transform="translate(0 6)" opacity="0.55"/>'
            f'<path d="{d}" fill="{fill}" stroke="{edge}" {SW} {extra}/>')


def smooth(points, steps=10):
    """A Catmull-Rom curve through `points`: the centre line of a limb."""
    pts = [points[0], *points, points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(steps):
            t = k / steps
            out.append(tuple(0.5 * (2 * p1[j] + (p2[j] - p0[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t
                                    + (3 * p1[j] - p0[j] - 3 * p2[j] + p3[j]) * t * t * t) for j in (0, 1)))
    out.append(tuple(points[-1]))
    return out


def limb_sides(points, widths, until=None):
    """The centre line of a limb through `points` and, at each of its points, the half width across
    and the unit normal: `widths` (one a point) eased between."""
    line = smooth(points)
    n, seg = len(line), len(points) - 1
    out = []
    for i, (x, y) in enumerate(line):
        if until is not None and y > until:
            break
        u = i / (n - 1) * seg
        k = min(int(u), seg - 1)
        half = (widths[k] + (widths[k + 1] - widths[k]) * (u - k)) / 2
        (ax, ay), (bx, by) = line[max(i - 1, 0)], line[min(i + 1, n - 1)]
        length = math.hypot(bx - ax, by - ay) or 1
        out.append((x, y, half, -(by - ay) / length, (bx - ax) / length))
    return out


def path_of(points, close=True):
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in points) + (" Z" if close else "")


def limb_outline(points, widths, until=None, caps=False):
    """The outline of a soft, tapered limb along a smooth line through `points`, `widths` across
    (one a point): thighs narrowing to knees, little calves, slim ankles; cut at y `until`. With
    `caps` both ends are rounded (an arm's shoulder and wrist)."""
    sides = limb_sides(points, widths, until)
    left = [(x + nx * h, y + ny * h) for x, y, h, nx, ny in sides]
    right = [(x - nx * h, y - ny * h) for x, y, h, nx, ny in sides]

    def cap(x, y, h, nx, ny, ahead):
        # half a circle from the left side round the end to the right side
        return [(x + h * (math.cos(a) * nx + ahead * math.sin(a) * ny),
                 y + h * (math.cos(a) * ny - ahead * math.sin(a) * nx)) for a in
                (math.pi * k / 8 for k in range(1, 8))]
    if not caps:
        return path_of(left + right[::-1])
    end, start = cap(*sides[-1], 1), cap(*sides[0], -1)
    return path_of(left + end + right[::-1] + start[::-1])


def limb(points, widths, fill, edge, shade=1, caps=False, until=None, stroke=4):
    """A soft limb: its outline, and a soft shade down one side (`shade` 1 the left of its line,
    -1 the right) kept inside it, as the face is shaded."""
    d = limb_outline(points, widths, until, caps)
    line = [(x + shade * nx * h * 0.62, y + shade * ny * h * 0.62) for x, y, h, nx, ny in limb_sides(points, widths, until)]
    cid = "limb" + hashlib.md5(d.encode()).hexdigest()[:8]
    width = max(widths) * 0.34
    return (f'<path d="{d}" fill="{fill}" stroke="{edge}" stroke-width="{stroke}" stroke-linejoin="round"/>'
            f'<clipPath id="{cid}"><path d="{d}"/></clipPath>'
            f'<path d="{path_of(line, False)}" fill="none" stroke="{edge}" stroke-width="{width:.1f}" stroke-linecap="round" '
            f'stroke-linejoin="round" opacity="0.32" clip-path="url(#{cid})"/>')


def leg(points, skin, edge, widths=(42, 34, 24, 27, 15)):
    """One leg from the hip down through the knee to the ankle, shaded on its outer side."""
    side = 1 if points[0][0] < 180 else -1
    return limb(points, widths, skin, edge, side)


def arm_points(arm, short=0):
    """An arm's line, shoulder to wrist (`short` units less), with a point midway along each part,
    so its width eases: a round shoulder, a slightly fuller upper arm, a slim wrist."""
    (sx, sy), (ex, ey), (wx, wy) = arm["shoulder"], arm["elbow"], arm["wrist"]
    if short:
        length = math.hypot(wx - ex, wy - ey)
        wx, wy = wx - (wx - ex) / length * short, wy - (wy - ey) / length * short
    return ((sx, sy), ((sx + ex) / 2, (sy + ey) / 2), (ex, ey), ((ex + wx) / 2, (ey + wy) / 2), (wx, wy))


def arm_widths(width):
    return (width * 1.02, width * 1.1, width * 0.86, width * 0.8, width * 0.68)


def soft_arm(arm, fill, edge, width, short=0, stroke=4):
    """An arm (or a sleeve over it, `width` wider) drawn soft and round, shaded on its outer side; one
    folded back (a raised forearm) is drawn as upper arm and forearm, meeting at a round elbow."""
    points, widths, shade = arm_points(arm, short), arm_widths(width), -arm["side"]
    (sx, sy), (ex, ey), (wx, wy) = arm["shoulder"], arm["elbow"], arm["wrist"]
    turn = ((ex - sx) * (wx - ex) + (ey - sy) * (wy - ey)) / (math.hypot(ex - sx, ey - sy) * math.hypot(wx - ex, wy - ey))
    if turn > -0.3:
        return limb(points, widths, fill, edge, shade, caps=True, stroke=stroke)
    return (limb(points[:3], widths[:3], fill, edge, shade, caps=True, stroke=stroke) +
            limb(points[2:], widths[2:], fill, edge, shade, caps=True, stroke=stroke))


def forearm(arm, fill, edge, width):
    """An arm from the elbow on, whole: a raised forearm in front of its sleeve."""
    return limb(arm_points(arm)[2:], arm_widths(width)[2:], fill, edge, -arm["side"], caps=True)


def along(start, towards):
    """The angle (degrees, for rotate()) that turns the +y axis from `start` towards `towards`."""
    return math.degrees(math.atan2(-(towards[0] - start[0]), towards[1] - start[1]))


def upper_arm(arm, local):
    """Art drawn with the upper arm along +y from the shoulder at (0, 0), put on the arm."""
    (sx, sy), a = arm["shoulder"], along(arm["shoulder"], arm["elbow"])
    return f'<g transform="translate({sx} {sy}) rotate({a:.1f})">{local}</g>'


def hand(cx, cy, side, skin, edge, r=13, turn=0):
    """A soft mitten with its thumb towards the body (side -1 for the left hand), turned `turn`
    degrees about its middle (fingers along the forearm)."""
    art = hand_upright(cx, cy, side, skin, edge, r)
    return f'<g transform="rotate({turn:.1f} {cx} {cy})">{art}</g>' if turn else art


def hand_upright(cx, cy, side, skin, edge, r):
    """A mitten, fingers down (+y): a round palm wider at the knuckles, its thumb out towards the
    body, a soft shade on its outer side."""
    tx, ty = cx - side * r * 0.78, cy - r * 0.05
    palm = (f"M{cx - r * 0.72:.1f} {cy - r * 0.95:.1f} C{cx - r * 1.02:.1f} {cy - r * 0.2:.1f} {cx - r * 1.08:.1f} {cy + r * 1.28:.1f} "
            f"{cx:.1f} {cy + r * 1.3:.1f} C{cx + r * 1.08:.1f} {cy + r * 1.28:.1f} {cx + r * 1.02:.1f} {cy - r * 0.2:.1f} "
            f"{cx + r * 0.72:.1f} {cy - r * 0.95:.1f} Q{cx:.1f} {cy - r * 1.15:.1f} {cx - r * 0.72:.1f} {cy - r * 0.95:.1f} Z")
    shade_x = cx + side * r * 0.55
    return (f'<ellipse cx="{tx:.1f}" cy="{ty:.1f}" rx="{r * 0.36:.1f}" ry="{r * 0.66:.1f}" fill="{skin}" stroke="{edge}" '
            f'stroke-width="4" transform="rotate({side * -32} {tx:.1f} {ty - r * 0.4:.1f})"/>'
            f'<path d="{palm}" fill="{skin}" stroke="{edge}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M{shade_x:.1f} {cy - r * 0.3:.1f} Q{shade_x + side * r * 0.12:.1f} {cy + r * 0.6:.1f} {cx + side * r * 0.2:.1f} {cy + r * 1.0:.1f}" '
            f'fill="none" stroke="{edge}" stroke-width="{r * 0.32:.1f}" stroke-linecap="round" opacity="0.3"/>'
            f'<path d="M{cx - side * r * 0.45:.1f} {cy + r * 0.15:.1f} Q{cx - side * r * 0.3:.1f} {cy + r * 0.5:.1f} {cx - side * r * 0.05:.1f} {cy + r * 0.55:.1f}" '
            f'fill="none" stroke="{edge}" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>')


def thumbs_up(cx, cy, side, skin, edge, r):
    """A fist held up, its thumb pointing to the sky: the boy's happy gesture."""
    return (f'<rect x="{cx - r * 0.38 - side * r * 0.2:.1f}" y="{cy - r * 1.85:.1f}" width="{r * 0.76:.1f}" height="{r * 1.5:.1f}" '
            f'rx="{r * 0.38:.1f}" fill="{skin}" stroke="{edge}" stroke-width="4" transform="rotate({side * 10} {cx} {cy - r})"/>'
            f'<rect x="{cx - r * 1.0:.1f}" y="{cy - r * 0.85:.1f}" width="{r * 2.0:.1f}" height="{r * 1.75:.1f}" rx="{r * 0.72:.1f}" '
            f'fill="{skin}" stroke="{edge}" stroke-width="4"/>'
            + "".join(f'<path d="M{cx - side * r * 0.95:.1f} {cy + k * r * 0.45:.1f} L{cx - side * r * 0.25:.1f} {cy + k * r * 0.45:.1f}" '
                      f'stroke="{edge}" stroke-width="3" stroke-linecap="round" opacity="0.75"/>' for k in (-0.6, 0.4, 1.3))
            + f'<path d="M{cx + side * r * 0.7:.1f} {cy - r * 0.4:.1f} L{cx + side * r * 0.7:.1f} {cy + r * 0.5:.1f}" stroke="{edge}" '
              f'stroke-width="{r * 0.3:.1f}" stroke-linecap="round" opacity="0.3"/>')


def foot(cx, cy, side, skin, edge, w=17, turn=0):
    """A soft bare foot, toes a little outwards and round, shaded along its sole; `turn` tips the
    toes down (a foot resting on its toes). Its sole stays above every shoe's, so no skin shows below one."""
    def x(k):
        return f"{cx + side * w * k:.1f}"
    return (f'<g transform="rotate({turn * side:.1f} {cx} {cy})">'
            f'<path d="M{x(-0.8)} {cy + 5} C{x(-0.95)} {cy - 6} {x(-0.3)} {cy - 8} {x(0.15)} {cy - 7.5} '
            f'C{x(0.75)} {cy - 7} {x(1.08)} {cy - 2} {x(1.0)} {cy + 4} C{x(0.95)} {cy + 7.5} {x(0.6)} {cy + 8} {x(0.2)} {cy + 8} '
            f'L{x(-0.45)} {cy + 8} C{x(-0.7)} {cy + 8} {x(-0.8)} {cy + 7} {x(-0.8)} {cy + 5} Z" '
            f'fill="{skin}" stroke="{edge}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M{x(-0.5)} {cy + 5} Q{x(0.2)} {cy + 6.5} {x(0.8)} {cy + 3}" fill="none" stroke="{edge}" stroke-width="4" '
            f'stroke-linecap="round" opacity="0.3"/>'
            f'<ellipse cx="{x(0.3)}" cy="{cy - 3}" rx="{w * 0.28:.1f}" ry="2.5" fill="#FFFFFF" opacity="0.35"/></g>')


class Legs:
    """Shortens a figure below its hips: the canvas below `hip` is drawn `k` times as tall, so the
    legs (and what covers them) are a child's length and the head is large beside the body. Hands
    and feet are drawn apart at their new places (`at`), so they keep their round shapes."""

    def __init__(self, name, hip, k):
        self.name, self.hip, self.k = name, hip, k

    def at(self, y):
        return y if y <= self.hip else self.hip + self.k * (y - self.hip)

    def shorten(self, art):
        h, k, n = self.hip, self.k, self.name
        return (f'<defs><clipPath id="{n}-up"><rect x="-200" y="-200" width="800" height="{h + 200}"/></clipPath>'
                f'<clipPath id="{n}-down"><rect x="-200" y="{h}" width="800" height="1200"/></clipPath></defs>'
                f'<g clip-path="url(#{n}-up)">{art}</g>'
                f'<g transform="translate(0 {h}) scale(1 {k}) translate(0 {-h})"><g clip-path="url(#{n}-down)">{art}</g></g>')

    def lift(self, art, foot):
        """Moves what sits on the feet (shoes) up with them, unshortened."""
        return f'<g transform="translate(0 {self.at(foot) - foot:.1f})">{art}</g>'


# ---------------------------------------------------------------------------------------------
# The girl: body canvas 360 x 720.

GIRL_SKIN, GIRL_SKIN_D = "#FFDCC8", "#F0B294"


# Her pose: she stands on her right leg (the viewer's left) with the other relaxed, its foot resting
# on its toes, her left hand on her hip and her right arm hanging softly. Legs are drawn on the
# canvas before it is shortened (GIRL_LEGS); arms, hands and feet where they end up.
GIRL_LEG_LINES = (
    ((162, 332), (161, 420), (164, 510), (166, 592), (168, 684)),
    ((198, 332), (200, 420), (196, 506), (203, 590), (214, 674)),
)
GIRL_FEET = ({"x": 168, "ankle": 684, "side": -1, "turn": 0}, {"x": 216, "ankle": 674, "side": 1, "turn": 16})
GIRL_ARM_LINES = (
    {"shoulder": (137, 190), "elbow": (118, 266), "wrist": (113, 338), "side": -1},
    {"shoulder": (223, 190), "elbow": (268, 254), "wrist": (224, 292), "side": 1, "bent": True},
)


# Her wave at the end of a dress-up: the hanging arm's forearm raised beside her shoulder, its upper
# arm where it always is, so every sleeve still sits on it.
GIRL_WAVE = {"shoulder": (137, 190), "elbow": (118, 266), "wrist": (92, 200), "side": -1, "bent": True}


def foot_at(f, legs):
    """Where a foot's middle ends up on the canvas (below its ankle, after shortening)."""
    return f["x"], round(legs.at(f["ankle"]) + 9, 1)


def arms_art(lines, skin, edge, width, start=None, name="arms", canvas_w=360):
    """Both arms; from `start` (a canvas y below every sleeve) down when they are drawn again over
    the clothes."""
    art = "".join(soft_arm(arm, skin, edge, width + 4) for arm in lines)
    if start is not None:
        # faded in from `start`, so the arm drawn again over the body's own has no edge
        art = (f'<defs><linearGradient id="{name}-in" x1="0" y1="{start}" x2="0" y2="{start + 24}" gradientUnits="userSpaceOnUse">'
               f'<stop offset="0" stop-color="#FFFFFF" stop-opacity="0"/><stop offset="1" stop-color="#FFFFFF"/></linearGradient>'
               f'<mask id="{name}-mask" maskUnits="userSpaceOnUse" x="0" y="0" width="{canvas_w}" height="720">'
               f'<rect x="0" y="{start}" width="{canvas_w}" height="720" fill="url(#{name}-in)"/></mask></defs>'
               f'<g mask="url(#{name}-mask)">{art}</g>')
    return art


def girl_arms(start=None):
    return arms_art(GIRL_ARM_LINES, GIRL_SKIN, GIRL_SKIN_D, 23, start)


def hands(arms, skin, edge, r=13):
    """A hand at the end of each arm, fingers on along the forearm."""
    out = []
    for arm in arms:
        (ex, ey), (wx, wy) = arm["elbow"], arm["wrist"]
        length = math.hypot(wx - ex, wy - ey)
        cx, cy = wx + (wx - ex) / length * r * 0.7, wy + (wy - ey) / length * r * 0.7
        out.append(hand(round(cx, 1), round(cy, 1), arm["side"], skin, edge, r, along((ex, ey), (wx, wy))))
    return "".join(out)


def girl_hands_and_feet():
    s, d = GIRL_SKIN, GIRL_SKIN_D
    feet = "".join(foot(*foot_at(f, GIRL_LEGS), f["side"], s, d, turn=f["turn"]) for f in GIRL_FEET)
    return girl_hands() + feet


def girl_hands():
    return hands(GIRL_ARM_LINES, GIRL_SKIN, GIRL_SKIN_D, 16)


def girl_waving_figure():
    """Her body as she waves: the waving arm in place of the hanging one."""
    s, d = GIRL_SKIN, GIRL_SKIN_D
    lines = (GIRL_WAVE, GIRL_ARM_LINES[1])
    feet = "".join(foot(*foot_at(f, GIRL_LEGS), f["side"], s, d, turn=f["turn"]) for f in GIRL_FEET)
    return GIRL_LEGS.shorten(girl_body()) + arms_art(lines, s, d, 23) + hands(lines, s, d, 16) + feet


def girl_waving_arms():
    """Her arms over the dress as she waves: the hip arm as always, the raised forearm whole (it is
    in front of her sleeve)."""
    return (arms_art((GIRL_ARM_LINES[1],), GIRL_SKIN, GIRL_SKIN_D, 23, 232, "wave-arms") +
            forearm(GIRL_WAVE, GIRL_SKIN, GIRL_SKIN_D, 27) +
            hands((GIRL_WAVE, GIRL_ARM_LINES[1]), GIRL_SKIN, GIRL_SKIN_D, 16))


def girl_body():
    s, d = GIRL_SKIN, GIRL_SKIN_D
    parts = []
    # legs: round thighs, soft knees and calves, slim ankles
    parts += [leg(line, s, d) for line in GIRL_LEG_LINES]
    # neck and torso
    parts.append(f'<path d="M168 140 L168 182 L192 182 L192 140 Z" fill="{s}" stroke="{d}" stroke-width="4"/>')
    parts.append(shaded("M138 186 Q180 170 222 186 L214 290 Q218 320 216 344 L144 344 Q142 320 146 290 Z", s, d))
    # a plain cream vest and shorts underneath every dress
    parts.append(shaded("M146 200 Q180 212 214 200 L210 290 Q214 320 214 348 L146 348 Q146 320 150 290 Z", CREAM, "#EBD9C6"))
    parts.append(f'<path d="M150 338 L210 338 L212 380 L184 380 L180 364 L176 380 L148 380 Z" fill="{SKY}" stroke="{SKY_D}" {SW}/>')
    parts.append(f'<path d="M160 214 Q180 222 200 214" fill="none" stroke="#EBD9C6" stroke-width="4" stroke-linecap="round"/>')
    return "\n".join(parts)


def pattern_defs(pid, kind, c):
    if kind == "dots":
        return (f'<defs><pattern id="{pid}" width="28" height="28" patternUnits="userSpaceOnUse">'
                f'<circle cx="7" cy="7" r="5" fill="{c}"/><circle cx="21" cy="21" r="5" fill="{c}"/></pattern></defs>')
    if kind == "stripes":
        return (f'<defs><pattern id="{pid}" width="24" height="24" patternUnits="userSpaceOnUse" patternTransform="rotate(35)">'
                f'<rect width="9" height="24" fill="{c}"/></pattern></defs>')
    if kind == "stars":
        return (f'<defs><pattern id="{pid}" width="40" height="40" patternUnits="userSpaceOnUse">'
                f'<path d="M20 8 L23 17 L32 17 L25 23 L28 32 L20 26 L12 32 L15 23 L8 17 L17 17 Z" fill="{c}"/></pattern></defs>')
    if kind == "hearts":
        return (f'<defs><pattern id="{pid}" width="36" height="36" patternUnits="userSpaceOnUse">'
                f'<path d="M18 28 C4 18 8 8 18 14 C28 8 32 18 18 28 Z" fill="{c}"/></pattern></defs>')
    if kind == "flowers":
        return (f'<defs><pattern id="{pid}" width="44" height="44" patternUnits="userSpaceOnUse">'
                f'<g fill="{c}"><circle cx="22" cy="15" r="6"/><circle cx="29" cy="22" r="6"/><circle cx="22" cy="29" r="6"/>'
                f'<circle cx="15" cy="22" r="6"/></g><circle cx="22" cy="22" r="4" fill="{WHITE}"/></pattern></defs>')
    return ""


# Skirt outlines from the waist (y 286) down; long ones reach the floor over the shoes, heels too.
SKIRTS = {
    "gown": "M150 286 Q118 470 84 722 Q180 740 276 722 Q242 470 210 286 Z",
    "ball": "M150 286 Q70 420 50 722 Q180 746 310 722 Q290 420 210 286 Z",
    "mermaid": "M150 286 Q140 420 152 560 Q110 640 88 724 Q180 738 272 724 Q250 640 208 560 Q220 420 210 286 Z",
    "tiered": "M150 286 Q126 380 120 420 Q96 520 90 560 Q70 640 62 724 Q180 742 298 724 Q290 640 270 560 Q264 520 240 420 Q234 380 210 286 Z",
    "aline": "M150 286 Q110 400 96 486 Q180 504 264 486 Q250 400 210 286 Z",
    "tutu": "M150 286 Q96 330 70 420 Q100 440 120 428 Q140 450 160 432 Q180 454 200 432 Q220 450 240 428 Q260 440 290 420 Q264 330 210 286 Z",
    "bubble": "M150 286 Q100 360 108 440 Q120 470 180 470 Q240 470 252 440 Q260 360 210 286 Z",
    "pleat": "M150 286 L104 470 L124 478 L142 472 L162 480 L180 472 L198 480 L218 472 L236 478 L256 470 L210 286 Z",
}
TIER_LINES = "M126 420 Q180 440 240 420 M92 560 Q180 586 270 560"
PLEAT_LINES = "M142 472 L160 300 M180 472 L180 300 M218 472 L200 300"


def bodice(fill, edge, neck):
    if neck == "halter":
        top = "M148 200 L180 180 L212 200 L212 292 L148 292 Z"
    elif neck == "sweet":
        top = "M146 212 Q160 196 180 212 Q200 196 214 212 L212 292 L148 292 Z"
    else:
        top = "M146 194 Q180 214 214 194 L212 292 L148 292 Z"
    return shaded(top, fill, edge)


def sleeves(kind, fill, edge):
    if kind == "straps":
        return (f'<path d="M152 200 L146 180 M208 200 L214 180" stroke="{edge}" stroke-width="8" stroke-linecap="round"/>')
    out = []
    for arm in GIRL_ARM_LINES:
        if kind == "puff":
            local = f'<ellipse cx="0" cy="12" rx="21" ry="23" fill="{fill}" stroke="{edge}" stroke-width="5"/>'
        elif kind == "cap":
            local = f'<path d="M-17 -6 Q0 -14 17 -6 L19 34 Q0 40 -19 34 Z" fill="{fill}" stroke="{edge}" {SW}/>'
        else:
            return ""
        out.append(upper_arm(arm, local))
    return "".join(out)


def dress_art(n, skirt, top, top_d, sk, sk_d, neck="round", sleeve="none", pat=None, pat_c=WHITE,
              belt=None, bow=False, sparkle=False):
    pid = f"p{n}"
    out = [pattern_defs(pid, pat, pat_c) if pat else ""]
    shape = SKIRTS[skirt]
    out.append(shaded(shape, sk, sk_d))
    if pat:
        out.append(f'<path d="{shape}" fill="url(#{pid})" opacity="0.55"/>')
    if skirt == "tiered":
        out.append(f'<path d="{TIER_LINES}" fill="none" stroke="{sk_d}" stroke-width="5" stroke-linecap="round"/>')
    if skirt == "pleat":
        out.append(f'<path d="{PLEAT_LINES}" fill="none" stroke="{sk_d}" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')
    # a soft highlight down the skirt's left side, kept inside the skirt
    out.append(f'<defs><clipPath id="skirt{n}"><path d="{shape}"/></clipPath></defs>'
               f'<path d="M150 300 Q132 400 124 470" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" '
               f'opacity="0.35" clip-path="url(#skirt{n})"/>')
    out.append(bodice(top, top_d, neck))
    if pat and skirt in ("aline", "tutu", "bubble", "pleat"):
        out.append(f'<path d="M146 194 Q180 214 214 194 L212 292 L148 292 Z" fill="url(#{pid})" opacity="0.45"/>')
    out.append(sleeves(sleeve, top, top_d))
    if belt:
        out.append(f'<path d="M147 280 L213 280 L213 296 L147 296 Z" fill="{belt}" stroke="{top_d}" stroke-width="3"/>')
    if bow:
        out.append(f'<path d="M180 288 L160 276 L160 300 Z M180 288 L200 276 L200 300 Z" fill="{bow}" stroke="{top_d}" stroke-width="3" stroke-linejoin="round"/>'
                   f'<circle cx="180" cy="288" r="6" fill="{bow}" stroke="{top_d}" stroke-width="3"/>')
    if sparkle:
        for (x, y) in ((120, 600), (232, 520), (170, 650), (200, 400), (140, 470)):
            out.append(f'<path d="M{x} {y-9} L{x+3} {y-3} L{x+9} {y} L{x+3} {y+3} L{x} {y+9} L{x-3} {y+3} L{x-9} {y} L{x-3} {y-3} Z" fill="#FFFFFF" opacity="0.85"/>')
    out.append('<ellipse cx="166" cy="220" rx="10" ry="18" fill="#FFFFFF" opacity="0.35"/>')
    return "".join(out)


# Long (floor-length, shown through in the shoes view) and short dresses. The see-through names are
# exactly the floor-length ones.
LONG = [
    (3, "gown", PINK, PINK_D, PINK, PINK_D, dict(sleeve="puff", sparkle=True)),
    (4, "ball", LAV, LAV_D, LILAC, LILAC_D, dict(neck="sweet", pat="stars", pat_c=LEMON)),
    (5, "mermaid", TEAL, TEAL_D, TEAL, TEAL_D, dict(neck="halter", sparkle=True)),
    (6, "tiered", LEMON, LEMON_D, LEMON, LEMON_D, dict(sleeve="cap", belt=PEACH)),
    (7, "gown", SKY, SKY_D, SKY, SKY_D, dict(neck="sweet", pat="dots")),
    (8, "ball", ROSE, ROSE_D, PINK, PINK_D, dict(sleeve="puff", bow=WHITE)),
    (10, "gown", MINT, MINT_D, MINT, MINT_D, dict(pat="flowers", pat_c=PINK, sleeve="straps")),
    (11, "mermaid", BERRY, BERRY_D, BERRY, BERRY_D, dict(neck="sweet", sparkle=True)),
    (12, "tiered", PEACH, PEACH_D, CORAL, CORAL_D, dict(sleeve="puff")),
    (13, "ball", GOLD, GOLD_D, LEMON, LEMON_D, dict(neck="sweet", sparkle=True, bow=WHITE)),
    (22, "gown", NAVY, NAVY_D, NAVY, NAVY_D, dict(pat="stars", pat_c=LEMON, neck="halter")),
    (23, "ball", WHITE, GREY_D, WHITE, GREY_D, dict(neck="sweet", sparkle=True, belt=PINK)),
    (24, "tiered", LAV, LAV_D, PINK, PINK_D, dict(sleeve="straps")),
    (25, "mermaid", CORAL, CORAL_D, CORAL, CORAL_D, dict(pat="dots", sleeve="cap")),
    (26, "gown", LILAC, LILAC_D, LAV, LAV_D, dict(pat="hearts", pat_c=PINK, sleeve="puff")),
    (27, "ball", MINT, MINT_D, SKY, SKY_D, dict(neck="sweet", pat="flowers", pat_c=WHITE)),
    (28, "tiered", RED, RED_D, RED, RED_D, dict(neck="halter", belt=GOLD)),
    (29, "gown", PEACH, PEACH_D, PEACH, PEACH_D, dict(pat="stripes", pat_c=WHITE, sleeve="cap")),
    (30, "mermaid", SKY, SKY_D, NAVY, NAVY_D, dict(neck="sweet", sparkle=True)),
    (31, "ball", PINK, PINK_D, LAV, LAV_D, dict(pat="hearts", pat_c=WHITE, sleeve="puff")),
    (32, "tiered", TEAL, TEAL_D, MINT, MINT_D, dict(sleeve="straps", bow=LEMON)),
    (33, "gown", GOLD, GOLD_D, GOLD, GOLD_D, dict(neck="sweet", pat="stars", pat_c=WHITE)),
    (35, "ball", BERRY, BERRY_D, ROSE, ROSE_D, dict(sleeve="cap", sparkle=True)),
    (37, "mermaid", LAV, LAV_D, LAV, LAV_D, dict(pat="flowers", pat_c=LEMON, neck="halter")),
]
SHORT = [
    (1, "aline", PINK, PINK_D, PINK, PINK_D, dict(pat="dots", sleeve="puff")),
    (2, "tutu", LAV, LAV_D, LILAC, LILAC_D, dict(neck="sweet", sparkle=True)),
    (9, "bubble", MINT, MINT_D, MINT, MINT_D, dict(sleeve="cap", bow=PINK)),
    (14, "pleat", NAVY, NAVY_D, SKY, SKY_D, dict(sleeve="cap", belt=WHITE)),
    (15, "aline", LEMON, LEMON_D, LEMON, LEMON_D, dict(pat="flowers", pat_c=PINK, sleeve="straps")),
    (16, "tutu", PINK, PINK_D, PINK, PINK_D, dict(pat="stars", pat_c=WHITE, neck="halter")),
    (17, "bubble", CORAL, CORAL_D, PEACH, PEACH_D, dict(sleeve="puff", pat="dots")),
    (18, "pleat", RED, RED_D, RED, RED_D, dict(pat="stripes", pat_c=WHITE, sleeve="cap")),
    (19, "aline", SKY, SKY_D, SKY, SKY_D, dict(pat="hearts", pat_c=PINK, bow=WHITE)),
    (20, "tutu", TEAL, TEAL_D, MINT, MINT_D, dict(sleeve="straps", sparkle=True)),
    (21, "bubble", BERRY, BERRY_D, LAV, LAV_D, dict(neck="sweet", pat="stars", pat_c=LEMON)),
    (34, "aline", PEACH, PEACH_D, CORAL, CORAL_D, dict(neck="halter", belt=GOLD)),
    (36, "pleat", GOLD, GOLD_D, LEMON, LEMON_D, dict(sleeve="puff", bow=PINK)),
]


def girl_shoes():
    def pair(one):
        return one(GIRL_FEET[0], 1) + one(GIRL_FEET[1], -1)

    def tr(f, flip, inner):
        # drawn for the right foot, toe to the right, around the foot's middle at (0, 700); the left
        # foot mirrors it; each is put on its foot as it stands
        x, y = foot_at(f, GIRL_LEGS)
        return (f'<g transform="translate({x} {y}) rotate({f["turn"] * f["side"]}) scale({flip} 1) translate(0 -700)">'
                f'{inner}</g>')

    def sneaker(c, cd, accent):
        return lambda x, f: tr(x, -f, f'<path d="M-14 680 L12 680 Q26 690 28 706 L-22 708 Q-26 692 -14 680 Z" fill="{c}" stroke="{cd}" {SW}/>'
                                   f'<path d="M-24 706 L30 706" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>'
                                   f'<path d="M-6 688 L10 686 M-4 695 L14 692" stroke="{accent}" stroke-width="3" stroke-linecap="round"/>')

    def heel(c, cd):
        return lambda x, f: tr(x, -f, f'<path d="M-12 684 Q6 686 24 704 L-16 706 Q-20 694 -12 684 Z" fill="{c}" stroke="{cd}" {SW}/>'
                                   f'<path d="M-16 702 L-18 716" stroke="{cd}" stroke-width="6" stroke-linecap="round"/>'
                                   f'<circle cx="8" cy="694" r="4" fill="{WHITE}" opacity="0.8"/>')

    def boot(c, cd, top):
        return lambda x, f: tr(x, -f, f'<path d="M-13 {top} L11 {top} L12 684 Q26 692 27 707 L-20 708 Q-16 690 -13 684 Z" fill="{c}" stroke="{cd}" {SW}/>'
                                   f'<path d="M-13 {top+10} L11 {top+10}" stroke="{WHITE}" stroke-width="4" opacity="0.6"/>')

    def sandal(c, cd):
        return lambda x, f: tr(x, -f, f'<path d="M-18 704 L26 704" stroke="{cd}" stroke-width="8" stroke-linecap="round"/>'
                                   f'<path d="M-12 686 Q6 682 16 700 M-8 676 Q2 670 10 680" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'
                                   f'<circle cx="2" cy="690" r="5" fill="{PINK}"/>')

    def flat(c, cd, bowc):
        return lambda x, f: tr(x, -f, f'<path d="M-18 692 Q4 684 26 700 Q24 709 -20 709 Z" fill="{c}" stroke="{cd}" {SW}/>'
                                   f'<path d="M4 692 L-4 686 L-4 698 Z M4 692 L12 686 L12 698 Z" fill="{bowc}"/>')

    def maryjane(c, cd):
        return lambda x, f: tr(x, -f, f'<path d="M-18 690 Q4 684 26 700 Q24 710 -20 710 Z" fill="{c}" stroke="{cd}" {SW}/>'
                                   f'<path d="M-12 688 L16 686" stroke="{cd}" stroke-width="5" stroke-linecap="round"/>'
                                   f'<circle cx="14" cy="686" r="4" fill="{GOLD}"/>')

    styles = [
        sneaker(PINK, PINK_D, LAV_D), heel(RED, RED_D), boot(LAV, LAV_D, 640), sandal(GOLD, GOLD_D),
        flat(SKY, SKY_D, WHITE), maryjane(BLACK, BLACK_D), boot(MINT, MINT_D, 600), heel(GOLD, GOLD_D),
    ]
    return [(f"shoes-{i+1}", pair(s), GIRL_SHOES_BOX) for i, s in enumerate(styles)]


# ---------------------------------------------------------------------------------------------
# Head canvas (440 x 700): face centre (220, 280), face rx 145 ry 185, eyes at (160, 262) and (280, 262).

# the girl's shoes and a little of her shins, on an item tile
GIRL_SHOES_BOX = (120, 440, 130, 140)


def girl_hair():
    def h(main, dark, shine="#FFFFFF"):
        return main, dark, shine

    styles = []

    def cap(c, cd, fringe):
        # the crown and a fringe above the brows, drawn in front of the face
        return shaded(f"M66 250 Q60 70 220 58 Q380 70 374 250 Q360 190 330 170 {fringe} Q110 190 66 250 Z", c, cd)

    def shine():
        return '<path d="M120 110 Q170 80 230 82" fill="none" stroke="#FFFFFF" stroke-width="12" stroke-linecap="round" opacity="0.35"/>'

    fr_even = "Q280 196 220 178 Q160 196 110 170"
    fr_side = "Q250 150 190 200 Q150 176 110 170"
    fr_curl = "Q300 200 270 176 Q250 206 220 180 Q190 206 170 176 Q140 200 110 170"

    def locks(c, cd, y_end, spread=0):
        return (shaded(f"M66 240 Q40 {y_end-120} {52-spread} {y_end} Q90 {y_end+14} 106 {y_end-10} Q92 400 96 260 Z", c, cd) +
                shaded(f"M374 240 Q400 {y_end-120} {388+spread} {y_end} Q350 {y_end+14} 334 {y_end-10} Q348 400 344 260 Z", c, cd))

    # 1 long straight, brown
    c, d = "#A86B4C", "#7E4A33"
    styles.append(locks(c, d, 640) + cap(c, d, fr_even) + shine())
    # 2 pigtails, blonde with pink bands
    c, d = "#F6D27A", "#D9A94A"
    styles.append(shaded("M70 200 Q10 260 30 420 Q50 470 80 430 Q70 330 100 240 Z", c, d) +
                  shaded("M370 200 Q430 260 410 420 Q390 470 360 430 Q370 330 340 240 Z", c, d) +
                  f'<circle cx="76" cy="212" r="16" fill="{PINK}" stroke="{PINK_D}" stroke-width="4"/>'
                  f'<circle cx="364" cy="212" r="16" fill="{PINK}" stroke="{PINK_D}" stroke-width="4"/>' +
                  cap(c, d, fr_even) + shine())
    # 3 high ponytail, black with a lemon scrunchie
    c, d = "#5B4A63", "#3E3046"
    styles.append(shaded("M300 80 Q420 60 420 220 Q420 380 380 470 Q360 380 370 260 Q360 160 300 110 Z", c, d) +
                  f'<ellipse cx="316" cy="84" rx="24" ry="16" fill="{LEMON}" stroke="{LEMON_D}" stroke-width="4"/>' +
                  cap(c, d, fr_side) + shine())
    # 4 bob, copper, with a hair clip
    c, d = "#D9825B", "#B05E3C"
    styles.append(locks(c, d, 420, 12) + cap(c, d, fr_even) +
                  f'<path d="M300 150 l30 -14 l4 14 l-30 14 Z" fill="{SKY}" stroke="{SKY_D}" stroke-width="4"/>' + shine())
    # 5 curly, pink candy
    c, d = "#F4A6C8", "#D5709F"
    curls = "".join(shaded(f"M{x-30} {y} a30 30 0 1 0 60 0 a30 30 0 1 0 -60 0 Z", c, d)
                    for x, y in ((60, 280), (50, 350), (70, 420), (380, 280), (390, 350), (370, 420), (80, 200), (360, 200)))
    styles.append(curls + cap(c, d, fr_curl) + shine())
    # 6 top bun, lavender with a bow
    c, d = "#B79BE6", "#8E6FC8"
    styles.append(shaded("M180 72 a40 34 0 1 0 80 0 a40 34 0 1 0 -80 0 Z", c, d) + locks(c, d, 330) + cap(c, d, fr_side) +
                  f'<path d="M220 90 L194 78 L194 102 Z M220 90 L246 78 L246 102 Z" fill="{PINK}" stroke="{PINK_D}" stroke-width="4" stroke-linejoin="round"/>' + shine())
    # 7 two braids, chestnut
    c, d = "#8C5A3C", "#643E27"
    braid = ""
    for x in (70, 370):
        for k in range(6):
            y = 280 + k * 52
            braid += shaded(f"M{x-24} {y} Q{x} {y-34} {x+24} {y} Q{x} {y+34} {x-24} {y} Z", c, d)
        braid += f'<circle cx="{x}" cy="600" r="14" fill="{MINT}" stroke="{MINT_D}" stroke-width="4"/>'
    styles.append(braid + cap(c, d, fr_even) + shine())
    # 8 long waves, golden with a flower
    c, d = "#F2C45A", "#D29A2E"
    styles.append(shaded("M66 240 Q20 340 60 420 Q20 500 50 600 Q90 640 110 600 Q80 520 110 440 Q80 360 104 260 Z", c, d) +
                  shaded("M374 240 Q420 340 380 420 Q420 500 390 600 Q350 640 330 600 Q360 520 330 440 Q360 360 336 260 Z", c, d) +
                  cap(c, d, fr_side) +
                  "".join(f'<circle cx="{100+dx}" cy="{150+dy}" r="13" fill="{PINK}"/>' for dx, dy in ((0, -16), (16, 0), (0, 16), (-16, 0))) +
                  f'<circle cx="100" cy="150" r="10" fill="{LEMON}"/>' + shine())
    return [(f"hair-{i+1}", s, (20, 20, 400, 620)) for i, s in enumerate(styles)]


def glasses(prefix, eyes, r, y):
    """Six frames around two eyes: eyes = (xl, xr)."""
    xl, xr = eyes
    mid = (xl + xr) / 2
    out = []

    def bridge(c):
        return f'<path d="M{xl + r} {y} Q{mid} {y - r * 0.4} {xr - r} {y}" fill="none" stroke="{c}" stroke-width="{r*0.16:.1f}" stroke-linecap="round"/>'

    def arms(c):
        w = r * 0.16
        return (f'<path d="M{xl - r} {y} L{xl - r*1.5} {y - r*0.15}" stroke="{c}" stroke-width="{w:.1f}" stroke-linecap="round"/>'
                f'<path d="M{xr + r} {y} L{xr + r*1.5} {y - r*0.15}" stroke="{c}" stroke-width="{w:.1f}" stroke-linecap="round"/>')

    def lens(x, shape, c, tint, op):
        w = r * 0.16
        if shape == "round":
            d = f"M{x-r} {y} a{r} {r} 0 1 0 {2*r} 0 a{r} {r} 0 1 0 {-2*r} 0 Z"
        elif shape == "heart":
            d = f"M{x} {y + r*0.9} C{x - r*1.5} {y} {x - r*0.8} {y - r*1.2} {x} {y - r*0.45} C{x + r*0.8} {y - r*1.2} {x + r*1.5} {y} {x} {y + r*0.9} Z"
        elif shape == "star":
            pts = []
            import math
            for k in range(10):
                rr = r * (1.1 if k % 2 == 0 else 0.55)
                a = -math.pi / 2 + k * math.pi / 5
                pts.append(f"{x + rr*math.cos(a):.1f} {y + rr*math.sin(a):.1f}")
            d = "M" + " L".join(pts) + " Z"
        elif shape == "cat":
            d = f"M{x - r} {y - r*0.3} Q{x} {y - r*0.8} {x + r*0.92} {y - r*0.9} Q{x + r*0.85} {y + r*0.8} {x} {y + r*0.8} Q{x - r} {y + r*0.7} {x - r} {y - r*0.3} Z"
        else:  # square
            d = f"M{x - r} {y - r*0.8} L{x + r} {y - r*0.8} L{x + r} {y + r*0.7} Q{x} {y + r} {x - r} {y + r*0.7} Z"
        return (f'<path d="{d}" fill="{tint}" fill-opacity="{op}" stroke="{c}" stroke-width="{w:.1f}" stroke-linejoin="round"/>'
                f'<path d="M{x - r*0.5} {y - r*0.35} l{r*0.3:.1f} {-r*0.2:.1f}" stroke="#FFFFFF" stroke-width="{w*0.8:.1f}" stroke-linecap="round" opacity="0.7"/>')

    kinds = [("round", PLUM, SKY, 0.25), ("heart", PINK_D, PINK, 0.45), ("star", GOLD_D, LEMON, 0.4),
             ("cat", BERRY_D, LAV, 0.25), ("square", "#4A4058", "#4A4058", 0.75), ("round", MINT_D, MINT, 0.35)]
    for i, (shape, c, tint, op) in enumerate(kinds):
        if shape == "square" and prefix == "glasses":
            shape = "cat"
        fx = lens(xl, shape, c, tint, op)
        if shape == "cat":
            # the right lens mirrors the left one
            fx += f'<g transform="translate({2*mid} 0) scale(-1 1)">{lens(xl, shape, c, tint, op)}</g>'
        else:
            fx += lens(xr, shape, c, tint, op)
        out.append((f"{prefix}-{i+1}", bridge(c) + arms(c) + fx, (xl - r * 1.6, y - r * 1.3, (xr - xl) + r * 3.2, r * 2.6)))
    return out


# ---------------------------------------------------------------------------------------------
# The boy: canvas 320 x 720. Head centre (160, 105), face rx 56 ry 62.

BOY_SKIN, BOY_SKIN_D = "#FFD4BC", "#EBA888"


# His pose mirrors hers: he stands on his left leg (the viewer's right), his right hand on his hip.
BOY_LEG_LINES = (
    ((137, 352), (135, 440), (139, 528), (133, 610), (122, 688)),
    ((183, 352), (185, 440), (181, 530), (179, 612), (177, 696)),
)
BOY_LEG_WIDTHS = (48, 41, 28, 31, 18)
BOY_FEET = ({"x": 120, "ankle": 688, "side": -1, "turn": 16}, {"x": 177, "ankle": 696, "side": 1, "turn": 0})
BOY_ARM_LINES = (
    {"shoulder": (112, 202), "elbow": (64, 266), "wrist": (104, 306), "side": -1, "bent": True},
    {"shoulder": (208, 202), "elbow": (228, 280), "wrist": (232, 352), "side": 1},
)


# His happy gesture at the end of a dress-up: a thumbs-up, the hand off his hip and its forearm raised
# beside his head, its upper arm where it always is, so his shirt's sleeve still sits on it. (The
# other arm's side is where "Next" comes in.)
BOY_WAVE = {"shoulder": (112, 202), "elbow": (64, 266), "wrist": (72, 202), "side": -1, "bent": True}


def boy_thumb(r=22):
    (wx, wy) = BOY_WAVE["wrist"]
    return thumbs_up(wx - 2, round(wy - r * 0.55, 1), -1, BOY_SKIN, BOY_SKIN_D, r)


def boy_waving_hands():
    return hands((BOY_ARM_LINES[1],), BOY_SKIN, BOY_SKIN_D, 17) + boy_thumb()


def boy_waving_figure():
    """His body as he gives his thumbs-up: the raised arm in place of the hanging one."""
    s, d = BOY_SKIN, BOY_SKIN_D
    feet = "".join(foot(*foot_at(f, BOY_LEGS), f["side"], s, d, 18, f["turn"]) for f in BOY_FEET)
    return (BOY_LEGS.shorten(boy_body()) + arms_art((BOY_WAVE, BOY_ARM_LINES[1]), s, d, 22, name="boy-wave", canvas_w=320)
            + boy_waving_hands() + feet)


def boy_waving_arms():
    """His arms over the shirt as he gives it: the hanging arm as always, the raised forearm whole."""
    return (arms_art((BOY_ARM_LINES[1],), BOY_SKIN, BOY_SKIN_D, 22, 248, "boy-wave-arms", 320)
            + forearm(BOY_WAVE, BOY_SKIN, BOY_SKIN_D, 26) + boy_waving_hands())


def boy_body():
    s, d = BOY_SKIN, BOY_SKIN_D
    p = [leg(line, s, d, BOY_LEG_WIDTHS) for line in BOY_LEG_LINES]
    p.append(f'<path d="M146 150 L146 192 L174 192 L174 150 Z" fill="{s}" stroke="{d}" stroke-width="4"/>')
    # white vest and striped shorts underneath
    p.append(shaded("M110 196 Q160 180 210 196 L208 340 L112 340 Z", "#F4F4FA", "#D2D2E0"))
    p.append(f'<path d="M112 336 L208 336 L212 400 L166 400 L160 376 L154 400 L108 400 Z" fill="{MINT}" stroke="{MINT_D}" {SW}/>')
    return "".join(p)


# his shoes as they stand, on an item tile
BOY_SHOES_BOX = (88, 512, 124, 76)


def boy_arms(start=None):
    return arms_art(BOY_ARM_LINES, BOY_SKIN, BOY_SKIN_D, 22, start, "boy-arms", 320)


def boy_hands():
    return hands(BOY_ARM_LINES, BOY_SKIN, BOY_SKIN_D, 17)


def boy_hands_and_feet():
    s, d = BOY_SKIN, BOY_SKIN_D
    feet = "".join(foot(*foot_at(f, BOY_LEGS), f["side"], s, d, 18, f["turn"]) for f in BOY_FEET)
    return boy_hands() + feet


def boy_head():
    s, d = BOY_SKIN, BOY_SKIN_D
    p = []
    # ears, face, eyes like hers, nose, smile, cheeks
    p.append(f'<ellipse cx="102" cy="112" rx="12" ry="16" fill="{s}" stroke="{d}" stroke-width="4"/><ellipse cx="218" cy="112" rx="12" ry="16" fill="{s}" stroke="{d}" stroke-width="4"/>')
    p.append(shaded("M160 42 C230 42 218 168 160 168 C102 168 90 42 160 42 Z", s, d))
    for x in (138, 182):
        p.append(f'<ellipse cx="{x}" cy="108" rx="12" ry="14" fill="#FFFFFF" stroke="{PLUM}" stroke-width="3"/>'
                 f'<circle cx="{x+1}" cy="110" r="9" fill="#6B8FB0"/><circle cx="{x+1}" cy="110" r="5" fill="#3D2630"/>'
                 f'<circle cx="{x-3}" cy="105" r="3.2" fill="#FFFFFF"/>')
    p.append(f'<path d="M157 124 Q160 130 164 125" fill="none" stroke="{d}" stroke-width="3" stroke-linecap="round"/>')
    p.append(f'<path d="M146 140 Q160 152 174 140" fill="none" stroke="#C9577F" stroke-width="4" stroke-linecap="round"/>')
    p.append(f'<ellipse cx="124" cy="132" rx="10" ry="6" fill="{PINK}" opacity="0.5"/><ellipse cx="196" cy="132" rx="10" ry="6" fill="{PINK}" opacity="0.5"/>')
    return "".join(p)


def boy_wink():
    """His happy wink: his left eye (right on screen) closed in an arc over his skin, and a wide smile."""
    s, d = BOY_SKIN, BOY_SKIN_D
    return (f'<ellipse cx="182" cy="108" rx="16" ry="18" fill="{s}"/>'
            f'<path d="M169 111 Q182 97 195 111" fill="none" stroke="{PLUM}" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M142 137 Q160 156 178 137" fill="{s}" stroke="{s}" stroke-width="6"/>'
            f'<path d="M143 137 Q160 160 177 137 Z" fill="#C9577F" stroke="#C9577F" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M150 146 Q160 154 170 146" fill="none" stroke="#F7A1C4" stroke-width="4" stroke-linecap="round"/>')


def boy_items():
    coats, shirts, pents, hairs, brows, ties, bows, shoes = [], [], [], [], [], [], [], []
    # coats open over the vest (a coat and a shirt are never worn together)
    coat_kinds = [(NAVY, NAVY_D, WHITE, "M"), (RED, RED_D, CREAM, "M"), (MINT, MINT_D, WHITE, "H"),
                  (GREY, GREY_D, LILAC, "M"), (BROWN, BROWN_D, CREAM, "H"), (LAV, LAV_D, WHITE, "M")]
    def coat(c, d, kind, arms, hands_art):
        # open down the front: the vest, or the tie and the bow, show between the lapels
        a = shaded("M106 196 Q120 186 144 186 L160 280 L150 350 L106 350 Q96 280 106 196 Z", c, d)
        a += shaded("M214 196 Q200 186 176 186 L160 280 L170 350 L214 350 Q224 280 214 196 Z", c, d)
        # sleeves along his arms to the wrists, and his hands out of them (over the jacket's front)
        a += "".join(soft_arm(arm, c, d, 32, 6, 5) for arm in arms) + hands_art
        a += f'<path d="M144 188 L134 230 L152 246 Z M176 188 L186 230 L168 246 Z" fill="{d}" opacity="0.6"/>'
        if kind == "H":
            a += f'<path d="M112 200 Q160 150 208 200" fill="none" stroke="{d}" stroke-width="14" stroke-linecap="round"/>'
        a += "".join(f'<circle cx="152" cy="{y}" r="5" fill="{GOLD}" stroke="{GOLD_D}" stroke-width="2"/>' for y in (290, 320))
        a += f'<path d="M116 290 L136 290" stroke="{d}" stroke-width="4" stroke-linecap="round"/>'
        return a

    for i, (c, d, _inner, kind) in enumerate(coat_kinds):
        coats.append((f"coat-{i+1}", coat(c, d, kind, BOY_ARM_LINES, boy_hands()), (70, 170, 180, 200)))
    # each jacket again with his arm raised, for his thumbs-up (Reward_Moment's pose_own)
    coats_up = [(f"coat-{i+1}_wave", coat(c, d, kind, (BOY_WAVE, BOY_ARM_LINES[1]), boy_waving_hands()))
                for i, (c, d, _inner, kind) in enumerate(coat_kinds)]
    shirt_kinds = [(SKY, SKY_D, None), (PINK, PINK_D, "stripes"), (LEMON, LEMON_D, "dots"),
                   (MINT, MINT_D, None), (PEACH, PEACH_D, "stars"), (WHITE, GREY_D, "stripes")]
    for i, (c, d, pat) in enumerate(shirt_kinds):
        pid = f"bs{i}"
        body = "M108 196 Q160 180 212 196 L210 346 L110 346 Z"
        a = pattern_defs(pid, pat, d) if pat else ""
        a += "".join(upper_arm(arm, f'<path d="M-15 -6 Q0 -14 16 -6 L19 44 Q0 50 -19 44 Z" fill="{c}" stroke="{d}" {SW}/>')
                     for arm in BOY_ARM_LINES)
        a += shaded(body, c, d)
        if pat:
            a += f'<path d="{body}" fill="url(#{pid})" opacity="0.45"/>'
        a += f'<path d="M144 190 L160 214 L176 190" fill="{WHITE}" stroke="{d}" {SW}/>'
        a += "".join(f'<circle cx="160" cy="{y}" r="4" fill="{WHITE}" stroke="{d}" stroke-width="2"/>' for y in (240, 280, 320))
        shirts.append((f"shirt-{i+1}", a, (80, 170, 160, 190)))
    pent_kinds = [(DENIM, DENIM_D, 690), (BROWN, BROWN_D, 690), (BLACK, BLACK_D, 690), (MINT, MINT_D, 500),
                  (GREY, GREY_D, 690), (RED, RED_D, 500)]
    for i, (c, d, hem) in enumerate(pent_kinds):
        # a leg of cloth over each of his legs, as he stands, and the seat over both
        wide = [w + 14 for w in BOY_LEG_WIDTHS]
        a = "".join(shaded(limb_outline(line, wide, hem), c, d) for line in BOY_LEG_LINES)
        a += shaded("M110 332 L210 332 L210 372 Q160 396 110 372 Z", c, d)
        a += f'<path d="M114 372 Q160 394 206 372 L206 362 L114 362 Z" fill="{c}"/>'
        a += f'<path d="M110 344 L210 344" stroke="{d}" stroke-width="6"/>'
        a += f'<path d="M126 384 L126 {hem - 30}" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.3"/>'
        pents.append((f"pent-{i+1}", a, (90, 320, 140, 390)))
    hair_kinds = [("#8C5A3C", "#643E27", "spiky"), ("#F2C45A", "#D29A2E", "side"), ("#5B4A63", "#3E3046", "curly"),
                  ("#D9825B", "#B05E3C", "quiff"), ("#A0D8F1", "#6FB7DB", "spiky"), ("#B79BE6", "#8E6FC8", "side")]
    for i, (c, d, kind) in enumerate(hair_kinds):
        if kind == "spiky":
            path = "M96 112 Q90 40 120 34 L128 14 L146 30 L160 8 L174 30 L192 14 L200 34 Q230 40 224 112 Q214 72 160 70 Q106 72 96 112 Z"
        elif kind == "side":
            path = "M96 110 Q86 30 160 26 Q236 30 224 110 Q216 70 196 66 Q150 96 110 72 Q100 84 96 110 Z"
        elif kind == "curly":
            path = ("M94 108 Q80 80 100 64 Q96 36 126 36 Q136 14 160 24 Q184 14 194 36 Q224 36 220 64 Q240 80 226 108 "
                    "Q218 78 196 76 Q180 90 160 78 Q140 90 124 76 Q102 78 94 108 Z")
        else:
            path = "M96 110 Q90 44 140 38 Q150 6 200 14 Q186 24 196 40 Q232 50 224 110 Q214 74 160 72 Q106 74 96 110 Z"
        a = shaded(path, c, d) + '<path d="M122 50 Q150 36 178 40" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.35"/>'
        hairs.append((f"boy-hair-{i+1}", a, (80, 0, 160, 130)))
    brow_kinds = [("#643E27", 5, 0), ("#3E3046", 7, 4), ("#D29A2E", 5, -3), ("#B05E3C", 6, 2)]
    for i, (c, w, tilt) in enumerate(brow_kinds):
        a = (f'<path d="M126 {90+tilt} Q138 {82} 150 {88-tilt}" fill="none" stroke="{c}" stroke-width="{w}" stroke-linecap="round"/>'
             f'<path d="M170 {88-tilt} Q182 {82} 194 {90+tilt}" fill="none" stroke="{c}" stroke-width="{w}" stroke-linecap="round"/>')
        brows.append((f"brows-{i+1}", a, (116, 70, 88, 30)))
    tie_kinds = [(RED, RED_D, None), (NAVY, NAVY_D, "stripes"), (MINT, MINT_D, "dots"), (GOLD, GOLD_D, None),
                 (LAV, LAV_D, "stars")]
    for i, (c, d, pat) in enumerate(tie_kinds):
        pid = f"bt{i}"
        shape = "M152 200 L168 200 L164 214 L176 300 L160 318 L144 300 L156 214 Z"
        a = pattern_defs(pid, pat, WHITE) if pat else ""
        a += shaded(shape, c, d)
        if pat:
            a += f'<path d="{shape}" fill="url(#{pid})" opacity="0.5"/>'
        ties.append((f"tie-{i+1}", a, (130, 190, 60, 140)))
    bow_kinds = [(RED, RED_D), (NAVY, NAVY_D), (PINK, PINK_D), (BLACK, BLACK_D), (TEAL, TEAL_D)]
    for i, (c, d) in enumerate(bow_kinds):
        a = shaded("M160 204 L128 188 L128 222 Z M160 204 L192 188 L192 222 Z", c, d)
        a += f'<circle cx="160" cy="204" r="8" fill="{c}" stroke="{d}" stroke-width="4"/>'
        bows.append((f"bow-{i+1}", a, (118, 176, 84, 56)))
    shoe_kinds = [("sneakers", SKY, SKY_D), ("loafers", BROWN, BROWN_D), ("boots", BLACK, BLACK_D),
                  ("sandals", PEACH, PEACH_D), ("trainers", RED, RED_D), ("oxfords", GREY, GREY_D)]
    shoe_items = []
    for i, (n, c, d) in enumerate(shoe_kinds):
        a = ""
        for foot_on in BOY_FEET:
            if n == "boots":
                inner = f'<path d="M-15 650 L13 650 L14 690 Q30 696 30 712 L-20 712 Q-18 690 -15 680 Z" fill="{c}" stroke="{d}" {SW}/>'
            elif n == "sandals":
                inner = (f'<path d="M-20 710 L28 710" stroke="{d}" stroke-width="8" stroke-linecap="round"/>'
                         f'<path d="M-12 692 Q6 686 18 704" fill="none" stroke="{c}" stroke-width="7" stroke-linecap="round"/>')
            else:
                inner = f'<path d="M-16 686 L12 686 Q28 694 30 712 L-22 712 Q-24 696 -16 686 Z" fill="{c}" stroke="{d}" {SW}/>'
                if n in ("sneakers", "trainers"):
                    inner += f'<path d="M-24 711 L32 711" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/><path d="M-6 694 L12 692" stroke="{WHITE}" stroke-width="3"/>'
                else:
                    inner += f'<path d="M-2 692 L14 696" stroke="{d}" stroke-width="3" stroke-linecap="round"/>'
            # drawn for the right foot around its middle at (0, 704); put on each foot as it stands
            x, y = foot_at(foot_on, BOY_LEGS)
            a += (f'<g transform="translate({x} {y}) rotate({foot_on["turn"] * foot_on["side"]}) scale({foot_on["side"]} 1) '
                  f'translate(0 -704)">{inner}</g>')
        # the wearable sprite's name carries its 1-based place in the scene's list; the icon is the plain name
        shoe_items.append((n, f"{n}-{i+1}", a))
    return coats, shirts, pents, hairs, brows, ties, bows, shoe_items, coats_up


# ---------------------------------------------------------------------------------------------
# Photo backdrops, 1280 x 720.

def backdrops():
    def sky(top, bottom, gid):
        return (f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
                f'<stop offset="1" stop-color="{bottom}"/></linearGradient></defs><rect width="1280" height="720" fill="url(#{gid})"/>')

    def cloud(x, y, s=1.0):
        return detail(f'<g transform="translate({x} {y}) scale({s})" fill="#FFFFFF" opacity="0.9"><circle cx="0" cy="0" r="40"/>'
                      f'<circle cx="46" cy="-16" r="52"/><circle cx="98" cy="0" r="38"/><rect x="0" y="-2" width="98" height="40" rx="20"/></g>')

    def star(x, y, r, c="#FFF3B0"):
        return detail(f'<path d="M{x} {y-r} L{x+r*0.3:.0f} {y-r*0.3:.0f} L{x+r} {y} L{x+r*0.3:.0f} {y+r*0.3:.0f} L{x} {y+r} '
                f'L{x-r*0.3:.0f} {y+r*0.3:.0f} L{x-r} {y} L{x-r*0.3:.0f} {y-r*0.3:.0f} Z" fill="{c}"/>')

    bgs = []
    # 1 flower garden
    g = sky("#BFE7FF", "#E9F7FF", "g1") + cloud(160, 120) + cloud(900, 90, 1.2)
    g += detail('<circle cx="1120" cy="130" r="70" fill="#FFE8A3"/><circle cx="1120" cy="130" r="56" fill="#FFF3C4"/>')
    g += '<path d="M0 470 Q320 400 640 460 Q960 520 1280 440 L1280 720 L0 720 Z" fill="#8FD9A8"/>'
    g += '<path d="M0 540 Q400 490 800 540 Q1040 570 1280 520 L1280 720 L0 720 Z" fill="#A8E6CF"/>'
    for i in range(22):
        x = 30 + i * 58
        y = 580 + (i * 37) % 90
        col = [PINK, LAV, LEMON, PEACH, SKY][i % 5]
        g += detail(f'<path d="M{x} {y} L{x} {y+40}" stroke="{MINT_D}" stroke-width="5"/>')
        g += detail("".join(f'<circle cx="{x+dx}" cy="{y+dy}" r="11" fill="{col}"/>' for dx, dy in ((0, -12), (12, 0), (0, 12), (-12, 0))))
        g += detail(f'<circle cx="{x}" cy="{y}" r="8" fill="#FFFFFF"/>')
    g += detail('<path d="M80 470 Q70 300 130 250 Q200 300 180 470 Z" fill="#6FCBA5"/><rect x="118" y="440" width="24" height="60" fill="#C89A7A"/>')
    bgs.append(("bg-garden", g))
    # 2 beach at sunset
    g = sky("#FFB8A8", "#FFE3B8", "g2")
    g += detail('<circle cx="300" cy="330" r="110" fill="#FFE8A3" opacity="0.6"/><circle cx="300" cy="330" r="84" fill="#FFD66B"/>')
    g += '<rect y="380" width="1280" height="140" fill="#7FC8E8"/>'
    g += "".join(f'<path d="M{x} {400+k*30} q30 -12 60 0" fill="none" stroke="#FFFFFF" stroke-width="5" opacity="0.6" stroke-linecap="round"/>'
                 for k in range(4) for x in range(40 + k * 50, 1280, 260))
    g += '<path d="M0 500 Q640 460 1280 510 L1280 720 L0 720 Z" fill="#FFE8A3"/>'
    g += detail('<path d="M1060 560 Q1080 380 1120 300" fill="none" stroke="#C89A7A" stroke-width="18" stroke-linecap="round"/>')
    g += detail("".join(f'<path d="M1120 300 q{dx} {dy} {dx*2} {dy*0.3:.0f}" fill="none" stroke="#6FCBA5" stroke-width="16" stroke-linecap="round"/>'
                        for dx, dy in ((60, 20), (-60, 20), (40, -30), (-40, -30), (70, -5))))
    g += detail('<circle cx="220" cy="600" r="26" fill="#F7A1C4"/><path d="M150 640 q40 -30 80 0 q-40 20 -80 0 Z" fill="#FFC8A2"/>')
    g += cloud(200, 120, 0.8) + cloud(880, 160, 0.7)
    bgs.append(("bg-beach", g))
    # 3 city at night
    g = sky("#3E3A6E", "#7C6FB0", "g3")
    g += "".join(star(x, y, 8) for x, y in ((100, 80), (300, 140), (520, 60), (760, 120), (1000, 70), (1200, 150), (640, 200)))
    g += detail('<circle cx="1080" cy="130" r="54" fill="#FFF3C4"/><circle cx="1100" cy="116" r="48" fill="#5A548E"/>')
    for i, (x, w, h) in enumerate(((0, 150, 330), (150, 120, 420), (270, 170, 300), (440, 130, 460), (570, 160, 350),
                                    (730, 140, 410), (870, 180, 320), (1050, 120, 440), (1170, 110, 360))):
        col = ["#5E5891", "#6B64A3", "#544F85"][i % 3]
        g += f'<rect x="{x}" y="{720-h}" width="{w}" height="{h}" rx="10" fill="{col}"/>'
        for wy in range(720 - h + 30, 660, 54):
            for wx in range(x + 20, x + w - 30, 40):
                g += f'<rect x="{wx}" y="{wy}" width="20" height="26" rx="4" fill="#FFE8A3" opacity="{0.9 if (wx+wy)%3 else 0.35}"/>'
    g += '<rect y="640" width="1280" height="80" fill="#4A4578"/>'
    bgs.append(("bg-city", g))
    # 4 stage with curtains and spotlights
    g = '<rect width="1280" height="720" fill="#7A4E7E"/>'
    g += '<path d="M420 0 L200 720 L540 720 Z M860 0 L740 720 L1080 720 Z" fill="#FFF3C4" opacity="0.25"/>'
    g += '<rect y="560" width="1280" height="160" fill="#C89A7A"/><rect y="560" width="1280" height="16" fill="#9C6E50"/>'
    for side in (0, 1):
        for k in range(5):
            x = (k * 44) if side == 0 else (1280 - 44 - k * 44)
            g += f'<path d="M{x} 0 L{x+44} 0 Q{x+40 if side==0 else x+4} 360 {x+44 if side==0 else x} 720 L{x} 720 Z" fill="{"#E0709B" if k%2 else "#F7A1C4"}"/>'
    g += '<path d="M0 0 L1280 0 L1280 80 Q1120 130 960 80 Q800 130 640 80 Q480 130 320 80 Q160 130 0 80 Z" fill="#E0709B"/>'
    g += detail("".join(f'<circle cx="{x}" cy="40" r="10" fill="#FFD66B"/>' for x in range(80, 1280, 120)))
    g += "".join(star(x, y, 14, "#FFE8A3") for x, y in ((320, 300), (960, 260), (640, 180)))
    bgs.append(("bg-stage", g))
    # 5 starry night with the moon
    g = sky("#2F3A74", "#8E7FCF", "g5")
    g += "".join(star(x, y, r) for x, y, r in ((80, 60, 10), (240, 180, 7), (400, 90, 12), (560, 220, 6), (720, 70, 9),
                                                 (880, 200, 11), (1040, 100, 7), (1200, 240, 9), (150, 300, 6), (980, 320, 6)))
    g += detail('<circle cx="1000" cy="170" r="90" fill="#FFF3C4"/><circle cx="970" cy="150" r="14" fill="#FFE8A3"/><circle cx="1030" cy="200" r="20" fill="#FFE8A3"/>')
    g += '<path d="M0 560 Q220 470 460 540 Q700 600 940 520 Q1120 470 1280 540 L1280 720 L0 720 Z" fill="#4B5E9E"/>'
    g += '<path d="M0 620 Q320 570 640 630 Q960 680 1280 610 L1280 720 L0 720 Z" fill="#5C72B5"/>'
    g += detail('<path d="M160 260 q60 -40 120 0" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.7"/>')
    bgs.append(("bg-night", g))
    # 6 candy land with a rainbow
    g = sky("#FFD9EC", "#FFF6EC", "g6")
    for k, col in enumerate((RED, PEACH, LEMON, MINT, SKY, LAV)):
        r = 520 - k * 36
        g += detail(f'<path d="M{640-r} 620 A{r} {r} 0 0 1 {640+r} 620" fill="none" stroke="{col}" stroke-width="36"/>')
    g += cloud(60, 600, 1.3) + cloud(1080, 600, 1.3)
    g += '<path d="M0 640 Q640 600 1280 640 L1280 720 L0 720 Z" fill="#F7A1C4"/>'
    for x in (200, 1080):
        g += detail(f'<rect x="{x-8}" y="440" width="16" height="220" fill="#FFFFFF"/>')
        g += detail(f'<circle cx="{x}" cy="420" r="70" fill="#F7A1C4"/><circle cx="{x}" cy="420" r="50" fill="#FFFFFF"/><circle cx="{x}" cy="420" r="30" fill="#C9B6F2"/>')
    g += detail("".join(f'<circle cx="{x}" cy="{y}" r="12" fill="{c}"/>' for x, y, c in ((380, 120, PINK), (900, 80, LAV), (600, 60, MINT), (1150, 180, LEMON))))
    bgs.append(("bg-candy", g))
    return bgs


def detail(markup):
    """Art left out of what a background shows mirrored into a window's bars (data-beyond, docs/art.md)."""
    return f'<g class="detail">{markup}</g>'


def room():
    """The dress-up boutique behind the figures: striped wallpaper, a rug and a floor."""
    g = '<rect width="1280" height="720" fill="#FDE7F0"/>'
    g += "".join(f'<rect x="{x}" width="40" height="560" fill="#FAD3E3"/>' for x in range(0, 1280, 80))
    g += '<rect y="520" width="1280" height="200" fill="#F3D9C4"/><rect y="520" width="1280" height="14" fill="#E6BFA4"/>'
    g += detail('<ellipse cx="640" cy="596" rx="420" ry="50" fill="#C9B6F2" opacity="0.7"/><ellipse cx="640" cy="596" rx="360" ry="38" fill="#E3D4FA"/>')
    g += "".join(f'<path d="M{x} 80 q20 -20 40 0 q-20 20 -40 0 Z" fill="#FFFFFF" opacity="0.6"/>' for x in range(60, 1280, 200))
    return g


GIRL_PIVOT = [0.5, 0.3333]  # local origin at (180, 480) of the body canvas
BOY_PIVOT = [0.5, 0.41]     # local origin at (160, 425) of the boy's canvas
# The figures are drawn narrow and widened as a whole, every layer alike, so they stay in line.
# Her body below the neck is drawn a little smaller than its canvas, so her head is about a third of
# her height.
GIRL_WIDEN = "matrix(1.12 0 0 1 -21.6 0) translate(180 178) scale(0.95 0.9) translate(-180 -178)"
BOY_WIDEN = "matrix(1.1 0 0 1 -16 0)"
# His body below the neck a little smaller than its canvas (his head about a third of his height),
# and his head tipped a little towards his raised shoulder.
BOY_BODY = BOY_WIDEN + " translate(160 176) scale(0.95 0.88) translate(-160 -176)"
BOY_HEAD = BOY_WIDEN + " rotate(-4 160 168)"
# Legs a child's length: the head is large beside the body, and the feet stand clear above the
# banner in every framing.
GIRL_LEGS = Legs("girl-legs", 330, 0.62)
BOY_LEGS = Legs("boy-legs", 350, 0.6)


def main():
    # the girl's figure: body canvas and head canvas
    body_canvas = (360, 720)
    write("studio/dressup-girl/girl_figure.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.3333" data-scale="1.25" width="360" height="720" viewBox="0 0 360 720">\n<g transform="{GIRL_WIDEN}">{GIRL_LEGS.shorten(girl_body())}{girl_arms()}{girl_hands_and_feet()}</g>\n</svg>\n')
    dresses = []
    for n, sk, top, top_d, s, s_d, kw in sorted(LONG + SHORT):
        box = (40, 170, 280, 550) if (n, sk) in [(x[0], x[1]) for x in LONG] else (50, 170, 260, 320)
        dresses.append((f"dress-{n}", dress_art(n, sk, top, top_d, s, s_d, **kw), box))
    # Every layer of her body at the body's own raster scale: the level map's previews and the match
    # card show them on the UI canvas, which draws a sprite one pixel a canvas unit, so a layer at
    # another scale would come out bigger or smaller than the body (shoes up on the shins).
    wear_and_icon("studio/dressup-girl", "dress", body_canvas, (40, 170, 280, 550), dresses, GIRL_PIVOT, 1.25, GIRL_WIDEN,
                  GIRL_LEGS.shorten)
    wear_and_icon("studio/dressup-girl", "shoes", body_canvas, GIRL_SHOES_BOX, girl_shoes(), GIRL_PIVOT, 1.25, GIRL_WIDEN)
    # the forearms and hands again, over every dress: skirts flare behind them, never over them
    write("studio/dressup-girl/girl_arms.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.3333" data-scale="1.25" width="360" height="720" viewBox="0 0 360 720">\n<g transform="{GIRL_WIDEN}">{girl_arms(start=232)}{girl_hands()}</g>\n</svg>\n')
    # her wave at the end of the screen, both layers swapped in for a moment
    for name, art in (("girl_figure_wave", girl_waving_figure()), ("girl_arms_wave", girl_waving_arms())):
        write(f"studio/dressup-girl/{name}.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.3333" data-scale="1.25" width="360" height="720" viewBox="0 0 360 720">\n<g transform="{GIRL_WIDEN}">{art}</g>\n</svg>\n')
    # on the face's canvas at the face's own raster scale, for the same reason
    wear_and_icon("studio/dressup-girl", "hair", (440, 700), (20, 20, 400, 620), girl_hair(), [0.5, 0.5], 1)
    wear_and_icon("studio/dressup-girl", "glasses", (440, 700), None, glasses("glasses", (160, 280), 52, 262), [0.5, 0.5], 1)
    write("studio/dressup-girl/room.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-beyond="plain" width="1280" height="720" viewBox="0 0 1280 720">\n{room()}\n</svg>\n')

    coats, shirts, pents, hairs, brows, ties, bows, shoes, coats_up = boy_items()
    boy_canvas = (320, 720)
    write("studio/dressup-boy/boy_figure.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.41" data-scale="2" width="320" height="720" viewBox="0 0 320 720">\n<g transform="{BOY_BODY}">{BOY_LEGS.shorten(boy_body())}{boy_arms()}{boy_hands_and_feet()}</g><g transform="{BOY_HEAD}">{boy_head()}</g>\n</svg>\n')
    # his thumbs-up at the end of the screen, both layers swapped in for a moment (a jacket too)
    write("studio/dressup-boy/boy_figure_wave.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.41" data-scale="2" width="320" height="720" viewBox="0 0 320 720">\n<g transform="{BOY_BODY}">{boy_waving_figure()}</g><g transform="{BOY_HEAD}">{boy_head()}</g>\n</svg>\n')
    write("studio/dressup-boy/boy_arms_wave.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.41" data-scale="1.25" width="320" height="720" viewBox="0 0 320 720">\n<g transform="{BOY_BODY}">{boy_waving_arms()}</g>\n</svg>\n')
    write("studio/dressup-boy/boy_wink.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.41" data-scale="2" width="320" height="720" viewBox="0 0 320 720">\n<g transform="{BOY_HEAD}">{boy_wink()}</g>\n</svg>\n')
    # his forearms and hands again, over the shirt, the tie and the bow (a jacket has its own sleeves)
    write("studio/dressup-boy/boy_arms.svg", f'<svg xmlns="http://www.w3.org/2000/svg" data-pivot="0.5 0.41" data-scale="1.25" width="320" height="720" viewBox="0 0 320 720">\n<g transform="{BOY_BODY}">{boy_arms(start=248)}{boy_hands()}</g>\n</svg>\n')
    for fam, items in (("coat", coats), ("shirt", shirts), ("pent", pents), ("hair", hairs), ("brows", brows),
                       ("tie", ties), ("bow", bows)):
        head = fam in ("hair", "brows")
        wear_and_icon("studio/dressup-boy", fam, boy_canvas, None, items, BOY_PIVOT,
                      2 if head else 1.25, BOY_HEAD if head else BOY_BODY, None if head else BOY_LEGS.shorten,
                      coats_up if fam == "coat" else ())
    wear_and_icon("studio/dressup-boy", "glasses", boy_canvas, None, glasses("boy-glasses", (138, 182), 19, 108), BOY_PIVOT, 2, BOY_HEAD)
    # boy's shoes: the wearable carries the list position, the icon the plain name
    w, h = boy_canvas
    write("studio/dressup-boy/shoes.svg.in", f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n<g transform="{BOY_BODY}">{{{{&art}}}}</g>\n</svg>\n')
    write("studio/dressup-boy/shoes_icon.svg.in", ICON_TEMPLATE)
    frame = icon_frame(*BOY_SHOES_BOX)
    table("studio/dressup-boy/shoes.variants.json", "shoes.svg.in", [{"name": full, "vars": {"art": a}} for _, full, a in shoes],
          {"scale": 1, "pivot": BOY_PIVOT})
    table("studio/dressup-boy/shoes_icon.variants.json", "shoes_icon.svg.in",
          [{"name": icon, "vars": {"art": a, "frame": frame}} for icon, _, a in shoes], {"scale": 1, "pivot": [0.5, 0.5]})

    write("photo/backdrop.svg.in", '<svg xmlns="http://www.w3.org/2000/svg" data-beyond="plain" width="1280" height="720" viewBox="0 0 1280 720">\n{{&art}}\n</svg>\n')
    table("photo/backdrop.variants.json", "backdrop.svg.in", [{"name": n, "vars": {"art": a}} for n, a in backdrops()])




# ---------------------------------------------------------------------------------------------
# Studio and photo controls.

def ui():
    out = {}
    # the tall panel the match dress-up stage uses
    out["panel"] = (440, 660, f'<rect x="8" y="14" width="424" height="640" rx="40" fill="{LAV_D}" opacity="0.5"/>'
                    f'<rect x="8" y="6" width="424" height="640" rx="40" fill="{CREAM}" stroke="{LAV}" stroke-width="6"/>'
                    f'<rect x="30" y="22" width="380" height="26" rx="13" fill="#FFFFFF" opacity="0.6"/>')
    # item panels sized to their columns and rows of 104-unit cells (tools/studio_scenes.py)
    for cols, rows in ((4, 6), (4, 4), (3, 3), (3, 2)):
        w, h = cols * 104 + 36, rows * 104 + 36
        out[f"panel-{cols}x{rows}"] = (w + 16, h + 22,
                                       f'<rect x="8" y="16" width="{w}" height="{h}" rx="36" fill="{LAV_D}" opacity="0.5"/>'
                                       f'<rect x="8" y="8" width="{w}" height="{h}" rx="36" fill="{CREAM}" stroke="{LAV}" stroke-width="6"/>'
                                       f'<rect x="26" y="14" width="{w - 36}" height="10" rx="5" fill="#FFFFFF" opacity="0.7"/>')
    def round_button(fill, edge, inner):
        return (116, 122, f'<circle cx="58" cy="64" r="52" fill="{edge}"/>'
                f'<circle cx="58" cy="58" r="52" fill="{fill}" stroke="{edge}" stroke-width="5"/>'
                f'<ellipse cx="42" cy="28" rx="20" ry="8" fill="#FFFFFF" opacity="0.45"/>{inner}')

    out["btn_home"] = round_button(SKY, SKY_D, '<path d="M30 60 L58 34 L86 60 L78 60 L78 84 L38 84 L38 60 Z" fill="#FFFFFF"/>'
                                   f'<rect x="52" y="66" width="12" height="18" fill="{SKY_D}"/>')
    out["btn_rate"] = round_button(GOLD, GOLD_D, '<path d="M58 28 L66 50 L90 50 L71 64 L78 88 L58 74 L38 88 L45 64 L26 50 L50 50 Z" fill="#FFFFFF"/>')
    out["btn_more"] = round_button(MINT, MINT_D, "".join(f'<rect x="{x}" y="{y}" width="18" height="18" rx="5" fill="#FFFFFF"/>'
                                                       for x in (36, 62) for y in (36, 62)))
    out["btn_bg"] = round_button(PINK, PINK_D, '<rect x="30" y="36" width="56" height="44" rx="8" fill="#FFFFFF"/>'
                                 f'<path d="M34 76 L50 56 L62 68 L70 60 L82 76 Z" fill="{MINT}"/><circle cx="72" cy="48" r="6" fill="{GOLD}"/>')
    out["btn_swap"] = round_button(LAV, LAV_D, '<path d="M32 50 L76 50 L66 40 M84 68 L40 68 L50 78" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    out["btn_camera"] = (150, 158, f'<circle cx="75" cy="83" r="68" fill="{CORAL_D}"/>'
                         f'<circle cx="75" cy="75" r="68" fill="{CORAL}" stroke="{CORAL_D}" stroke-width="5"/>'
                         f'<ellipse cx="54" cy="34" rx="24" ry="9" fill="#FFFFFF" opacity="0.45"/>'
                         f'<rect x="34" y="52" width="82" height="56" rx="12" fill="#FFFFFF"/>'
                         f'<rect x="60" y="42" width="30" height="14" rx="5" fill="#FFFFFF"/>'
                         f'<circle cx="75" cy="80" r="18" fill="{CORAL_D}"/><circle cx="75" cy="80" r="11" fill="{SKY}"/>'
                         f'<circle cx="102" cy="62" r="4" fill="{GOLD}"/>')
    out["flash"] = (64, 36, '<rect width="64" height="36" fill="#FFFFFF"/>')
    out["notice"] = (560, 100, f'<rect x="6" y="12" width="548" height="80" rx="40" fill="{PINK_D}" opacity="0.5"/>'
                     f'<rect x="6" y="6" width="548" height="80" rx="40" fill="#FFFFFF" stroke="{PINK}" stroke-width="5"/>')
    for name, (w, h, art) in out.items():
        write(f"studio/dressup-ui/{name}.svg",
              f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{art}\n</svg>\n')


def category_icons(families):
    """The category buttons' pictures: a round button around one item of the family."""
    write("studio/dressup-ui/category.svg.in",
          '<svg xmlns="http://www.w3.org/2000/svg" width="116" height="122" viewBox="0 0 116 122">\n'
          '<circle cx="58" cy="64" r="52" fill="{{edge}}"/>\n'
          '<circle cx="58" cy="58" r="52" fill="{{fill}}" stroke="{{edge}}" stroke-width="5"/>\n'
          '<circle cx="58" cy="58" r="40" fill="#FFFFFF" opacity="0.75"/>\n'
          '<g transform="translate(-2 -2)"><g transform="{{frame}}">\n{{&art}}\n</g></g>\n</svg>\n')
    variants = []
    for name, fill, edge, (art, box) in families:
        bx, by, bw, bh = box
        s = min(70.0 / bw, 70.0 / bh)
        frame = f"translate(60 60) scale({s:.4f}) translate({-(bx + bw / 2):.1f} {-(by + bh / 2):.1f})"
        variants.append({"name": name, "vars": {"art": art, "frame": frame, "fill": fill, "edge": edge}})
    table("studio/dressup-ui/category.variants.json", "category.svg.in", variants, {"pivot": [0.5, 0.5]})


def studio_controls():
    ui()
    hair = girl_hair()
    dresses = {n: dress_art(n, sk, top, top_d, s, s_d, **kw) for n, sk, top, top_d, s, s_d, kw in LONG + SHORT}
    shoes = girl_shoes()
    gl = glasses("glasses", (160, 280), 52, 262)
    coats, shirts, pents, hairs, brows, ties, bows, boy_shoes, _ = boy_items()
    bgl = glasses("boy-glasses", (138, 182), 19, 108)
    category_icons([
        ("cat_hair", PINK, PINK_D, (hair[1][1], hair[1][2])),
        ("cat_long_dress", LAV, LAV_D, (dresses[4], (40, 170, 280, 550))),
        ("cat_short_dress", MINT, MINT_D, (dresses[1], (50, 170, 260, 320))),
        ("cat_shoes", SKY, SKY_D, (shoes[1][1], shoes[1][2])),
        ("cat_glasses", LEMON, LEMON_D, (gl[1][1], gl[1][2])),
        ("cat_coat", SKY, SKY_D, (coats[0][1], coats[0][2])),
        ("cat_shirt", PINK, PINK_D, (shirts[1][1], shirts[1][2])),
        ("cat_pent", MINT, MINT_D, (pents[0][1], pents[0][2])),
        ("cat_boy_glasses", LEMON, LEMON_D, (bgl[0][1], bgl[0][2])),
        ("cat_boy_hair", PEACH, PEACH_D, (hairs[0][1], hairs[0][2])),
        ("cat_tie", LAV, LAV_D, (ties[0][1], ties[0][2])),
        ("cat_bow", PINK, PINK_D, (bows[2][1], bows[2][2])),
        ("cat_brows", GOLD, GOLD_D, (brows[1][1], brows[1][2])),
        ("cat_boy_shoes", SKY, SKY_D, (boy_shoes[0][2], BOY_SHOES_BOX)),
    ])


if __name__ == "__main__":
    main()
    studio_controls()
