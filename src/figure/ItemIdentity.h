#pragma once
// An item is known by the sprite name of its button's icon (N). What it puts on the figure is the
// sprite of a list whose name is formed from N: for makeup a category prefix followed by N, for
// clothes N itself, for the boy's shoes N, a hyphen and the sprite's 1-based place in its list.
// Every studio, free and match alike, matches items through these rules.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/registry.h"

namespace eng {
class Object;
}

namespace ItemIdentity {

enum class Makeup { Lipstick, Lens, EyeShade, EyeLash, EyeBrow, Blushon };

// Taken exactly as they stand: three end in a hyphen, three do not.
constexpr std::string_view prefix(Makeup m) {
  switch (m) {
    case Makeup::Lipstick: return "lips-";
    case Makeup::Lens: return "eye-lens-";
    case Makeup::EyeShade: return "eyeShadow";
    case Makeup::EyeLash: return "eye-lashes";
    case Makeup::EyeBrow: return "eye-brows";
    case Makeup::Blushon: return "blush-on-";
  }
  return "";
}

// The face-layer sprite name of makeup item N: "lips-" + "3" is "lips-3".
std::string face_sprite(Makeup m, std::string_view icon);
// The boy's shoe sprite at list position `index` (0-based) that belongs to icon N: N + "-" + (index + 1).
std::string boy_shoe_sprite(std::string_view icon, std::size_t index);

// The icon sprite name of an item button: the name of the sprite on the button's own object; empty
// when it has none (or no sprite set), which matches nothing.
std::string icon_of(const eng::Object* item_button);
// The icon of the item the player has just pressed: the platform's last selected control.
std::string pressed_icon();

// Calls `fn(index, sprite)` for every sprite of `list` named `name`, over the whole list (with
// unique names exactly one matches). Returns how many matched.
std::size_t for_each_named(const std::vector<eng::SpriteRef>& list, std::string_view name,
                           const std::function<void(std::size_t, eng::SpriteRef)>& fn);
// The boy's shoes: every position j whose sprite is named boy_shoe_sprite(icon, j).
std::size_t for_each_boy_shoe(const std::vector<eng::SpriteRef>& list, std::string_view icon,
                              const std::function<void(std::size_t, eng::SpriteRef)>& fn);

}  // namespace ItemIdentity
