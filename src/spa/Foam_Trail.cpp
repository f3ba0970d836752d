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

void scatter(eng::Object* look, std::size_t k, float min_scale, float max_scale) {
  if (!look) return;
  auto n = static_cast<std::uint32_t>(k);
  look->set_local_rotation(360.0f * spread01(n * 2654435761u + 17u));
  float s = min_scale + (max_scale - min_scale) * spread01(n * 40503u + 91u);
  look->set_local_scale({s, s});
}
}  // namespace

void Scattered_Looks::start() {
  for (std::size_t k = 0; k < object().child_count(); ++k)
    if (eng::Object* piece = object().child(k)) scatter(piece->child(std::size_t{0}), k, min_scale, max_scale);
}

void Foam_Trail::start() {
  state_.assign(object().child_count(), Foam::Waiting);
  for (std::size_t k = 0; k < object().child_count(); ++k) {
    scatter(object().child(k), k, 0.8f, 1.25f);
    show(object().child(k), false);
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

SALON_REGISTER(Scattered_Looks) {
  t.field("min_scale", &Scattered_Looks::min_scale).field("max_scale", &Scattered_Looks::max_scale);
}

SALON_REGISTER(Foam_Trail) { t.field("pieces", &Foam_Trail::pieces).field("film", &Foam_Trail::film); }
