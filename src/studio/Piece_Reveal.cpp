#include "studio/Piece_Reveal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"

namespace {

// A cell of a sprite: the same picture, trimmed to the cell, so it draws where that part of the
// sprite draws. Kept for the run, as the manifest's own sprites are: a frame's drawing may still
// hold one after the layer has changed colour.
const eng::SpriteDef& cell_of(const eng::SpriteDef& def, int x, int y, int w, int h) {
  static std::map<std::string, std::unique_ptr<eng::SpriteDef>> cells;
  std::string key = def.id + "#" + std::to_string(def.atlas) + ":" + std::to_string(def.x) + "," +
                    std::to_string(def.y) + "/" + std::to_string(x) + "," + std::to_string(y) + "," +
                    std::to_string(w) + "," + std::to_string(h);
  auto& made = cells[key];
  if (!made) {
    made = std::make_unique<eng::SpriteDef>(def);
    made->id = key;
    made->x = def.x + (x - def.trim_x);
    made->y = def.y + (y - def.trim_y);
    made->w = w;
    made->h = h;
    made->trim_x = x;
    made->trim_y = y;
  }
  return *made;
}

}  // namespace

eng::Object& Piece_Reveal::holder() {
  std::string name = object().name + kHolderSuffix;
  if (eng::Object* h = object().child(name)) return *h;
  return object().create_child(name);
}

void Piece_Reveal::show_cells(bool on) {
  if (eng::Object* h = object().child(object().name + kHolderSuffix); h && h->active_self() != on) h->set_active(on);
}

void Piece_Reveal::cut(const eng::SpriteDef& def) {
  cut_from_ = &def;
  eng::Object& into = holder();
  eng::Object* group = pieces.get();
  // Where the pieces lie in the layer's own units.
  const eng::Affine to_layer = object().world_matrix().inverse();
  struct Spot {
    eng::Object* piece;
    eng::Vec2 at;
  };
  std::vector<Spot> spots;
  if (group)
    for (const auto& p : group->children()) {
      eng::Vec3 w = p->world_position();
      spots.push_back({p.get(), to_layer.apply({w.x, w.y})});
    }
  // On a grid a third of the pieces' spacing, every spot of the picture is shown by the pieces
  // within a brush's reach of it (its nearest always among them, named first), so a stroke shows
  // a soft band of lashes rather than a row of squares; spots shown by the same pieces are then
  // joined into as few rectangles as they make.
  const int step = std::max(1, static_cast<int>(std::lround(cell * def.ppu / 3)));
  const float reach = cell * kReach;
  const float pivot_x = def.pivot_x * static_cast<float>(def.width), pivot_y = def.pivot_y * static_cast<float>(def.height);
  struct Rect {
    std::vector<int> by;  // indices into spots, the nearest first
    int x0, x1, y0, y1;   // pixels [x0, x1) x [y0, y1), y down
  };
  std::vector<Rect> done, open;
  for (int y = def.trim_y; y < def.trim_y + def.h && !spots.empty(); y += step) {
    const int y1 = std::min(y + step, def.trim_y + def.h);
    std::vector<Rect> row;
    for (int x = def.trim_x; x < def.trim_x + def.w; x += step) {
      const int x1 = std::min(x + step, def.trim_x + def.w);
      const eng::Vec2 centre{((x + x1) * 0.5f - pivot_x) / def.ppu, (static_cast<float>(def.height) - (y + y1) * 0.5f - pivot_y) / def.ppu};
      int nearest = 0;
      float best = std::numeric_limits<float>::max();
      std::vector<int> by;
      for (std::size_t i = 0; i < spots.size(); ++i) {
        float dx = spots[i].at.x - centre.x, dy = spots[i].at.y - centre.y, d = dx * dx + dy * dy;
        if (d < best) best = d, nearest = static_cast<int>(i);
        if (d <= reach * reach) by.push_back(static_cast<int>(i));
      }
      std::erase(by, nearest);
      by.insert(by.begin(), nearest);
      if (!row.empty() && row.back().by == by) row.back().x1 = x1;
      else row.push_back({std::move(by), x, x1, y, y1});
    }
    // A run the row above had too, over the same columns, grows down; the rest are finished.
    std::vector<Rect> next;
    for (Rect& r : row) {
      auto above = std::find_if(open.begin(), open.end(), [&](const Rect& o) { return o.by == r.by && o.x0 == r.x0 && o.x1 == r.x1; });
      if (above != open.end()) {
        r.y0 = above->y0;
        open.erase(above);
      }
      next.push_back(std::move(r));
    }
    for (Rect& r : open) done.push_back(std::move(r));
    open = std::move(next);
  }
  for (Rect& r : open) done.push_back(std::move(r));
  std::size_t used = 0;
  for (const Rect& r : done) {
    if (used == cells_.size()) {
      eng::Object& tile = into.create_child("cell");
      tile.add<eng::Sprite>();
      cells_.push_back({eng::Ref<eng::Object>(&tile), {}});
    }
    Cell& c = cells_[used++];
    eng::Object* tile = c.tile.get();
    if (!tile) continue;
    tile->name = spots[static_cast<std::size_t>(r.by.front())].piece->name + kCellSuffix;
    tile->get<eng::Sprite>()->sprite = &cell_of(def, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    c.by.clear();
    for (int i : r.by) c.by.emplace_back(spots[static_cast<std::size_t>(i)].piece);
  }
  for (std::size_t i = used; i < cells_.size(); ++i)
    if (eng::Object* tile = cells_[i].tile.get()) tile->set_active(false);
  cells_.resize(used);
}

void Piece_Reveal::update() {
  auto* layer = object().get<eng::Sprite>();
  if (!layer) return;
  eng::Object* group = pieces.get();
  const bool painting = group && group->active_self() && layer->enabled() && layer->sprite;
  if (!painting) {
    show_cells(false);
    if (layer->color.a != 1) layer->color.a = 1;
    return;
  }
  if (layer->sprite != cut_from_) cut(*layer->sprite);
  show_cells(true);
  layer->color.a = 0;
  for (const Cell& c : cells_) {
    eng::Object* tile = c.tile.get();
    if (!tile) continue;
    const bool wiped = std::any_of(c.by.begin(), c.by.end(), [](const eng::Ref<eng::Object>& p) { return p && !p->active_self(); });
    if (tile->active_self() != wiped) tile->set_active(wiped);
    auto* s = tile->get<eng::Sprite>();
    s->order = layer->order;
    s->color = {layer->color.r, layer->color.g, layer->color.b, 1};
  }
}

SALON_REGISTER(Piece_Reveal) { t.field("pieces", &Piece_Reveal::pieces).field("cell", &Piece_Reveal::cell); }
