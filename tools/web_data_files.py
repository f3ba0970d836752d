#!/usr/bin/env python3
"""The browser version's preloaded files: python3 tools/web_data_files.py OUT SRC@DEST...

Copies each SRC folder's files (atlas pages and sounds left out: the page fetches those when a
scene shows or plays them) to OUT/DEST, with every JSON file's white space between tokens taken
out: the page downloads them all before its first frame, and the game reads them the same. A file
is written only when it changed, and files no longer in SRC are removed.
"""
import os
import sys

FETCHED = (".png", ".ogg")


def compact_json(text):
    """The text without white space outside strings; strings, numbers and names as written."""
    out = []
    in_string = escaped = False
    for c in text:
        if in_string:
            out.append(c)
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif c not in " \t\r\n":
            out.append(c)
    return "".join(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(out, pairs):
    kept = set()
    for pair in pairs:
        src, _, dest = pair.partition("@")
        for folder, _, files in os.walk(src):
            for name in files:
                if name.endswith(FETCHED):
                    continue
                source = os.path.join(folder, name)
                target = os.path.join(out, dest, os.path.relpath(source, src))
                with open(source, "rb") as f:
                    data = f.read()
                if name.endswith(".json"):
                    data = compact_json(data.decode("utf-8")).encode("utf-8")
                write_if_changed(target, data)
                kept.add(os.path.normpath(target))
    for folder, _, files in os.walk(out):
        for name in files:
            path = os.path.normpath(os.path.join(folder, name))
            if path not in kept:
                os.remove(path)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
