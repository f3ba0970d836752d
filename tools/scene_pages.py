#!/usr/bin/env python3
"""Which atlas pages each scene names, and what they cost decoded (w x h x 4 bytes).

    tools/scene_pages.py [-v] [ASSETS [SCENE.json...]]   (default build/release/assets, scenes/*.json)

"ready": the pages of the enabled Sprite components on active objects, which a scene load has
decoded ahead; "shown": of all its Sprite components; "named": of every sprite id the scene file
names anywhere (item lists, particle art), each page loaded when first drawn. -v lists each shown
page with its sprites.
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


def walk(node, by_id, found, active=True):
    if isinstance(node, dict):
        if 'components' in node or 'children' in node:  # an object
            active = active and node.get('active', True) is not False
        if node.get('type') == 'Sprite' and node.get('sprite') in by_id:
            ids = [node['sprite']]
            if node.get('mirror_beyond') and node['sprite'] + '~beyond' in by_id:
                ids.append(node['sprite'] + '~beyond')  # its plain layers, in the bars
            found['shown'].update(ids)
            if active and node.get('enabled', True) is not False:
                found['ready'].update(ids)
        for v in node.values():
            walk(v, by_id, found, active)
    elif isinstance(node, list):
        for v in node:
            walk(v, by_id, found, active)
    elif isinstance(node, str) and node in by_id:
        found['named'].add(node)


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
    columns = ('ready', 'shown', 'named')
    print(f"{'scene':26s}" + ''.join(f"{c:>19s}" for c in columns))
    for scene in scenes:
        found = {c: set() for c in columns}
        walk(json.load(open(scene)), by_id, found)
        found['named'] |= found['shown']
        line = f"{os.path.basename(scene):26s}"
        for c in columns:
            ps = {by_id[s]['atlas'] for s in found[c]}
            line += f" {len(ps):3d} pages {mib(ps):5.1f} MiB"
        print(line)
        shown = found['shown']
        shown_pages = sorted({by_id[s]['atlas'] for s in shown})
        if verbose:
            for p in shown_pages:
                ids = sorted(s for s in shown if by_id[s]['atlas'] == p)
                print(f"    {pages[p]} {sizes[p][0]}x{sizes[p][1]}: {', '.join(ids)}")
    print(f"all: {len(pages)} pages {mib(range(len(pages))):.1f} MiB")


if __name__ == '__main__':
    main(sys.argv[1:])
