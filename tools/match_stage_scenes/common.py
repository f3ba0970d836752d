# What the two stage-scene writers share: paths and the small builders of scene entries.
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
M = "match/map/"
S = "match/stage/"


def named(lst, name):
    for o in lst:
        if o.get('name') == name: return o
    raise KeyError(name)


def spr(sprite, **kw):
    d = {"type": "Sprite", "sprite": sprite}
    d.update(kw)
    return d


def text(t, size, color="#7A4E7E"):
    return {"type": "Text", "text": t, "size": size, "color": color}


def ui_for(target):
    """A UI button builder bound to the stage's controller object."""
    def ui(op, size, enabled=True):
        d = {"type": "UIButton", "target": target, "op": op, "size": size}
        if not enabled: d["enabled"] = False
        return d
    return ui


def obj(name, pos=None, comps=None, children=None, **kw):
    o = {"name": name}
    if pos is not None: o["pos"] = pos
    o.update(kw)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o
