#!/usr/bin/env python3
"""Writes the dress-up and photo scene files (scenes/09, 10 and 13) from the wardrobe's item lists.

The scenes hold long, regular lists (37 dresses, nine boy panels, every item's button): this keeps
their layout in one place. Run the whole chain after changing a wardrobe:  tools/generate.py
The figure rigs (object names, layer order) are described in docs/studio.md.
"""
import json
import os

import scene_json

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "scenes")

LONG = [3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 37]
SHORT = [1, 2, 9, 14, 15, 16, 17, 18, 19, 20, 21, 34, 36]
DRESSES = sorted(LONG + SHORT)
GIRL_HAIR = [f"hair-{i}" for i in range(1, 9)]
GIRL_SHOES = [f"shoes-{i}" for i in range(1, 9)]
GIRL_GLASSES = [f"glasses-{i}" for i in range(1, 7)]
BOY = {
    "coat": [f"coat-{i}" for i in range(1, 7)],
    "shirt": [f"shirt-{i}" for i in range(1, 7)],
    "pent": [f"pent-{i}" for i in range(1, 7)],
    "glasses": [f"boy-glasses-{i}" for i in range(1, 6)],
    "hair": [f"boy-hair-{i}" for i in range(1, 7)],
    "tie": [f"tie-{i}" for i in range(1, 6)],
    "bow": [f"bow-{i}" for i in range(1, 6)],
    "eye_brow": [f"brows-{i}" for i in range(1, 5)],
    "shoes": ["sneakers", "loafers", "boots", "sandals", "trainers", "oxfords"],
}
BOY_FAMILY = {"coat": "coat", "shirt": "shirt", "pent": "pent", "glasses": "glasses", "hair": "hair", "tie": "tie",
              "bow": "bow", "eye_brow": "brows", "shoes": "shoes"}
# The photo starts on the last backdrop, so the first press (which shows the list's first) changes it.
BACKDROPS = ["bg-beach", "bg-city", "bg-stage", "bg-night", "bg-candy", "bg-garden"]

# Items behind a video lock.
GIRL_LOCKED = {"dress-5", "dress-11", "dress-30", "dress-35", "dress-21", "hair-6", "hair-8", "shoes-7", "glasses-5"}
BOY_LOCKED = {"coat-5", "shirt-6", "pent-6", "boy-hair-5", "brows-4", "tie-5", "bow-5", "boy-glasses-5", "oxfords"}

# The makeup studio's face-layer sprites (its art), matched by their full names.
MK = "studio/makeup"
MAKEUP = {
    "eyebrow": [f"{MK}/brows/eye-brows{i}" for i in range(1, 9)],
    "lens": [f"{MK}/lens/eye-lens-{i}" for i in range(1, 11)],
    "lips": [f"{MK}/lips/lips-{i}" for i in range(1, 11)],
    "blushon": [f"{MK}/blush/blush-on-{i}" for i in range(1, 9)],
    "eyelash": [f"{MK}/lashes/eye-lashes{i}" for i in range(1, 9)],
    "eyeshade": [f"{MK}/eyeshadow/eyeShadow{i}" for i in range(1, 11)],
}

G = "studio/dressup-girl"
B = "studio/dressup-boy"
U = "studio/dressup-ui"


def comp(t, **kw):
    d = {"type": t}
    d.update(kw)
    return d


def obj(name, pos=None, comps=None, children=None, **kw):
    o = {"name": name}
    if pos is not None:
        o["pos"] = pos
    o.update(kw)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def sprite(sid, order, enabled=True, **kw):
    c = comp("Sprite", sprite=sid, order=order, **kw)
    if not enabled:
        c["enabled"] = False
    return c


def sounds(extra):
    cues = [f"Button_Sound{i}" for i in range(1, 6)] + [f"Win_Sound{i}" for i in range(1, 6)] + extra
    return obj("Sounds", children=[obj(c, comps=[comp("AudioSource")]) for c in cues])


def effects():
    return [
        obj("Sparkles", [0, 0.6, -1], [comp("ParticleEffect", kind="sparkle", sprite="fx/sparkle", rate=36, lifetime=0.8,
                                            speed=1.2, size=0.18, area=[2.4, 3], duration=0.5, order=40,
                                            colors=["#FFF3B0", "#FFD1E8", "#D9C8FF"])]),
        obj("ConfettiExplosionRainbowLooped", [0, 4, -1], [comp("ParticleEffect", kind="confetti", sprite="fx/confetti",
                                                               rate=90, lifetime=3, speed=2, gravity=-2.5, size=0.22,
                                                               area=[12, 0.5], loop=True, order=48,
                                                               colors=["#F7A1C4", "#C9B6F2", "#A8E6CF", "#A0D8F1", "#FFE8A3"])]),
    ]


def item_button(name, icon_id, panel_op, target, pos, locked):
    """The button shows its icon itself; a locked one keeps its lock overlay as its second child."""
    children = []
    if locked:
        children = [obj(name + "_Slot", [0, 0]),
                    obj(name + "_Lock", [0, 0], [sprite(f"{MK}/lock", 0),
                                                 comp("UIButton", size=[96, 96], target=target, op="ShowRewardedVideo"),
                                                 comp("Tap_Hint", bounce=name + "_Lock")],
                        scale=0.9)]
    button = comp("UIButton", size=[96, 96], target=target, op=panel_op)
    if locked:
        button["interactable"] = False
    return obj(name, pos, [sprite(icon_id, 0), button], children)


def grid(n, cols, x0, y0, step):
    return [[x0 + (i % cols) * step, y0 - (i // cols) * step] for i in range(n)]


PANEL_TOP = 330  # canvas y of every panel's top edge
STEP = 104       # item spacing


def panel_size(cols, rows):
    return cols * STEP + 36, rows * STEP + 36


def panel(name, items, op, target, centre, locked, cols=4, active=False):
    """A panel shows its own back, sized to its rows (studio/dressup-ui/panel-CxR); items below its top."""
    cx = centre[0]
    rows = (len(items) + cols - 1) // cols
    w, h = panel_size(cols, rows)
    py = PANEL_TOP - h / 2
    x0 = -(cols - 1) * STEP / 2
    y0 = h / 2 - 18 - STEP / 2
    children = []
    for (iname, icon_id), p in zip(items, grid(len(items), cols, x0, y0, STEP)):
        children.append(item_button(f"{name}_{iname}", icon_id, op, target, p, iname in locked))
    return obj(name, [cx, py], [sprite(f"{U}/panel-{cols}x{rows}", 0)], children, active=active)


def category_button(name, icon, target, op, pos):
    return obj(name, pos, [sprite(f"{U}/category/{icon}", 0), comp("UIButton", size=[104, 104], target=target, op=op)])


def next_button(target, place):
    """"Next" under the parent that moves where its shown position lands (docs/scene-format.md); it
    waits above the view, at world y 4.6 whatever the parent."""
    return obj("Next_Place", [place[0], place[1], 0], children=[
        obj("Next", [2.53, round(4.6 - place[1], 4), -3], [sprite("ui/next", 49), comp("BoxArea", size=[1.6, 1.68, 0.2]),
                                      comp("SceneButton", targetObject=target, ActionUp="next", down_sprite="",
                                           up_sprite="", pressed_sprite="")])])


def hint_hand(steps):
    """The idle hint: the canvas's last child, so the hand is drawn above the panels."""
    return obj("Hint_Hand", [0, 0], [sprite("ui/hint_hand", 60, enabled=False), comp("Idle_Hint", steps=steps)])


def reward(figure, wink, pose=None, pose_own=()):
    """The finished screen's moment: stars into "Next", a wink, the figure's happy jumps and, given
    `pose` (layer: sprite), a happy pose for as long; the layers `pose_own` wear their own sprite's
    pose variant meanwhile."""
    extra = {"pose": list(pose), "pose_sprites": list(pose.values())} if pose else {}
    if pose_own:
        extra["pose_own"] = list(pose_own)
    return obj("Reward", [0, 0, 0], [comp("Reward_Moment", next="Next", star="fx/star", wink=wink, hop=figure,
                                          **{"from": "Sparkles"}, **extra)])


GIRL_HINTS = ["Next", "Long_Dress_Panel_dress-3|until=girl_dress", "Short_Dress_Panel_dress-1|until=girl_dress",
              "Shoes_Panel_shoes-1|until=girl_shoes", "Glasses_Panel_glasses-1|until=girl_glasses",
              "Hair_Panel_hair-2|until=girl_hair", "Long_Dress_Btn|until=girl_dress", "Shoes_Btn|until=girl_shoes",
              "Glasses_Btn|until=girl_glasses", "Hair_Btn|until=girl_hair"]
BOY_HINTS = ["Next", "Coat_Panel_coat-1|until=boy_coat", "Shirt_Panel_shirt-1|until=boy_shirt",
             "Pent_Panel_pent-1|until=boy_pent", "Shoes_Panel_sneakers|until=boy_shoes", "Tie_Panel_tie-1|until=boy_tie",
             "Bow_Panel_bow-1|until=boy_bow", "Glasses_Panel_boy-glasses-1|until=boy_glasses",
             "Hair_Panel_boy-hair-2|until=boy_hair", "Eye_Brow_Panel_brows-2|until=boy_eyebrow",
             "Coat_Btn|until=boy_coat", "Pent_Btn|until=boy_pent", "Shoes_Btn|until=boy_shoes", "Tie_Btn|until=boy_tie",
             "Hair_Btn|until=boy_hair", "Eye_Brow_Btn|until=boy_eyebrow"]


def camera():
    return obj("Main Camera", [0, 0, -10], [comp("Camera", height=7.2, background="#FDE7F0")])


def screen_track(track):
    return obj("Screen_Track", comps=[comp("ScreenMusic", track=track)],
               comment="this screen's own music; home's track waits paused")


# --------------------------------------------------------------------------------------------
# The girl's figure: body canvas layers on "Girl", face layers and hair on "Head".

def bleeding(rig):
    """A figure framed close runs past the view's edge: it goes on into the bars of a window of
    another shape, as the room behind it does, instead of stopping at the 16:9 edge."""
    for c in rig.get("components", []):
        if c["type"] == "Sprite":
            c["bleed"] = True
    for child in rig.get("children", []):
        bleeding(child)
    return rig


def girl_rig(names, base_order, hair="hair-1", start=(-0.04, -1.76), scale=1.1, switched=False):
    """The makeup studio's face layers (docs/studio.md) on "Head", the body canvas layers on "Girl".

    names maps the six makeup roles to this scene's layer names. With `switched`, the layers that a
    choice switches on start hidden (the photo scene); otherwise they show their default sprite.
    """
    o = base_order

    def layer(role, default, order, switch):
        c = comp("Sprite", sprite=default, order=order)
        if switched and switch:
            c["enabled"] = False
        return obj(names[role], [0, 0], [c])

    head = [
        obj("Girl_Face", [0, 0], [sprite("spa/girl_face", o + 3)]),
        layer("blushon", None, o + 4, True),
        layer("eyeshade", None, o + 5, True),
        obj("Girl_Eyes", [0, 0], [sprite("studio/girl/eyes", o + 6)]),
        layer("lens", "studio/girl/iris", o + 7, False),
        obj("Girl_Lids", [0, 0], [sprite("studio/girl/lids", o + 8)]),
        layer("eyelash", None, o + 9, True),
    ]
    if not switched:
        # her happy wink at the end of the screen, over her eye and its makeup
        head.append(obj("Girl_Wink", [0, 0], [sprite("spa/girl_wink", o + 9, enabled=False)]))
    if switched:
        # her own brows, until a chosen pair is switched on over them
        head.append(obj("Girl_Brows", [0, 0], [sprite("studio/girl/brows", o + 10)]))
        head.append(layer("eyebrow", None, o + 10, True))
    else:
        head.append(layer("eyebrow", "studio/girl/brows", o + 10, False))
    head += [
        obj("Girl_Mouth", [0, 0], [sprite("studio/girl/mouth", o + 11)]),
        layer("lips", None, o + 12, False),
        obj("Hair", [0, 0], [sprite(f"{G}/hair/{hair}", o + 13)]),
        obj("Glasses", [0, 0], [sprite(f"{G}/glasses/glasses-1", o + 14, enabled=False)]),
    ]
    return bleeding(obj("Girl", [start[0], start[1], 0], [], [
        obj("Girl_Figure", [0, 0], [sprite(f"{G}/girl_figure", o)]),
        obj("Shoes", [0, 0], [sprite(f"{G}/shoes/shoes-1", o + 1, enabled=False)]),
        obj("Dress", [0, 0], [sprite(f"{G}/dress/dress-1", o + 2, enabled=False)]),
        # forearms and hands over the dress: the skirt flares behind them
        obj("Girl_Arms", [0, 0], [sprite(f"{G}/girl_arms", o + 2)]),
        # her head tipped a little, as she stands
        obj("Head", [0, 3.52], [], head, scale=0.38, rot=4),
    ], scale=scale))


def boy_rig(names, base_order, start=(-0.35, -1.14), scale=1.1):
    o = base_order
    return bleeding(obj("Boy", [start[0], start[1], 0], [], [
        obj("Boy_Figure", [0, 0], [sprite(f"{B}/boy_figure", o)]),
        obj(names["shoes"], [0, 0], [sprite(f"{B}/shoes/sneakers-1", o + 1, enabled=False)]),
        obj(names["pent"], [0, 0], [sprite(f"{B}/pent/pent-1", o + 2, enabled=False)]),
        obj(names["shirt"], [0, 0], [sprite(f"{B}/shirt/shirt-1", o + 3, enabled=False)]),
        # the tie and the bow sit on the shirt, under the jacket
        obj(names["tie"], [0, 0], [sprite(f"{B}/tie/tie-1", o + 4, enabled=False)]),
        obj(names["bow"], [0, 0], [sprite(f"{B}/bow/bow-1", o + 5, enabled=False)]),
        # his forearms and hands over the shirt, the tie and the bow; a jacket has its own sleeves
        obj("Boy_Arms", [0, 0], [sprite(f"{B}/boy_arms", o + 5)]),
        obj(names["coat"], [0, 0], [sprite(f"{B}/coat/coat-1", o + 6, enabled=False)]),
        obj("Boy_Wink", [0, 0], [sprite(f"{B}/boy_wink", o + 7, enabled=False)]),
        obj(names["eye_brow"], [0, 0], [sprite(f"{B}/brows/brows-1", o + 7)]),
        obj(names["hair"], [0, 0], [sprite(f"{B}/hair/boy-hair-1", o + 8)]),
        obj(names["glasses"], [0, 0], [sprite(f"{B}/glasses/boy-glasses-1", o + 9, enabled=False)]),
    ], scale=scale))


def girl_lists():
    return {
        "hair_array": [f"{G}/hair/{n}" for n in GIRL_HAIR],
        "long_dress_array": [f"{G}/dress/dress-{n}" for n in DRESSES],
        "shoes_array": [f"{G}/shoes/{n}" for n in GIRL_SHOES],
        "glasses_array": [f"{G}/glasses/{n}" for n in GIRL_GLASSES],
        "hair_pos": [[0, 0]] * len(GIRL_HAIR),
        "dress_pos": [[0, 0]] * len(DRESSES),
        "shoes_pos": [[0, 0]] * len(GIRL_SHOES),
        "glasses_pos": [[0, 0]] * len(GIRL_GLASSES),
    }


def boy_sprite_ids(cat):
    fam = BOY_FAMILY[cat]
    if cat == "shoes":
        return [f"{B}/shoes/{n}-{i + 1}" for i, n in enumerate(BOY[cat])]
    return [f"{B}/{fam}/{n}" for n in BOY[cat]]


def write_scene(file, scene):
    scene_json.write(os.path.join(SCENES, file), scene)


def girl_scene():
    ctl = "Dressup"
    face = {"eyebrow": "Eye_Brow", "lens": "Eye_Lens", "lips": "Lips", "blushon": "Blushon", "eyelash": "EyeLash",
            "eyeshade": "EyeShade"}
    script = comp("Free_Dressup_Script",
                  hair_panel="Hair_Panel", long_dress_panel="Long_Dress_Panel", short_dress_panel="Short_Dress_Panel",
                  shoes_panel="Shoes_Panel", glasses_panel="Glasses_Panel", **girl_lists(),
                  **{f"{k}_array": v for k, v in MAKEUP.items()})
    centre = (-410, 0)
    panels = [
        panel("Hair_Panel", [(n, f"{G}/hair_icon/{n}") for n in GIRL_HAIR], "hair_panel_work", ctl, centre, GIRL_LOCKED, cols=3),
        panel("Long_Dress_Panel", [(f"dress-{n}", f"{G}/dress_icon/dress-{n}") for n in LONG], "long_dress_panel_work", ctl,
              centre, GIRL_LOCKED, active=True),
        panel("Short_Dress_Panel", [(f"dress-{n}", f"{G}/dress_icon/dress-{n}") for n in SHORT], "long_dress_panel_work", ctl,
              centre, GIRL_LOCKED),
        panel("Shoes_Panel", [(n, f"{G}/shoes_icon/{n}") for n in GIRL_SHOES], "shoes_panel_work", ctl, centre, GIRL_LOCKED, cols=3),
        panel("Glasses_Panel", [(n, f"{G}/glasses_icon/{n}") for n in GIRL_GLASSES], "glasses_panel_work", ctl, centre,
              GIRL_LOCKED, cols=3),
    ]
    cats = [("Hair_Btn", "cat_hair", "_hair_btn"), ("Long_Dress_Btn", "cat_long_dress", "_long_dress_btn"),
            ("Short_Dress_Btn", "cat_short_dress", "_short_dress_btn"), ("Shoes_Btn", "cat_shoes", "_shoes_btn"),
            ("Glasses_Btn", "cat_glasses", "_glasses_btn")]
    buttons = [category_button(n, i, ctl, op, [570, 250 - k * 125]) for k, (n, i, op) in enumerate(cats)]
    objects = [
        camera(),
        screen_track("Dressup_Music"),
        obj("Room", [0, 0, 5], [sprite(f"{G}/room", -10, mirror_beyond=True)]),
        obj(ctl, comps=[script]),
        girl_rig(face, 10),
        *effects(),
        next_button(ctl, (0, -0.3)),
        obj("Canvas", comps=[comp("Canvas")], children=[*panels, *buttons, hint_hand(GIRL_HINTS)]),
        sounds(["Dress_Sound", "Laugh_Sound", "Reward_Jingle"]),
        reward("Girl", "Girl_Wink", {"Girl_Figure": f"{G}/girl_figure_wave", "Girl_Arms": f"{G}/girl_arms_wave"}),
    ]
    return {"index": 9, "name": "free_dressup", "comment": "The girl's dress-up: hair, dresses, shoes and glasses. Written by tools/generate.py.",
            "objects": objects}


def boy_scene():
    ctl = "Boy_Dressup"
    names = {"shoes": "Shoes", "pent": "Pent", "shirt": "Shirt", "coat": "Coat", "tie": "Tie", "bow": "Bow",
             "eye_brow": "Eye_Brow", "hair": "Hair", "glasses": "Glasses"}
    fields = {}
    for cat in BOY:
        fields[f"{cat}_panel"] = f"{cat.title().replace('_', '_')}_Panel"
        fields[f"{cat}_array"] = boy_sprite_ids(cat)
    for cat in ("shirt", "pent", "hair"):
        fields[f"{cat}_pos"] = [[0, 0]] * len(BOY[cat])
    script = comp("Free_Boy_Dressup_Script", **fields)
    centre = (410, 0)
    panels = []
    for cat, items in BOY.items():
        fam = BOY_FAMILY[cat]
        pname = fields[f"{cat}_panel"]
        cols = 3
        panels.append(panel(pname, [(n, f"{B}/{fam}_icon/{n}") for n in items], f"{cat}_panel_work", ctl, centre, BOY_LOCKED,
                            cols=cols, active=(cat == "shoes")))
    cats = [("coat", "cat_coat"), ("shirt", "cat_shirt"), ("pent", "cat_pent"), ("tie", "cat_tie"), ("bow", "cat_bow"),
            ("hair", "cat_boy_hair"), ("eye_brow", "cat_brows"), ("glasses", "cat_boy_glasses"), ("shoes", "cat_boy_shoes")]
    buttons = []
    for k, (cat, icon) in enumerate(cats):
        col, row = k % 2, k // 2
        buttons.append(category_button(f"{cat.title()}_Btn", icon, ctl, f"{cat}_btn", [-568 + col * 112, 266 - row * 120 - col * 60]))
    objects = [
        camera(),
        screen_track("Dressup_Music"),
        obj("Room", [0, 0, 5], [sprite(f"{G}/room", -10, mirror_beyond=True)]),
        obj(ctl, comps=[script]),
        boy_rig(names, 10),
        *effects(),
        # the boy's "Next" sits left of his item panels and whole under the top edge
        next_button(ctl, (-1.08, -0.3)),
        obj("Canvas", comps=[comp("Canvas")], children=[*panels, *buttons, hint_hand(BOY_HINTS)]),
        sounds(["Reward_Jingle"]),
        reward("Boy", "Boy_Wink", {"Boy_Figure": f"{B}/boy_figure_wave", "Boy_Arms": f"{B}/boy_arms_wave"}, ["Coat"]),
    ]
    return {"index": 10, "name": "boy_dressup", "comment": "The boy's dress-up: nine categories. Written by tools/generate.py.",
            "objects": objects}


def photo_scene():
    ctl = "Photo"
    gl = girl_lists()
    fields = {
        "hair_array": gl["hair_array"], "long_dress_array": gl["long_dress_array"], "shoes_array": gl["shoes_array"],
        "glasses_array": gl["glasses_array"],
        **{f"{k}_array": v for k, v in MAKEUP.items()},
        "hair_pos": gl["hair_pos"], "dress_pos": gl["dress_pos"], "shoes_pos": gl["shoes_pos"], "glasses_pos": gl["glasses_pos"],
        "bgz": [f"photo/backdrop/{n}" for n in BACKDROPS],
    }
    for cat in BOY:
        key = {"eye_brow": "boy_eye_brow_array"}.get(cat, f"boy_{cat}_array")
        fields[key] = boy_sprite_ids(cat)
    fields["boy_hair_pos"] = [[0, 0]] * len(BOY["hair"])
    fields["boy_shirt_pos"] = [[0, 0]] * len(BOY["shirt"])
    fields["boy_pent_pos"] = [[0, 0]] * len(BOY["pent"])
    script = comp("ScreenShot_Scene_Script", **fields)
    face = {"eyebrow": "Girl_Eye_Brow", "lens": "Girl_Eye_Lens", "lips": "Girl_Lips", "blushon": "Girl_Blushon",
            "eyelash": "Girl_EyeLash", "eyeshade": "Girl_EyeShade"}
    boy_names = {"shoes": "Boy_Shoes", "pent": "Pent", "shirt": "Shirt", "coat": "Coat", "tie": "Tie", "bow": "Bow",
                 "eye_brow": "Eye_Brow", "hair": "Boy_Hair", "glasses": "Boy_Glasses"}
    girl = girl_rig(face, 30, start=(-1.15, -1.6), scale=1, switched=True)
    boy = boy_rig(boy_names, 10, start=(1.15, -1.1), scale=1)
    buttons = [
        obj("Home_Btn", [-570, 290], [sprite(f"{U}/btn_home", 0), comp("UIButton", size=[110, 110], target=ctl, op="home")]),
        obj("Rate_Btn", [450, 290], [sprite(f"{U}/btn_rate", 0), comp("UIButton", size=[110, 110], target=ctl, op="rate")]),
        obj("More_Btn", [570, 290], [sprite(f"{U}/btn_more", 0), comp("UIButton", size=[110, 110], target=ctl, op="more")]),
        obj("Bg_Btn", [-570, -280], [sprite(f"{U}/btn_bg", 0), comp("UIButton", size=[110, 110], target=ctl, op="bg_btn"),
                                     comp("PressFeedback", cue="Photo_Bg_Sound")]),
        obj("Swap_Btn", [-450, -280], [sprite(f"{U}/btn_swap", 0), comp("UIButton", size=[110, 110], target=ctl, op="switch_character"),
                                       comp("PressFeedback", cue="Photo_Swap_Sound")]),
        obj("Camera_Btn", [550, -265], [sprite(f"{U}/btn_camera", 0), comp("UIButton", size=[140, 140], target=ctl, op="photo_btn")]),
        obj("Flash", [0, 0], [sprite(f"{U}/flash", 0, enabled=False)], scale=20.5),
        # below the faces, between the figures' feet
        obj("Photo_Notice", [0, -292], [sprite(f"{U}/notice", 0)], [
            obj("Photo_Notice_Text", [0, 4], [comp("Text", text="Photo saved!", size=40, color="#C2548A")])], active=False),
    ]
    objects = [
        camera(),
        screen_track("Dressup_Music"),
        obj("Bg", [0, 0, 5], [sprite(f"photo/backdrop/{BACKDROPS[-1]}", -10, mirror_beyond=True)]),
        obj(ctl, comps=[script]),
        boy,
        girl,
        obj("Canvas", comps=[comp("Canvas")], children=buttons),
        sounds(["Shutter_Sound", "Photo_Bg_Sound", "Photo_Swap_Sound"]),
    ]
    return {"index": 13, "name": "screenshot", "comment": "The photo: the pair in their looks, six backgrounds, a camera. Written by tools/generate.py.",
            "objects": objects}


def main():
    write_scene("09_free_dressup.json", girl_scene())
    write_scene("10_boy_dressup.json", boy_scene())
    write_scene("13_screenshot.json", photo_scene())


if __name__ == "__main__":
    main()
