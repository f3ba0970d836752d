/*
 * Tracks box areas and, once per step, tells the behaviours on both objects when two live trigger
 * areas begin to overlap. Setters and the transform and state hooks only queue an area; step()
 * then recomputes its rectangle, files it in a hash grid, drops stale contacts, finds new ones and
 * last of all delivers the begins. Contacts are symmetric: each area of a pair lists the other, so
 * both lists must change together. Only the flat rectangle is compared, not depth, and the end of
 * an overlap is not announced. The world holds plain pointers, which the constructor and
 * destructor of an area add and remove.
 */
#include "platform/physics/box_area.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace eng {

namespace {
int g_next_area_id = 1;

// Puts cx in the high half and cy in the low half. The unsigned cast keeps a negative cy out of
// the high half: cell (0, -1) gives 0x00000000FFFFFFFF.
std::int64_t cell_key(int cx, int cy) {
  return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
}
}  // namespace

BoxArea::BoxArea() : id_(g_next_area_id++) {
  hears_transform_ = true;
  // With no current engine world_ stays null: the area still answers questions about its shape,
  // but changed() does nothing and it joins no overlaps.
  if (Engine* e = Engine::current()) {
    world_ = &e->triggers();
    world_->add(this);
  }
}

BoxArea::~BoxArea() {
  if (world_) world_->remove(this);
}

// The queued_ flag keeps an area in the queue once, however many setters and hooks fire between
// two steps.
void BoxArea::changed() {
  if (world_ && !queued_) world_->queue(*this);
}

void BoxArea::set_centre(Vec3 c) { if (!(c == centre_)) { centre_ = c; changed(); } }
void BoxArea::set_size(Vec3 s) { if (!(s == size_)) { size_ = s; changed(); } }
void BoxArea::set_trigger(bool t) { if (t != trigger_) { trigger_ = t; changed(); } }

// The centre goes through the whole matrix, but the size is only scaled, so a rotated object moves
// its box without turning it. The absolute value keeps l <= r under a mirroring scale: size 1 at
// scale -2 gives a half width of 1.
Rect BoxArea::world_rect() const {
  const Affine& m = object().world_matrix();
  Vec2 c = m.apply({centre_.x, centre_.y});
  Vec2 s = object().world_scale();
  float hx = std::fabs(size_.x * s.x) * 0.5f, hy = std::fabs(size_.y * s.y) * 0.5f;
  return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

float BoxArea::world_near_z() const { return object().world_matrix().tz + centre_.z - size_.z * 0.5f; }

TriggerWorld::TriggerWorld() = default;

TriggerWorld::~TriggerWorld() {
  // Areas that outlive the world (held outside the tree) must not reach back into it.
  for (BoxArea* a : dense_)
    if (a) a->world_ = nullptr;
}

void TriggerWorld::add(BoxArea* a) {
  by_id_[a->id_] = a;
  a->dense_index_ = dense_.size();
  dense_.push_back(a);
  // A new area counts as changed, so the next step tests it. Its rectangle is not read here, as
  // this runs from its constructor.
  queue(*a);
}

void TriggerWorld::queue(BoxArea& a) {
  a.queued_ = true;
  a.queue_index_ = queued_.size();
  queued_.push_back(&a);
}

void TriggerWorld::remove(BoxArea* a) {
  // The neighbours must forget the area before it goes, since their contact lists point at it.
  unlink(*a);
  grid_remove(*a);
  by_id_.erase(a->id_);
  // Unloading a scene removes every area; erasing one by one would cost n^2.
  if (a->dense_index_ < dense_.size() && dense_[a->dense_index_] == a) {
    // A null in place of an erase keeps the dense_index_ of the other areas right until compact()
    // renumbers them.
    dense_[a->dense_index_] = nullptr;
    ++holes_;
  }
  if (a->queued_ && a->queue_index_ < queued_.size() && queued_[a->queue_index_] == a) queued_[a->queue_index_] = nullptr;
  a->queued_ = false;
  a->world_ = nullptr;
}

void TriggerWorld::compact() {
  if (holes_ == 0) return;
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
  // Each pair stands in two contact lists, so the sum counts it twice.
  return n / 2;
}

bool TriggerWorld::overlapping(const BoxArea& a, const BoxArea& b) const {
  return std::find(a.contacts_.begin(), a.contacts_.end(), &b) != a.contacts_.end();
}

std::size_t TriggerWorld::bookkeeping() const {
  std::size_t n = by_id_.size() + (dense_.size() - holes_) + queued_.size() + grid_.size();
  for (auto& [key, cell] : grid_) n += cell.size();
  return n;
}

void TriggerWorld::unlink(BoxArea& a) {
  for (BoxArea* other : a.contacts_) std::erase(other->contacts_, &a);
  a.contacts_.clear();
}

void TriggerWorld::grid_remove(BoxArea& a) {
  for (auto key : a.cells_) {
    auto it = grid_.find(key);
    if (it == grid_.end()) continue;
    std::erase(it->second, &a);
    // Empty cells are dropped, so an area that wanders leaves no trail of cells behind it.
    if (it->second.empty()) grid_.erase(it);
  }
  a.cells_.clear();
}

void TriggerWorld::grid_insert(BoxArea& a) {
  // floor, not a plain cast, keeps cells even across zero: -0.1 / 0.25 is -0.4, which belongs to
  // cell -1, while a cast would give 0. A span from 0.1 to 0.6 covers cells 0 to 2.
  int x0 = static_cast<int>(std::floor(a.rect_.l / kCell)), x1 = static_cast<int>(std::floor(a.rect_.r / kCell));
  int y0 = static_cast<int>(std::floor(a.rect_.b / kCell)), y1 = static_cast<int>(std::floor(a.rect_.t / kCell));
  // A huge area goes in one overflow cell rather than thousands of grid cells.
  if (static_cast<std::int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > 256) {
    // 16 by 16 cells still go in the grid; 17 by 16 makes 272 and lands here.
    a.cells_.push_back(cell_key(INT32_MIN, INT32_MIN));
  } else {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) a.cells_.push_back(cell_key(x, y));
  }
  for (auto key : a.cells_) grid_[key].push_back(&a);
}

void TriggerWorld::step() {
  compact();
  if (queued_.empty()) return;
  moved_.clear();
  for (BoxArea* a : queued_) {
    if (!a) continue;
    a->queued_ = false;
    bool live = a->trigger_ && a->live();
    if (!live) {
      // Forgetting the rectangle and the contacts means that an area found switched off here
      // begins its overlaps anew when it comes back.
      a->seen_live_ = false;
      grid_remove(*a);
      unlink(*a);
      continue;
    }
    Rect r = a->world_rect();
    // A change that leaves the rectangle where it was (a parent's tween that ends where it began,
    // an area switched off and on) needs no new test.
    if (a->seen_live_ && r == a->rect_) continue;
    a->seen_live_ = true;
    grid_remove(*a);
    a->rect_ = r;
    grid_insert(*a);
    moved_.push_back(a);
  }
  // Emptied before any delivery, so changes made by handlers wait for the next step.
  queued_.clear();
  if (moved_.empty()) return;

  begins_.clear();
  const std::int64_t overflow = cell_key(INT32_MIN, INT32_MIN);
  // All moved areas are refiled by now, so two that moved in the same step are compared at their
  // new places. The first of them records the pair in both lists and the second finds it there,
  // which gives one begin.
  for (BoxArea* m : moved_) {
    // Drop contacts that no longer overlap.
    for (std::size_t i = m->contacts_.size(); i-- > 0;) {
      // Walking from the back lets entry i be erased without skipping another.
      BoxArea* o = m->contacts_[i];
      if (!o->rect_.overlaps(m->rect_) || !o->seen_live_) {
        std::erase(o->contacts_, m);
        m->contacts_.erase(m->contacts_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    // New contacts from the cells this area covers (and the overflow cell).
    const std::uint64_t stamp = ++query_stamp_;
    // Stamping the area itself keeps it from pairing with itself. Others are stamped as they are
    // met, so one that shares several cells is looked at once per query.
    m->query_stamp_ = stamp;
    auto visit_cell = [&](std::int64_t key) {
      auto it = grid_.find(key);
      if (it == grid_.end()) return;
      for (BoxArea* o : it->second) {
        if (o->query_stamp_ == stamp) continue;
        o->query_stamp_ = stamp;
        if (!o->seen_live_ || !o->rect_.overlaps(m->rect_)) continue;
        if (std::find(m->contacts_.begin(), m->contacts_.end(), o) != m->contacts_.end()) continue;
        m->contacts_.push_back(o);
        o->contacts_.push_back(m);
        begins_.emplace_back(m->id_, o->id_);
      }
    };
    for (auto key : m->cells_) visit_cell(key);
    // Huge areas are filed only in the overflow cell, so an ordinary area must look there too, and
    // a huge one must visit every other cell.
    if (std::find(m->cells_.begin(), m->cells_.end(), overflow) == m->cells_.end()) visit_cell(overflow);
    else
      for (auto& [key, cell] : grid_) if (key != overflow) visit_cell(key);
  }

  // Deliver after the pairs are known; a handler may switch areas off or destroy objects.
  for (auto [aid, bid] : begins_) {
    // Ids are looked up afresh because an earlier handler may have destroyed either area; area()
    // then gives null.
    BoxArea* a = area(aid);
    BoxArea* b = area(bid);
    if (!a || !b || !a->live() || !b->live()) continue;
    Ref<Component> ra(a), rb(b);
    deliver(aid, bid);
    if (ra && rb) deliver(bid, aid);
  }
}

// Tells the behaviours of `mine`'s object, those it had when delivery began, of the begin.
void TriggerWorld::deliver(int mine, int other) {
  BoxArea* a = area(mine);
  if (!a) return;
  Object& o = a->object();
  Ref<Object> keep(&o);
  const std::size_t count = o.components().size();
  // Components added by a handler lie past count and are not told; the second bound covers a list
  // that a handler made shorter.
  for (std::size_t i = 0; i < count && keep && i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->is_behaviour() || !c->live()) continue;
    // Both areas are looked up again before each call, since the behaviour called before may have
    // removed one.
    BoxArea* m = area(mine);
    BoxArea* b = area(other);
    if (!m || !b) return;
    static_cast<Behaviour*>(c)->on_overlap_begin(*m, *b);
  }
}

}  // namespace eng
