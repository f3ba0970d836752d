#!/usr/bin/env python3
"""Writes the variant tables of the makeup studio's cover tiles.

Each trigger piece over the lips and cheeks shows a tile of the bare face cut to its own cell, drawn
over the chosen colour: wiping a piece hides its tile, so the colour appears under the tool's tip.
The cells are the pieces' cells (the same ellipse, step and order as the scene's generators), so a
tile sits exactly where its piece is. Run it again after moving a piece group:

    tools/cover_tiles.py assets/art/studio/makeup
"""
import json
import math
import os
import sys

CANVAS_W, CANVAS_H, PPU = 440, 700, 100  # the girl's canvas, pivot at its centre
OVERLAP = 3.0    # px each side, so neighbouring tiles leave no seam
BORDER = 40.0    # px a tile reaches past the outer pieces, so the whole layer is covered
RIM = 2.0        # px of faint picture around a cell (see the templates)

# (family, name prefix, [(centre, radii, step, first number)]) as in the scenes' generators.
GROUPS = [
    ("cover_lips", "lips-cover-", [((0.0, -0.05), (0.36, 0.2), 0.07, 1)]),
    ("cover_blush", "blush-cover-", [((-1.0, 0.32), (0.36, 0.24), 0.078, 1),
                                     ((1.0, 0.32), (0.36, 0.24), 0.078, 101)]),
]


def cells(centre, radii, step):
    """The generator's cells: top row first, each row left to right."""
    (cx, cy), (rx, ry) = centre, radii
    ni, nj = math.floor(rx / step), math.floor(ry / step)
    out = []
    for j in range(nj, -nj - 1, -1):
        for i in range(-ni, ni + 1):
            x, y = i * step, j * step
            if (x / rx) ** 2 + (y / ry) ** 2 <= 1.0:
                out.append((i, j, cx + x, cy + y))
    return out


def variants(prefix, shapes):
    out = []
    for centre, radii, step, first in shapes:
        cs = cells(centre, radii, step)
        have = {(i, j) for i, j, _, _ in cs}
        half = step * PPU / 2
        for n, (i, j, x, y) in enumerate(cs):
            px, py = CANVAS_W / 2 + x * PPU, CANVAS_H / 2 - y * PPU
            left = half + (OVERLAP if (i - 1, j) in have else BORDER)
            right = half + (OVERLAP if (i + 1, j) in have else BORDER)
            top = half + (OVERLAP if (i, j + 1) in have else BORDER)
            bottom = half + (OVERLAP if (i, j - 1) in have else BORDER)
            out.append({
                "name": f"{prefix}{first + n}",
                "vars": {"x": f"{px - left:.2f}", "y": f"{py - top:.2f}",
                         "w": f"{left + right:.2f}", "h": f"{top + bottom:.2f}",
                         "rx": f"{px - left - RIM:.2f}", "ry": f"{py - top - RIM:.2f}",
                         "rw": f"{left + right + 2 * RIM:.2f}", "rh": f"{top + bottom + 2 * RIM:.2f}"},
                "pivot": [round(px / CANVAS_W, 6), round(1 - py / CANVAS_H, 6)],
            })
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/art/studio/makeup"
    for family, prefix, shapes in GROUPS:
        table = {"template": f"{family}.svg.in", "variants": variants(prefix, shapes)}
        with open(os.path.join(folder, f"{family}.variants.json"), "w") as f:
            json.dump(table, f, indent=1)
            f.write("\n")
        print(f"{family}: {len(table['variants'])} tiles")


if __name__ == "__main__":
    main()
