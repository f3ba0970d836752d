/*
 * Dresses the figure by writing sprites, visibility and positions to scene objects looked up by
 * name. It keeps no state of its own: what is worn lives in a string the caller passes to wear.
 * That function is the main path, matching the pressed icon against a list, changing the layer
 * through the small helpers and reading the result back. The last two functions report lists that
 * its matching by name and by index cannot serve.
 */
#include "figure/Wardrobe.h"

#include <set>

#include "core/SceneObjects.h"
#include "figure/ItemIdentity.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"

namespace Wardrobe {

// The last value is comes_off. With false, wear neither takes the hair off nor touches its layer's
// visibility, and pressing the worn hair again just dresses it again and reports PutOn.
const WearCategory kHair{"hair", "Hair", "hair_array", "hair_pos", "hair_panel_work", false};
const WearCategory kDress{"dress", "Dress", "long_dress_array", "dress_pos", "long_dress_panel_work", true};
const WearCategory kShoes{"shoes", "Shoes", "shoes_array", "shoes_pos", "shoes_panel_work", true};
const WearCategory kGlasses{"glasses", "Glasses", "glasses_array", "glasses_pos", "glasses_panel_work", true};

void wear(const WearCategory& c, const std::vector<eng::SpriteRef>& list, const std::vector<eng::Vec2>& positions,
          std::string& worn, std::string_view icon, const std::function<void(Worn)>& done) {
  ItemIdentity::for_each_named(list, icon, [&](std::size_t j, eng::SpriteRef s) {
    // Pressing the worn item empties `worn`, so a third press no longer matches here and puts the
    // item back on.
    if (c.comes_off && icon == worn) {
      layer_on(c.layer, false);
      worn.clear();
      if (done) done(Worn::TakenOff);
      return;
    }
    dress(c.layer, s);
    if (c.comes_off) layer_on(c.layer, true);
    // When the position list is too short for j, the layer stays where the previous item left it.
    if (auto p = position_at(positions, j)) place(c.layer, *p);
    // Read back from the layer instead of copied from the icon: if the layer is missing, `worn`
    // becomes empty and the next press is not mistaken for taking the item off.
    worn = layer_sprite(c.layer);
    if (done) done(Worn::PutOn);
  });
}

std::optional<eng::Vec2> position_at(const std::vector<eng::Vec2>& positions, std::size_t j) {
  if (j >= positions.size()) return std::nullopt;
  return positions[j];
}

void dress(std::string_view layer, eng::SpriteRef sprite) {
  if (auto* s = SceneObjects::sprite(layer)) s->sprite = sprite;
}

void layer_on(std::string_view layer, bool on) { SceneObjects::show_sprite(layer, on); }

void place(std::string_view layer, eng::Vec2 local) {
  if (eng::Object* o = SceneObjects::object(layer)) {
    // Only x and y come from the caller; z is kept so that the layer's depth does not change.
    eng::Vec3 p = o->local_position();
    o->set_local_position({local.x, local.y, p.z});
  }
}

std::string layer_sprite(std::string_view layer) {
  auto* s = SceneObjects::sprite(layer);
  return s ? s->sprite_name() : std::string();
}

std::optional<std::size_t> dress_by_name(std::string_view layer, const std::vector<eng::SpriteRef>& list,
                                         std::string_view name) {
  // Later matches overwrite earlier ones: with the name at 2 and 5, the layer ends with the sprite
  // of 5 and 5 is returned.
  std::optional<std::size_t> last;
  for (std::size_t j = 0; j < list.size(); ++j)
    if (list[j] && list[j]->name == name) {
      dress(layer, list[j]);
      last = j;
    }
  return last;
}

// A null `shown` hides the whole list, and null entries are skipped.
void show_panel(const std::vector<eng::Object*>& panels, eng::Object* shown) {
  for (eng::Object* p : panels)
    if (p && p != shown) p->set_active(false);
  if (shown) shown->set_active(true);
}

void pop_pressed() {
  eng::Object* o = eng::engine().input().last_selected.get();
  if (!o) return;
  // The studios' controls rest at scale 1, so a press during the swell settles on the same size.
  constexpr float kSwell = 1.15f;
  // Length of each half, so swelling and settling take 0.16 together.
  constexpr double kHalf = 0.08;
  // The object may be destroyed during the swell, so the callback goes through a Ref and checks it
  // before settling.
  eng::Ref<eng::Object> ref(o);
  eng::engine().tweens().scale_to(*o, {kSwell, kSwell}, kHalf).on_complete([ref] {
    if (eng::Object* p = ref.get()) eng::engine().tweens().scale_to(*p, {1, 1}, kHalf);
  });
}

void frame(std::string_view figure, eng::Vec2 pos, float scale) {
  eng::Object* o = SceneObjects::object(figure);
  if (!o) return;
  auto& tweens = eng::engine().tweens();
  // Both tweens share one duration and ease, so the figure reaches its place and its size at the
  // same moment.
  tweens.move_local(*o, pos, kFrameTime, eng::Ease::Linear);
  tweens.scale_to(*o, {scale, scale}, kFrameTime, eng::Ease::Linear);
}

std::vector<std::string> duplicate_names(const std::vector<eng::SpriteRef>& list, std::string_view field) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen, told;
  for (auto* s : list) {
    if (!s) continue;
    // The second set keeps a name from being reported twice: on its second appearance `seen`
    // refuses it and `told` accepts it, on a third both refuse.
    if (!seen.insert(s->name).second && told.insert(s->name).second)
      out.push_back(std::string(field) + " holds the sprite name '" + s->name +
                    "' more than once (one press would put it on and take it off)");
  }
  return out;
}

std::vector<std::string> short_positions(const std::vector<eng::SpriteRef>& list, std::string_view list_field,
                                         const std::vector<eng::Vec2>& positions, std::string_view pos_field) {
  // Extra positions do no harm. With 5 positions for 7 sprites, the items at 5 and 6 would have no
  // place, and one message covers the list.
  if (positions.size() >= list.size()) return {};
  return {std::string(pos_field) + " has " + std::to_string(positions.size()) + " positions for the " +
          std::to_string(list.size()) + " sprites of " + std::string(list_field)};
}

}  // namespace Wardrobe
