/*
 * Switches the texts first and, if an engine is running, its sounds and sprites, then repoints
 * live Sprite components; a code the texts refuse changes nothing else.
 */
#include "platform/text/language.h"

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/text/texts.h"

namespace eng {

bool use_language(std::string_view code) {
  if (!Texts::instance().set_language(code)) return false;
  if (!Engine::current()) return true;
  engine().sounds().set_language(code);
  SpriteManifest& sprites = engine().sprites();
  if (sprites.language() == (code == "en" ? "" : code)) return true;
  sprites.set_language(code);
  engine().walk_all([&](Object& o) {
    for (auto& c : o.components())
      if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->sprite)
        if (const SpriteDef* d = sprites.by_id(SpriteManifest::base_id(s->sprite->id))) s->sprite = d;
  });
  return true;
}

}  // namespace eng
