/*
 * Carries an item from its pressed button to the sprites it stands for. The icon's name is read
 * from the button, a sprite name is formed from it, and the searches hand each match with its list
 * index to the caller's function, so that the caller can use the same index in a parallel list.
 */
#include "figure/ItemIdentity.h"

#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

namespace ItemIdentity {

std::string face_sprite(Makeup m, std::string_view icon) {
  std::string name(prefix(m));
  name += icon;
  return name;
}

std::string boy_shoe_sprite(std::string_view icon, std::size_t index) {
  std::string name(icon);
  name += '-';
  name += std::to_string(index + 1);
  return name;
}

std::string icon_of(const eng::Object* item_button) {
  if (!item_button) return {};
  const auto* s = item_button->get<eng::Sprite>();
  return s ? s->sprite_name() : std::string();
}

std::string pressed_icon() { return icon_of(eng::engine().input().last_selected.get()); }

std::size_t for_each_named(const std::vector<eng::SpriteRef>& list, std::string_view name,
                           const std::function<void(std::size_t, eng::SpriteRef)>& fn) {
  std::size_t n = 0;
  // An empty icon name would match an unnamed sprite: it stands for no item at all.
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->name == name) {
      ++n;
      fn(i, list[i]);
    }
  return n;
}

std::size_t for_each_boy_shoe(const std::vector<eng::SpriteRef>& list, std::string_view icon,
                              const std::function<void(std::size_t, eng::SpriteRef)>& fn) {
  std::size_t n = 0;
  // An empty icon would otherwise look for "-1", "-2" and so on.
  if (icon.empty()) return 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->name == boy_shoe_sprite(icon, i)) {
      ++n;
      fn(i, list[i]);
    }
  return n;
}

}  // namespace ItemIdentity
