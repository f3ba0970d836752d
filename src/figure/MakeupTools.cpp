/*
 * Keeps the fixed tables of makeup tools and categories, with the steps that read them. A category
 * names the face layer it changes and points to its tool, or to null when it has none; a tool
 * holds its places, box sizes, piece tag and the counter its wiping adds to. put_on() uses a
 * category to dress the face, while tool_named() leads from a scene object's name back to its
 * table entry.
 */
#include "figure/MakeupTools.h"

#include "core/SceneObjects.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/object.h"

namespace MakeupTools {

using ItemIdentity::Makeup;

// The rub zones frame the lips, both cheeks and both lash lines of the studios' girl (at
// (0, -0.55), scale 1.25) with a margin for the tip's size.
const MakeupTool kLipstickTool{"Lipstick", {2.54f, -1.16f}, {3.92f, -1.16f}, 28, "lipstick", "lips_collider",
                               &ApplicatorCounters::lips_count, {0.08f, 0.08f, 0.2f}, {0, 0.8f, 0},
                               {0.43f, 1.76f, 0.2f}, "Lipstick_Sound", {-0.6f, -0.95f, 0.6f, -0.28f}};
// One rub zone spans both cheeks, from x -1.8 to 1.8, so moving between them counts as rubbing
// too.
const MakeupTool kBlushonTool{"Blushon", {2.32f, -0.82f}, {3.941f, -0.82f}, 60, "blushon", "blushon_collider",
                              &ApplicatorCounters::blushon_count, {0.05f, 0.05f, 0.2f}, {-0.21f, 0.25f, 0},
                              {0.62f, 0.69f, 0.2f}, "Blushon_Sound", {-1.8f, -0.5f, 1.8f, 0.2f}};
// The tip lies left of and below the tool's centre: at scale 1, a brush at (0.82, 1) has its tip
// at (0, 0.7), inside the rub zone.
const MakeupTool kEyelashTool{"EyeLash", {2.28f, -0.66f}, {4.27f, -0.78f}, 50, "eyelash", "eyelash_collider",
                              &ApplicatorCounters::eyelash_count, {0.1f, 0.1f, 0.2f}, {-0.82f, -0.3f, 0},
                              {1.99f, 0.96f, 0.2f}, "EyeLash_Sound", {-1.4f, 0.3f, 1.4f, 1.12f}};

const MakeupCategory kLipstick{Makeup::Lipstick, "Character_Lips_Main", true, {}, &kLipstickTool,
                               "lipstick_panel", "lipstick", "lips_panel_work"};
// With `shows_layer` false, put_on() changes the lens sprite but leaves the layer switched on or
// off as it was.
const MakeupCategory kLens{Makeup::Lens, "Character_Lens", false, {}, nullptr, "lens_panel", "lens", "lens_panel_work"};
const MakeupCategory kEyeShade{Makeup::EyeShade, "Character_EyeShade", true, {}, nullptr,
                               "eyeshade_panel", "eyeshade", "eyeshade_panel_work"};
const MakeupCategory kEyelash{Makeup::EyeLash, "Character_EyeLash", true, {}, &kEyelashTool,
                              "eyelash_panel", "eyelash", "eyelash_panel_work"};
// The one category that hides another layer: put_on() switches off "Character_Eye_Brow" so that it
// does not show together with the chosen brows.
const MakeupCategory kEyebrow{Makeup::EyeBrow, "Character_Eye_Brow_Main", true, "Character_Eye_Brow", nullptr,
                              "eyebrow_panel", "eyebrow", "eyebrow_panel_work"};
const MakeupCategory kBlushon{Makeup::Blushon, "Character_Blushon_Main", true, {}, &kBlushonTool,
                              "blushon_panel", "blushon", "blushon_panel_work"};

// Ten names in all: six layers, the one hidden layer and three tools.
std::vector<std::string_view> scene_names() {
  std::vector<std::string_view> out;
  for (const MakeupCategory* c : {&kLipstick, &kLens, &kEyeShade, &kEyelash, &kEyebrow, &kBlushon}) {
    out.push_back(c->layer);
    if (!c->hides.empty()) out.push_back(c->hides);
  }
  for (const MakeupTool* t : {&kLipstickTool, &kBlushonTool, &kEyelashTool}) out.push_back(t->name);
  return out;
}

// The match is exact, so "EyeLash" is found and "Eyelash" gives null.
const MakeupTool* tool_named(std::string_view name) {
  for (const MakeupTool* t : {&kLipstickTool, &kBlushonTool, &kEyelashTool})
    if (t->name == name) return t;
  return nullptr;
}

// Every match is applied in list order, so among sprites of the same name the last one stays. Null
// comes back when nothing matched, but also when the layer or its sprite is missing; `matched`
// tells these apart.
eng::Sprite* put_on(const MakeupCategory& c, const std::vector<eng::SpriteRef>& list,
                    const std::vector<eng::SpriteRef>& lipstick_looks, std::string_view name, std::size_t* matched) {
  eng::Object* layer = SceneObjects::object(c.layer);
  eng::Sprite* shown = layer ? layer->get<eng::Sprite>() : nullptr;
  std::size_t n = ItemIdentity::for_each_named(list, name, [&](std::size_t index, eng::SpriteRef sprite) {
    if (shown) {
      shown->sprite = sprite;
      if (c.shows_layer) shown->set_enabled(true);
    }
    // Done only on a match, so an unknown name leaves the other layer as it was.
    if (!c.hides.empty()) SceneObjects::show_sprite(c.hides, false);
    // The lipstick's look sits at the same index as the lip colour; a colour beyond the end of the
    // looks leaves the tool unchanged.
    if (c.kind != Makeup::Lipstick || index >= lipstick_looks.size()) return;
    if (eng::Object* tool = SceneObjects::object(kLipstickTool.name)) {
      if (auto* ts = tool->get<eng::Sprite>()) ts->sprite = lipstick_looks[index];
      if (eng::Object* first = tool->child(0))
        if (auto* fs = first->get<eng::Sprite>()) fs->sprite = lipstick_looks[index];
    }
  });
  if (matched) *matched = n;
  return n > 0 ? shown : nullptr;
}

std::optional<std::string> short_of_pieces(const eng::Object& group, const MakeupTool& t) {
  int pieces = 0;
  // Only direct children with both the tag and a box area count, since wiping needs both. For the
  // lipstick, 27 such pieces give a message and 28 or more give none.
  for (auto& piece : group.children())
    if (piece->tag == t.tag && piece->get<eng::BoxArea>()) ++pieces;
  if (pieces >= t.needed) return std::nullopt;
  return "'" + group.name + "' holds " + std::to_string(pieces) + " pieces tagged \"" + std::string(t.tag) +
         "\"; its category needs " + std::to_string(t.needed);
}

}  // namespace MakeupTools
