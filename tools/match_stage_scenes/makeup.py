#!/usr/bin/env python3
# Writes scenes/11_level_makeup.json from the makeup studio's scene: the same girl, tools, pieces and
# item panels (every item open), with the target card, the home popup and the stage's controller.
import copy, json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import ROOT, M, S, named, obj, spr, text, ui_for  # noqa: E402

OUT = os.path.join(ROOT, 'scenes', '11_level_makeup.json')
studio = json.load(open(os.path.join(ROOT, 'scenes', '08_free_makeup.json')))
T = "Match_Makeup"
ui = ui_for(T)

def retarget(o):
    for c in o.get('components', []):
        if c.get('target') == 'Makeup': c['target'] = T
        if c.get('targetObject') == 'Makeup': c['targetObject'] = T
    for ch in o.get('children', []):
        if isinstance(ch, dict) and 'name' in ch: retarget(ch)

objs = copy.deepcopy(studio['objects'])
src = named(objs, 'Makeup')['components'][0]
fields = {"type": "Match_Makeup_Script"}
for k in ("lens_panel", "eyeshade_panel", "eyebrow_panel", "eyelash_panel", "lipstick_panel", "blushon_panel",
          "lips_collider", "blushon_collider", "eyelash_collider", "lens", "eyeshade", "eyebrow", "eyelash", "lipstick",
          "blushon", "lipstick_object"):
    fields[k] = src[k]

out = []
for o in objs:
    n = o['name']
    if n in ('Back',): continue
    if n == 'Makeup':
        out.append(obj(T, [0, 0, 0], [fields]))
        continue
    if n == 'Next':
        o['pos'] = [2.49, 4.6, -3]
    if n == 'Canvas':
        kids = []
        for p in o['children']:
            if p['name'] == 'Main_Panel': continue
            p['active'] = False
            for holder in p.get('children', []):
                for item in holder.get('children', []):
                    item.pop('children', None)  # no video locks in a match
                    for c in item.get('components', []):
                        c.pop('interactable', None)
            kids.append(p)
        face = [
            obj("Match_Face_Base", [0, 0], [spr("spa/girl_face")]),
            obj("Match_Face_Blushon", [0, 0], [spr(None)]),
            obj("Match_Face_EyeShade", [0, 0], [spr(None)]),
            obj("Match_Face_Eyes", [0, 0], [spr("studio/girl/eyes")]),
            obj("Match_Face_Lens", [0, 0], [spr("studio/girl/iris")]),
            obj("Match_Face_Lids", [0, 0], [spr("studio/girl/lids")]),
            obj("Match_Face_Eye_Lash", [0, 0], [spr(None)]),
            obj("Match_Face_Eye_Brow", [0, 0], [spr("studio/girl/brows")]),
            obj("Match_Face_Mouth", [0, 0], [spr("studio/girl/mouth")]),
            obj("Match_Face_Lips", [0, 0], [spr(None)]),
            obj("Match_Face_Hair", [0, 0], [spr("studio/girl/hair_front")]),
        ]
        kids.append(obj("Match_PopUp", [628, 352], [spr(S + "card"), ui("match_popup_btn", [420, 560], enabled=False)], [
            obj("Match_PopUp_Face", [-210, -300], None, face, scale=1.05),
            obj("Match_PopUp_Title", [-210, -510], [text("Match me!", 40, "#C2548A")]),
        ], scale=0.4))
        kids.append(obj("Home_PopUp", [-0.5, 750.5], [spr(M + "popup")], [
            obj("Home_PopUp_Title", [0, 138], [text("Leave the level?", 40, "#FFFFFF")]),
            obj("Home_PopUp_Text", [0, 30], [text("Your look will not be kept.", 30)]),
            obj("Stay_Button", [-110, -100], [spr(M + "wide_button/button_mint"), ui("stay_btn", [190, 70])], [
                obj("Stay_Button_Text", [0, 6], [text("Stay", 32, "#FFFFFF")])]),
            obj("Leave_Button", [110, -100], [spr(M + "wide_button/button_pink"), ui("leave_btn", [190, 70])], [
                obj("Leave_Button_Text", [0, 6], [text("Leave", 32, "#FFFFFF")])]),
        ]))
        o['children'] = kids
    if n == 'Sounds':
        have = {c['name'] for c in o['children']}
        for cue in ("Right_Sound", "Wrong_Sound", "PopUp_Sound", "PopUp_Back_Sound", "Leave_Sound", "Laugh_Sound",
                    "Proud_Sound", "Down_Sound", "Up_Sound"):
            if cue not in have: o['children'].append(obj(cue, None, [{"type": "AudioSource"}]))
    retarget(o)
    out.append(o)
    if n == 'Next':
        out.append(obj("Home", [-3.0, 2.95, -3], [spr(M + "round_button/home_button", order=49),
                                                   {"type": "BoxArea", "size": [0.96, 1.0, 0.2], "trigger": False},
                                                   {"type": "SceneButton", "targetObject": T, "ActionUp": "home",
                                                    "down_sprite": "", "up_sprite": "", "pressed_sprite": "",
                                                    "down_sound": "Button_Sound2"}]))

scene = {"index": 11, "name": "level_makeup",
         "comment": "The match makeup stage: the studio's girl, tools and panels, judged against the level's look.",
         "objects": out}
with open(OUT, 'w') as f:
    f.write('{"index": 11, "name": "level_makeup",\n "comment": %s,\n "objects": [\n' % json.dumps(scene['comment']))
    for i, o in enumerate(out):
        f.write('  ' + json.dumps(o) + (',\n' if i + 1 < len(out) else '\n'))
    f.write(' ]}\n')
print('ok')
