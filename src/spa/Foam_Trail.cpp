#include "spa/Foam_Trail.h"

#include <cmath>

#include "platform/render/sprite.h"

namespace {
// A fixed spread of turns and sizes, so that the foam of a grid of pieces does not look like a grid.
float spread01(std::uint32_t x) {
  x ^= x >> 16; x *= 0x7feb352dU; x ^= x >> 15; x *= 0x846ca68bU; x ^= x >> 16;
  return static_cast<float>(x & 0xFFFF) / 65536.0f;
}

// A hidden look is switched off whole, so that the frame's walk of the tree passes it by.
void show(eng::Object* look, bool on) {
  if (look && look->active_self() != on) look->set_active(on);
}
}  // namespace

void Foam_Trail::start() {
  state_.assign(object().child_count(), Foam::Waiting);
  for (std::size_t k = 0; k < object().child_count(); ++k) {
    eng::Object* look = object().child(k);
    auto n = static_cast<std::uint32_t>(k);
    look->set_local_rotation(360.0f * spread01(n * 2654435761u + 17u));
    float s = 0.8f + 0.45f * spread01(n * 40503u + 91u);
    look->set_local_scale({s, s});
    show(look, false);
  }
}

void Foam_Trail::update() {
  eng::Object* group = pieces.get();
  auto* layer = film ? film->get<eng::Sprite>() : nullptr;
  if (!group || (layer && !layer->enabled())) {
    object().set_active(false);  // the face is rinsed: nothing more to follow
    return;
  }
  for (std::size_t k = 0; k < state_.size(); ++k) {
    eng::Object* piece = group->child(k);
    if (!piece || state_[k] == Foam::Gone) continue;
    if (state_[k] == Foam::Waiting && !piece->active_self()) {
      state_[k] = Foam::Shown;
      show(object().child(k), true);
    } else if (state_[k] == Foam::Shown && piece->active_self()) {
      eng::Object* washed = piece->child(std::size_t{0});
      if (washed && washed->active_self()) {
        state_[k] = Foam::Gone;
        show(object().child(k), false);
      }
    }
  }
}

SALON_REGISTER(Foam_Trail) { t.field("pieces", &Foam_Trail::pieces).field("film", &Foam_Trail::film); }
