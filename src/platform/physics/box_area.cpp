/*
 * Finds trigger boxes that start to overlap and tells the behaviours on both objects. A BoxArea
 * registers with the current engine's TriggerWorld and raises version_ when its shape or state
 * changes; step() compares this and the transform version with the values last seen to pick the
 * changed areas. Those are placed in a uniform grid again and tested against areas sharing a cell.
 * Each pair is kept in contacts_ on both sides, as ids, so a destroyed area is simply not found.
 */
#include "platform/physics/box_area.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace eng {

namespace {
int g_next_area_id = 1;

std::int64_t cell_key(int cx, int cy) {
  // The unsigned cast stops a negative cy from spreading its sign bits over cx: (1, -1) gives
  // 0x00000001FFFFFFFF.
  return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
}
}  // namespace

BoxArea::BoxArea() : id_(g_next_area_id++) {
  if (Engine* e = Engine::current()) e->triggers().add(this);
}

BoxArea::~BoxArea() {
  if (Engine* e = Engine::current()) e->triggers().remove(this);
}

// Writing an equal value leaves version_ alone, so setting the same centre every frame does not
// cause a new test.
void BoxArea::set_centre(Vec3 c) { if (!(c == centre_)) { centre_ = c; ++version_; } }
void BoxArea::set_size(Vec3 s) { if (!(s == size_)) { size_ = s; ++version_; } }
void BoxArea::set_trigger(bool t) { if (t != trigger_) { trigger_ = t; ++version_; } }

Rect BoxArea::world_rect() const {
  const Affine& m = object().world_matrix();
  Vec2 c = m.apply({centre_.x, centre_.y});
  Vec2 s = object().world_scale();
  // Only scale affects the extents, so rotation does not turn the box. fabs keeps left below right
  // under a mirrored scale: size 2 at scale -1.5 gives a half width of 1.5.
  float hx = std::fabs(size_.x * s.x) * 0.5f, hy = std::fabs(size_.y * s.y) * 0.5f;
  return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

float BoxArea::world_near_z() const { return object().world_matrix().tz + centre_.z - size_.z * 0.5f; }

TriggerWorld::TriggerWorld() = default;

void TriggerWorld::add(BoxArea* a) {
  by_id_[a->id_] = a;
  a->dense_index_ = dense_.size();
  dense_.push_back(a);
}

void TriggerWorld::remove(BoxArea* a) {
  unlink(*a);
  grid_remove(*a);
  by_id_.erase(a->id_);
  // Unloading a scene removes every area; erasing one by one would cost n^2.
  if (a->dense_index_ < dense_.size() && dense_[a->dense_index_] == a) {
    // The null keeps the other areas' dense_index_ values right until compact() closes the gap.
    dense_[a->dense_index_] = nullptr;
    ++holes_;
  }
}

void TriggerWorld::compact() {
  if (holes_ == 0) return;
  // Erasing keeps the order of creation that areas() promises, but shifts positions, so every
  // index is written anew.
  std::erase(dense_, nullptr);
  for (std::size_t i = 0; i < dense_.size(); ++i) dense_[i]->dense_index_ = i;
  holes_ = 0;
}

BoxArea* TriggerWorld::area(int id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : it->second;
}

std::size_t TriggerWorld::pair_count() const {
  std::size_t n = 0;
  for (auto* a : dense_) n += a ? a->contacts_.size() : 0;
  // Each pair is counted once from either side.
  return n / 2;
}

bool TriggerWorld::overlapping(const BoxArea& a, const BoxArea& b) const {
  return std::find(a.contacts_.begin(), a.contacts_.end(), b.id_) != a.contacts_.end();
}

void TriggerWorld::unlink(BoxArea& a) {
  for (int other : a.contacts_)
    if (BoxArea* o = area(other)) std::erase(o->contacts_, a.id_);
  a.contacts_.clear();
}

void TriggerWorld::grid_remove(BoxArea& a) {
  // Uses the keys saved at insertion, so it works even after the area has moved. Empty cells are
  // erased to keep the grid from growing along the path of moving areas.
  for (auto key : a.cells_) {
    auto it = grid_.find(key);
    if (it == grid_.end()) continue;
    std::erase(it->second, a.id_);
    if (it->second.empty()) grid_.erase(it);
  }
  a.cells_.clear();
}

void TriggerWorld::grid_insert(BoxArea& a) {
  // floor is needed below zero: -0.1 / 0.25 is -0.4, which belongs to cell -1, while a plain cast
  // gives 0.
  int x0 = static_cast<int>(std::floor(a.rect_.l / kCell)), x1 = static_cast<int>(std::floor(a.rect_.r / kCell));
  int y0 = static_cast<int>(std::floor(a.rect_.b / kCell)), y1 = static_cast<int>(std::floor(a.rect_.t / kCell));
  // A huge area goes in one overflow cell rather than thousands of grid cells.
  if (static_cast<std::int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > 256) {
    // An area 4.1 units wide and high from the origin covers 17 by 17 cells, 289 in all, and lands
    // here.
    a.cells_.push_back(cell_key(INT32_MIN, INT32_MIN));
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) a.cells_.push_back(cell_key(x, y));
  }
  for (auto key : a.cells_) grid_[key].push_back(a.id_);
}

void TriggerWorld::step() {
  compact();
  moved_.clear();
  for (BoxArea* a : dense_) {
    bool live = a->trigger_ && a->live();
    // A dead area reads as version 0, so moving its object does not bring it back into the work
    // below.
    std::uint64_t tv = live ? a->object().transform_version() : 0;
    if (live == a->seen_live_ && a->version_ == a->seen_version_ && tv == a->seen_transform_) continue;
    a->seen_live_ = live;
    a->seen_version_ = a->version_;
    a->seen_transform_ = tv;
    grid_remove(*a);
    if (!live) {
      // Contacts end without a callback. If the area comes back while still overlapping, that
      // counts as a new begin.
      unlink(*a);
      continue;
    }
    a->rect_ = a->world_rect();
    grid_insert(*a);
    moved_.push_back(a);
  }
  if (moved_.empty()) return;

  begins_.clear();
  const std::int64_t overflow = cell_key(INT32_MIN, INT32_MIN);
  // By now every changed area has its new rect_, so two areas that moved in the same step are
  // compared at their new places.
  for (BoxArea* m : moved_) {
    // Drop contacts that no longer overlap.
    for (std::size_t i = m->contacts_.size(); i-- > 0;) {
      BoxArea* o = area(m->contacts_[i]);
      if (!o || !o->rect_.overlaps(m->rect_) || !o->seen_live_) {
        if (o) std::erase(o->contacts_, m->id_);
        m->contacts_.erase(m->contacts_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    // New contacts from the cells this area covers (and the overflow cell).
    ++query_stamp_;
    // The stamp marks ids already tested for this area, so an area sharing several cells is tested
    // once and visited_ needs no clearing between queries.
    auto visit_cell = [&](std::int64_t key) {
      auto it = grid_.find(key);
      if (it == grid_.end()) return;
      for (int oid : it->second) {
        if (oid == m->id_) continue;
        auto& stamp = visited_[oid];
        if (stamp == query_stamp_) continue;
        stamp = query_stamp_;
        BoxArea* o = area(oid);
        if (!o || !o->seen_live_ || !o->rect_.overlaps(m->rect_)) continue;
        // Already known pairs give no second begin. This also covers two moved areas, where the
        // first one handled has added the contact to both.
        if (std::find(m->contacts_.begin(), m->contacts_.end(), oid) != m->contacts_.end()) continue;
        m->contacts_.push_back(oid);
        o->contacts_.push_back(m->id_);
        begins_.emplace_back(m->id_, oid);
      }
    };
    for (auto key : m->cells_) visit_cell(key);
    // Huge areas sit only in the overflow cell, so an ordinary area must look there as well, and a
    // huge one must search the whole grid.
    if (std::find(m->cells_.begin(), m->cells_.end(), overflow) == m->cells_.end()) visit_cell(overflow);
    else
      for (auto& [key, ids] : grid_) if (key != overflow) visit_cell(key);
  }

  // Deliver after the pairs are known; a handler may switch areas off or destroy objects.
  for (auto [aid, bid] : begins_) {
    // Looked up again by id, since an earlier handler may have destroyed either area.
    BoxArea* a = area(aid);
    BoxArea* b = area(bid);
    if (!a || !b || !a->live() || !b->live()) continue;
    Ref<Component> ra(a), rb(b);
    for (auto* beh : a->object().get_all<Behaviour>()) {
      // Both references are tested before beh, because the previous handler may have removed the
      // object that owns it.
      if (!ra || !rb) break;
      if (beh->live()) beh->on_overlap_begin(*a, *b);
    }
    if (!ra || !rb) continue;
    for (auto* beh : b->object().get_all<Behaviour>()) {
      if (!ra || !rb) break;
      if (beh->live()) beh->on_overlap_begin(*b, *a);
    }
  }
}

}  // namespace eng
