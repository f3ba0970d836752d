#!/usr/bin/env python3
"""Which atlas pages each scene names, and what they cost decoded (w x h x 4 bytes).

    tools/scene_pages.py [-v] [ASSETS [SCENE.json...]]   (default build/release/assets, scenes/*.json)

"shown": the pages of the scene's Sprite components; "named": the pages of every sprite id the
scene file names anywhere (item lists, particle art too), which is what a scene load hands the
backend. -v lists each shown page with its sprites.
"""
import glob
import json
import os
import struct
import sys


def page_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    return struct.unpack('>II', head[16:24])


def walk(node, by_id, shown, named):
    if isinstance(node, dict):
        if node.get('type') == 'Sprite' and node.get('sprite') in by_id:
            shown.add(node['sprite'])
        for v in node.values():
            walk(v, by_id, shown, named)
    elif isinstance(node, list):
        for v in node:
            walk(v, by_id, shown, named)
    elif isinstance(node, str) and node in by_id:
        named.add(node)


def main(argv):
    verbose = '-v' in argv
    args = [a for a in argv if a != '-v']
    assets = args[0] if args else 'build/release/assets'
    scenes = args[1:] or sorted(glob.glob('scenes/*.json'))
    manifest = json.load(open(os.path.join(assets, 'sprites.json')))
    pages = manifest['atlases']
    sizes = [page_size(os.path.join(assets, p)) for p in pages]
    by_id = {s['id']: s for s in manifest['sprites']}
    mib = lambda ps: sum(sizes[p][0] * sizes[p][1] * 4 for p in ps) / 2**20
    print(f"{'scene':26s} {'shown':>16s} {'named':>16s}")
    for scene in scenes:
        shown, named = set(), set()
        walk(json.load(open(scene)), by_id, shown, named)
        shown_pages = sorted({by_id[s]['atlas'] for s in shown})
        named_pages = sorted({by_id[s]['atlas'] for s in shown | named})
        print(f"{os.path.basename(scene):26s} {len(shown_pages):3d} pages {mib(shown_pages):5.1f} MiB"
              f" {len(named_pages):3d} pages {mib(named_pages):5.1f} MiB")
        if verbose:
            for p in shown_pages:
                ids = sorted(s for s in shown if by_id[s]['atlas'] == p)
                print(f"    {pages[p]} {sizes[p][0]}x{sizes[p][1]}: {', '.join(ids)}")
    print(f"all: {len(pages)} pages {mib(range(len(pages))):.1f} MiB")


if __name__ == '__main__':
    main(sys.argv[1:])
