#include "spa/Foam_Trail.h"

#include <cmath>

#include "platform/render/sprite.h"

namespace {
// A fixed spread of turns and sizes, so that the foam of a grid of pieces does not look like a grid.
float spread01(std::uint32_t x) {
  // Mixes the bits so that neighbouring indexes give unrelated values; the low 16 bits become a
  // number from 0 up to but not including 1.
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
  // The added 17 and 91 keep index 0 from hashing to 0, which would give it no turn and the
  // smallest size.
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
  const std::size_t blobs = object().child_count();
  state_.assign(blobs, Foam::Waiting);
  for (std::size_t j = 0; j < blobs; ++j) {
    scatter(object().child(j), j, 0.8f, 1.05f);
    show(object().child(j), false);
  }
  blob_of_.clear();
  eng::Object* group = pieces.get();
  if (!group || blobs == 0) return;
  for (std::size_t k = 0; k < group->child_count(); ++k) {
    eng::Vec3 p = group->child(k)->world_position();
    std::size_t best = 0;
    float best_d = 0;
    for (std::size_t j = 0; j < blobs; ++j) {
      eng::Vec3 b = object().child(j)->world_position();
      float d = (b.x - p.x) * (b.x - p.x) + (b.y - p.y) * (b.y - p.y);
      // Squared distances are enough for comparing. On a tie the blob with the lower index wins.
      if (j == 0 || d < best_d) best = j, best_d = d;
    }
    // Entry k belongs to child k of the group, so the pieces must keep their order after this.
    blob_of_.push_back(best);
  }
}

void Foam_Trail::update() {
  eng::Object* group = pieces.get();
  auto* layer = film ? film->get<eng::Sprite>() : nullptr;
  if (layer && layer->enabled()) film_shown_ = true;
  if (!group || (layer && film_shown_ && !layer->enabled())) {
    object().set_active(false);  // the face is rinsed: nothing more to follow
    return;
  }
  if (layer && !film_shown_) return;  // a film laid later (the mask): nothing to follow yet
  for (std::size_t k = 0; k < blob_of_.size(); ++k) {
    eng::Object* piece = group->child(k);
    Foam& blob = state_[blob_of_[k]];
    if (!piece || blob == Foam::Gone) continue;
    if (blob == Foam::Waiting && !piece->active_self()) {
      blob = Foam::Shown;
      show(object().child(blob_of_[k]), true);
    } else if (blob == Foam::Shown && piece->active_self()) {
      eng::Object* washed = piece->child(std::size_t{0});
      if (washed && washed->active_self()) {
        blob = Foam::Gone;
        show(object().child(blob_of_[k]), false);
      }
    }
  }
}

SALON_REGISTER(Scattered_Looks) {
  t.field("min_scale", &Scattered_Looks::min_scale).field("max_scale", &Scattered_Looks::max_scale);
}

SALON_REGISTER(Foam_Trail) { t.field("pieces", &Foam_Trail::pieces).field("film", &Foam_Trail::film); }
