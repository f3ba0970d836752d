"""Writes scene JSON the way the scene files are kept: one key a line, short lists of plain values
on one line, so that a change reads as a small diff."""
import json

WIDTH = 100  # a list of plain values stays on one line up to this width


def dumps(value, indent=0):
    pad = " " * indent
    inner = " " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        keys = [f"{inner}{json.dumps(k)}: {dumps(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(keys) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        flat = all(not isinstance(v, (dict, list)) for v in value)
        if flat:
            line = json.dumps(value)
            if len(line) + indent <= WIDTH:
                return line
        items = [inner + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def write(path, scene):
    with open(path, "w") as f:
        f.write(dumps(scene) + "\n")
