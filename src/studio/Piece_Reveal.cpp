#include "studio/Piece_Reveal.h"

#include <algorithm>

#include "platform/render/sprite.h"

void Piece_Reveal::update() {
  auto* layer = object().get<eng::Sprite>();
  if (!layer) return;
  float alpha = 1;
  if (eng::Object* group = pieces.get(); group && group->active_self()) {
    int gone = 0;
    for (const auto& piece : group->children()) gone += piece->active_self() ? 0 : 1;
    float share = std::min(1.0f, static_cast<float>(gone) / static_cast<float>(std::max(needed, 1)));
    alpha = from_alpha + (1 - from_alpha) * share;
  }
  if (layer->color.a != alpha) layer->color.a = alpha;
}

SALON_REGISTER(Piece_Reveal) {
  t.field("pieces", &Piece_Reveal::pieces).field("needed", &Piece_Reveal::needed).field("from_alpha", &Piece_Reveal::from_alpha);
}
