/*
 * Sets this object's alpha from its parent's while the parent shows the popped sprite: the inverse
 * as long as the parent is visible, then a timed hold and fade.
 */
#include "spa/Clean_Spot.h"

#include <algorithm>

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

void Clean_Spot::update() {
  auto* shine = object().get<eng::Sprite>();
  eng::Object* pimple = object().parent();
  auto* mark = pimple ? pimple->get<eng::Sprite>() : nullptr;
  if (!shine || !mark || !mark->sprite || mark->sprite->name != popped) return;
  float a = mark->alpha();
  float shown = 0;
  if (a > 0) {
    since_clean_ = -1;
    shown = 1 - a;
  } else {
    if (since_clean_ < 0) since_clean_ = 0;
    since_clean_ += eng::engine().clock().dt_seconds();
    // With linger 0.4 and fade 0.8 the shine is 1 up to 0.4 s, 0.5 at 0.8 s and 0 from 1.2 s on.
    shown = since_clean_ <= linger ? 1 : std::max(0.0f, 1 - (since_clean_ - linger) / fade);
  }
  if (shine->alpha() != shown) shine->set_alpha(shown);
}

SALON_REGISTER(Clean_Spot) {
  t.field("popped", &Clean_Spot::popped).field("linger", &Clean_Spot::linger).field("fade", &Clean_Spot::fade);
}
