#!/usr/bin/env python3
"""Writes every generated source file, in order: the wardrobes' variant tables and figure art
(tools/wardrobe.py), then the dress-up and photo scenes built from the same item lists
(tools/studio_scenes.py). The match stages are not generated: they are written as the studios'
scenes plus what differs, and composed when they load (docs/scene-format.md).

  tools/generate.py           write them into the repository
  tools/generate.py --check   write them into a scratch folder and fail when a committed file
                              differs from what the generators write today (a test runs this)
"""
import filecmp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, HERE)

import studio_scenes  # noqa: E402
import wardrobe  # noqa: E402


def generate(root):
    wardrobe.ROOT = os.path.join(root, "assets", "art")
    wardrobe.main()
    wardrobe.studio_controls()
    studio_scenes.SCENES = os.path.join(root, "scenes")
    os.makedirs(studio_scenes.SCENES, exist_ok=True)
    studio_scenes.main()


def check():
    with tempfile.TemporaryDirectory() as scratch:
        generate(scratch)
        stale = []
        for folder, _, files in os.walk(scratch):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), scratch)
                committed = os.path.join(REPO, rel)
                if not os.path.exists(committed):
                    stale.append(f"{rel}: written by the generators but not committed")
                elif not filecmp.cmp(os.path.join(scratch, rel), committed, shallow=False):
                    stale.append(f"{rel}: differs from what the generators write")
    for line in sorted(stale):
        print(line)
    if stale:
        print(f"{len(stale)} generated files out of date: run tools/generate.py and commit the result")
        return 1
    print("every generated file is up to date")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    if sys.argv[1:]:
        sys.exit(__doc__)
    generate(REPO)
