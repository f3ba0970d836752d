#!/usr/bin/env python3
# Writes scenes/12_level_dressup.json from the girl dress-up studio's scene: the same girl and
# wardrobe (one dress panel, every item open), the target card, the level's completion popup,
# coin flight, after-completion buttons and backgrounds, and the stage's controller.
import copy, json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import ROOT, M, S, named, obj, spr, text, ui_for  # noqa: E402

OUT = os.path.join(ROOT, 'scenes', '12_level_dressup.json')
studio = json.load(open(os.path.join(ROOT, 'scenes', '09_free_dressup.json')))
T = "Match_Dressup"
ui = ui_for(T)

def scene_button(op, size, sound="Button_Sound3"):
    return [{"type": "BoxArea", "size": size, "trigger": False},
            {"type": "SceneButton", "targetObject": T, "ActionUp": op, "down_sprite": "", "up_sprite": "",
             "pressed_sprite": "", "down_sound": sound}]

objs = copy.deepcopy(studio['objects'])
src = named(objs, 'Dressup')['components'][0]
fields = {"type": "Match_Dressup_Script", "hair_panel": "Hair_Panel", "shoes_panel": "Shoes_Panel",
          "dress_panel": "Dress_Panel", "glasses_panel": "Glasses_Panel"}
for k in ("hair_array", "shoes_array", "long_dress_array", "glasses_array", "hair_pos", "shoes_pos", "dress_pos",
          "glasses_pos", "lens_array", "eyeshade_array", "eyebrow_array", "eyelash_array", "lips_array", "blushon_array"):
    fields[k] = src[k]
# In the card the head's images sit where the glasses end, the body's where the shoes end.
HEAD = [2, 206]
BODY = [-42.9, -299.7003]
fields["match_hair_pos"] = [HEAD] * len(src["hair_array"])
fields["match_hair_scale"] = [[3.3, 3.3]] * len(src["hair_array"])
fields["match_dress_pos"] = [BODY] * len(src["long_dress_array"])
fields["bgz"] = [S + "bg/bg%d" % i for i in range(1, 7)]

FACE_RENAME = {"Blushon": "Girl_Blushon", "EyeShade": "Girl_EyeShade", "Eye_Lens": "Girl_Eye_Lens",
               "EyeLash": "Girl_EyeLash", "Eye_Brow": "Girl_Eye_Brow", "Lips": "Girl_Lips"}

def girl(o):
    for c in o.get('children', []):
        if c['name'] in FACE_RENAME: c['name'] = FACE_RENAME[c['name']]
        girl(c)
    return o

# The card: a small figure in two holders, placed so that the stage's card positions fit it.
# Body holder: scale 1, the figure's pivot where the shoes end. Head holder: the glasses' end
# (2, 206) at scale 3.3 lands on the figure's head (3.6 world units up, 0.38 of the face canvas).
head_scale = 0.475 / 3.3
head_pos = [BODY[0] - head_scale * HEAD[0], BODY[1] + 450 - head_scale * HEAD[1]]
body = obj("Match_Card_Body", [0, 0], None, [
    obj("Match_Card_Figure", BODY, [spr("studio/dressup-girl/girl_figure")]),
    obj("Match_Shoes", BODY, [spr("studio/dressup-girl/shoes/shoes-1")]),
    obj("Match_Dress", BODY, [spr("studio/dressup-girl/dress/dress-1")]),
    obj("Match_Card_Arms", BODY, [spr("studio/dressup-girl/girl_arms")]),
])
head_images = [("Match_Card_Face", "spa/girl_face"), ("Match_Blushon", None), ("Match_EyeShade", None),
               ("Match_Card_Eyes", "studio/girl/eyes"), ("Match_Lens", "studio/girl/iris"),
               ("Match_Card_Lids", "studio/girl/lids"), ("Match_EyeLash", None), ("Match_EyeBrow", "studio/girl/brows"),
               ("Match_Card_Mouth", "studio/girl/mouth"), ("Match_Lips", None),
               ("Match_Hair", "studio/dressup-girl/hair/hair-1"), ("Match_Glasses", "studio/dressup-girl/glasses/glasses-1")]
head = obj("Match_Card_Head", [round(head_pos[0], 3), round(head_pos[1], 3)], None,
           [obj(n, HEAD, [spr(s)], scale=3.3) for n, s in head_images], scale=round(head_scale, 5))
card = obj("Match_PopUp", [628, 352], [spr(S + "card"), ui("match_popup_btn", [420, 560], enabled=False)], [
    obj("Match_Card_Look", [-188, -225], None, [body, head], scale=0.5),
], scale=0.4)

out = []
for o in objs:
    n = o['name']
    if n == 'Room':
        out.append(obj("Bg", [0, 0, 5], [spr(o['components'][0]['sprite'], order=-10, mirror_beyond=True)]))
        continue
    if n == 'Dressup':
        out.append(obj(T, None, [fields]))
        continue
    if n == 'Girl':
        out.append(girl(o))
        continue
    if n == 'Next':
        out.append(obj("Next", [2.49, -4.8, -3], [spr("ui/next", order=49), {"type": "BoxArea", "size": [1.6, 1.68, 0.2]},
                                                 {"type": "SceneButton", "targetObject": T, "ActionUp": "next",
                                                  "down_sprite": "", "up_sprite": "", "pressed_sprite": ""}]))
        out.append(obj("Home", [-1.35, 3.0, -3], [spr(M + "round_button/home_button", order=49)] +
                       scene_button("home", [0.96, 1.0, 0.2], "Button_Sound2")))
        for name, y, icon in (("Next_Button", 2.34, "map_button"), ("Bg_Button", 1.08, "bg_button"),
                              ("Rate_Button", -1.47, "rate_button")):
            out.append(obj(name, [7.5, y, -3], [spr(S + "after/button/" + icon, order=49)] + scene_button(
                {"Next_Button": "next_btn", "Bg_Button": "bg_btn", "Rate_Button": "rate_btn"}[name], [2.2, 1.0, 0.2])))
        out.append(obj("Coin_Particle", [0, 0, -4], [{"type": "ParticleEffect", "kind": "coins", "sprite": "fx/coin",
                       "rate": 40, "lifetime": 0.7, "speed": 0.8, "size": 0.35, "area": [0.6, 0.6], "loop": True,
                       "order": 60}]))
        out.append(obj("Coin_Position1", [-2.2, 1.6]))
        out.append(obj("Coin_Position", [-4.3, 3.04]))
        continue
    if n == 'Canvas':
        kids = []
        for p in o['children']:
            pn = p['name']
            if pn.endswith('_Btn'): continue  # the stage picks the category itself
            if pn == 'Short_Dress_Panel': continue
            items = p.get('children', [])
            if pn == 'Long_Dress_Panel':
                # One panel for every dress: the long and the short ones, five to a row.
                short = named(o['children'], 'Short_Dress_Panel')['children']
                items = sorted(items + short, key=lambda it: int(it['name'].rsplit('-', 1)[1]))
                p['name'] = 'Dress_Panel'
                p['pos'] = [-410, 0]
                p['components'] = [spr(S + "dress_panel")]
                for i, it in enumerate(items):
                    it['name'] = 'Dress_Panel_' + it['name'].rsplit('_', 1)[1]
                    it['pos'] = [-144 + 72 * (i % 5), 252 - 72 * (i // 5)]
                    it['scale'] = 0.7
                p['children'] = items
            p['active'] = False
            for it in items:
                it.pop('children', None)  # no video locks in a match
                for c in it.get('components', []):
                    c.pop('interactable', None)
                    if c.get('target') == 'Dressup': c['target'] = T
            kids.append(p)
        # at the top, between home and the coins: the banner strip takes the bottom centre
        kids.insert(0, obj("Bar", [15, 318], [spr(S + "ribbon")], scale=0.78, children=[
            obj("Bar_Text", [0, 2], [text("Match the look!", 26, "#FFFFFF")])]))
        kids.append(obj("Coin_Bar", [225, 306], [spr(M + "coin_bar")], [obj("Coins", [18, 2], [text("0", 32, "#B9782A")])]))
        kids.append(card)
        kids.append(obj("Home_PopUp", [-0.5, 750.5], [spr(M + "popup")], [
            obj("Home_PopUp_Title", [0, 138], [text("Leave the level?", 40, "#FFFFFF")]),
            obj("Home_PopUp_Text", [0, 30], [text("Your look will not be kept.", 30)]),
            obj("Stay_Button", [-110, -100], [spr(M + "wide_button/button_mint"), ui("stay_btn", [190, 70])], [
                obj("Stay_Button_Text", [0, 6], [text("Stay", 32, "#FFFFFF")])]),
            obj("Leave_Button", [110, -100], [spr(M + "wide_button/button_pink"), ui("leave_btn", [190, 70])], [
                obj("Leave_Button_Text", [0, 6], [text("Leave", 32, "#FFFFFF")])]),
        ]))
        kids.append(obj("Level_Complete", [-0.5, 747.5], [spr(M + "popup")], [
            obj("Level_Complete_Title", [0, 138], [text("Level complete!", 40, "#FFFFFF")]),
            obj("Level_Complete_Stars", [0, 48], [spr(S + "stars")]),
            obj("Level_Complete_Text", [0, -30], [text("Level Completed", 28)]),
            obj("Level_Complete_OK", [0, -118], [spr(M + "wide_button/button_mint"), ui("ok_btn", [190, 70])], [
                obj("Level_Complete_OK_Text", [0, 6], [text("OK", 32, "#FFFFFF")])]),
        ]))
        o['children'] = kids
    if n == 'Sounds':
        have = {c['name'] for c in o['children']}
        for cue in ["Right_Sound", "Wrong_Sound", "PopUp_Sound", "PopUp_Back_Sound", "Leave_Sound", "Laugh_Sound"] + \
                   ["Win_Sound%d" % i for i in range(1, 6)] + ["Button_Sound%d" % i for i in range(1, 6)]:
            if cue not in have: o['children'].append(obj(cue, None, [{"type": "AudioSource"}]))
    out.append(o)

comment = "The match dress-up stage: the studio's girl and wardrobe judged against the level's look, and the level's end."
with open(OUT, 'w') as f:
    f.write('{"index": 12, "name": "level_dressup",\n "comment": %s,\n "objects": [\n' % json.dumps(comment))
    for i, o in enumerate(out):
        f.write('  ' + json.dumps(o) + (',\n' if i + 1 < len(out) else '\n'))
    f.write(' ]}\n')
print('ok')
