#include "platform/backend/view.h"

#include <algorithm>
#include <cmath>

namespace eng {

ViewMapping letterbox(int screen_w, int screen_h) {
  ViewMapping v;
  // At least one pixel each way keeps the scale above zero, as screen_to_canvas divides by it.
  float w = static_cast<float>(std::max(screen_w, 1)), h = static_cast<float>(std::max(screen_h, 1));
  v.scale = std::min(w / kDesignWidth, h / kDesignHeight);
  // Whole-pixel offsets: a 1000 x 720 screen gives scale 0.78125, a view 562.5 high and top =
  // floor(78.75) = 78.
  v.left = std::floor((w - v.width()) * 0.5f);
  v.top = std::floor((h - v.height()) * 0.5f);
  return v;
}

bool wants_landscape(int screen_w, int screen_h) { return screen_w > 0 && screen_h > screen_w; }

Color letterbox_bar_color(Color c) { return {c.r * 0.72f + 0.06f, c.g * 0.62f + 0.04f, c.b * 0.72f + 0.08f, 1}; }

Vec2 canvas_to_screen(const ViewMapping& v, Vec2 c) {
  return {v.left + (c.x + kDesignWidth * 0.5f) * v.scale, v.top + (kDesignHeight * 0.5f - c.y) * v.scale};
}

Vec2 screen_to_canvas(const ViewMapping& v, Vec2 s) {
  return {(s.x - v.left) / v.scale - kDesignWidth * 0.5f, kDesignHeight * 0.5f - (s.y - v.top) / v.scale};
}

Affine item_to_screen(const DrawList& list, const DrawItem& item, const ViewMapping& v) {
  // canvas -> screen: scale, flip y, move the origin to the view's centre
  Affine to_screen{v.scale, 0, 0, -v.scale, v.left + kDesignWidth * 0.5f * v.scale, v.top + kDesignHeight * 0.5f * v.scale};
  if (item.ui) return to_screen * item.transform;
  // Canvas units per world unit: a view height of 7.2, also used when none is set, gives 100.
  float k = kDesignHeight / (list.view_height > 0 ? list.view_height : 7.2f);
  Affine world_to_canvas{k, 0, 0, k, -list.view_centre.x * k, -list.view_centre.y * k};
  return to_screen * world_to_canvas * item.transform;
}

ScreenQuad item_quad(const DrawList& list, const DrawItem& item, const ViewMapping& v) {
  Affine m = item_to_screen(list, item, v);
  const Rect& r = item.local;
  // The local rect of a mirrored sprite is already mirrored; its image runs right to left.
  float left = item.flip_x ? r.r : r.l, right = item.flip_x ? r.l : r.r;
  return {m.apply({left, r.t}), m.apply({right, r.t}), m.apply({left, r.b})};
}

namespace {
// World text is sized in hundredths of a world unit, so at the fallback view height size 30 spans
// 30 canvas units, as it would in the UI.
float local_text_size(const DrawItem& item) { return item.ui ? item.text_size : item.text_size / 100.0f; }
}  // namespace

float text_pixel_size(const DrawList& list, const DrawItem& item, const ViewMapping& v) {
  Affine m = item_to_screen(list, item, v);
  // The root of the determinant is the mean scale of both axes; the y flip can make it negative,
  // hence fabs.
  float px = local_text_size(item) * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  return std::clamp(std::round(px), 4.0f, 400.0f);
}

Affine text_frame(const DrawList& list, const DrawItem& item, const ViewMapping& v, float px) {
  // Undoes the rounding of px: a wanted 26.67 pixels is rasterised at 27 and drawn slightly
  // smaller, so layout does not jump.
  float k = local_text_size(item) / px;  // local units per raster pixel
  // Raster y runs down and local y up; without the minus the text would stand on its head.
  return item_to_screen(list, item, v) * Affine{k, 0, 0, -k, 0, 0};
}

ScreenQuad text_quad(const DrawList& list, const DrawItem& item, const ViewMapping& v, float px, float w, float h) {
  Affine m = text_frame(list, item, v, px);
  float x0 = item.align == "left" ? 0.0f : item.align == "right" ? -w : -w * 0.5f;
  return {m.apply({x0, -h * 0.5f}), m.apply({x0 + w, -h * 0.5f}), m.apply({x0, h * 0.5f})};
}

namespace {
struct Box {
  float x0, y0, x1, y1;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  void add(const Box& o) {
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
};
// The quad's screen bounds, a pixel wider each way for its filtered edge.
Box bounds(const ScreenQuad& q) {
  const Vec2 br = q.br();
  return {std::min({q.tl.x, q.tr.x, q.bl.x, br.x}) - 1, std::min({q.tl.y, q.tr.y, q.bl.y, br.y}) - 1,
          std::max({q.tl.x, q.tr.x, q.bl.x, br.x}) + 1, std::max({q.tl.y, q.tr.y, q.bl.y, br.y}) + 1};
}
// How many runs back an item looks for its own: enough for a screen of cards, and bounded.
constexpr std::size_t kLookBack = 48;
}  // namespace

std::vector<int> batched_order(const std::vector<OrderedQuad>& items) {
  // Runs chain their items through `next` (flat arrays, not a list per run: this is every frame).
  struct Run {
    long key;
    Box all;
    int first, last;
  };
  const int n = static_cast<int>(items.size());
  std::vector<Run> runs;
  std::vector<Box> boxes(items.size());
  std::vector<int> next(items.size(), -1);
  for (int i = 0; i < n; ++i) {
    const OrderedQuad& it = items[static_cast<std::size_t>(i)];
    const Box b = boxes[static_cast<std::size_t>(i)] = bounds(it.quad);
    // The earliest run of its key it can reach: cards alike then draw layer by layer (every
    // card's frame, then every figure) instead of card by card. With none, it starts a run of its
    // own as early as it can go, so that what follows it on its card can still reach its own runs.
    std::size_t join = runs.size(), reach = runs.size();
    for (std::size_t back = 0; back < runs.size() && back < kLookBack; ++back) {
      const std::size_t at = runs.size() - 1 - back;
      const Run& r = runs[at];
      if (it.key >= 0 && r.key == it.key) join = at;
      if (r.all.overlaps(b)) {
        bool blocked = false;
        for (int m = r.first; m >= 0 && !blocked; m = next[static_cast<std::size_t>(m)])
          blocked = boxes[static_cast<std::size_t>(m)].overlaps(b);
        if (blocked) break;
      }
      reach = at;
    }
    if (join == runs.size()) {
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(it.key >= 0 ? reach : runs.size()), Run{it.key, b, i, i});
      continue;
    }
    Run& r = runs[join];
    r.all.add(b);
    next[static_cast<std::size_t>(r.last)] = i;
    r.last = i;
  }
  std::vector<int> order;
  order.reserve(items.size());
  for (const Run& r : runs)
    for (int m = r.first; m >= 0; m = next[static_cast<std::size_t>(m)]) order.push_back(m);
  return order;
}

namespace {
bool same_affine(const Affine& p, const Affine& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty && p.tz == q.tz;
}
}  // namespace

bool same_draw_item(const DrawItem& p, const DrawItem& q) {
  return p.kind == q.kind && p.ui == q.ui && p.sprite == q.sprite && same_affine(p.transform, q.transform) &&
         p.local == q.local && p.color == q.color && p.flip_x == q.flip_x && p.bleed == q.bleed &&
         p.text_size == q.text_size && p.text == q.text && p.align == q.align && p.group == q.group;
}

bool same_picture(const DrawList& a, const DrawList& b) {
  return a.clear == b.clear && a.view_height == b.view_height && a.view_centre == b.view_centre &&
         std::equal(a.items.begin(), a.items.end(), b.items.begin(), b.items.end(), same_draw_item);
}

PixelBox PixelBox::joined(const PixelBox& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::cut_to(const PixelBox& o) const {
  PixelBox c{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return c.empty() ? PixelBox{} : c;
}

PixelBox pixels_of(const ScreenQuad& q) {
  const Vec2 br = q.br();
  const float xs[] = {q.tl.x, q.tr.x, q.bl.x, br.x}, ys[] = {q.tl.y, q.tr.y, q.bl.y, br.y};
  const float l = *std::min_element(xs, xs + 4), r = *std::max_element(xs, xs + 4);
  const float t = *std::min_element(ys, ys + 4), b = *std::max_element(ys, ys + 4);
  // Far off screen (or not a number): the whole screen, which every box is cut to.
  constexpr float kFar = 1e8f;
  if (!(l > -kFar && r < kFar && t > -kFar && b < kFar)) return {-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
  return {int(std::floor(l)) - 1, int(std::floor(t)) - 1, int(std::ceil(r)) + 1, int(std::ceil(b)) + 1};
}

ChangedItems changed_items(const DrawList& before, const DrawList& after) {
  const auto& a = before.items;
  const auto& b = after.items;
  std::size_t front = 0;
  while (front < a.size() && front < b.size() && same_draw_item(a[front], b[front])) ++front;
  std::size_t back = 0;
  while (back < a.size() - front && back < b.size() - front &&
         same_draw_item(a[a.size() - 1 - back], b[b.size() - 1 - back]))
    ++back;
  ChangedItems out;
  const std::size_t a_end = a.size() - back, b_end = b.size() - back;
  const bool paired = a_end - front == b_end - front;
  for (std::size_t i = front; i < a_end; ++i)
    if (!paired || !same_draw_item(a[i], b[i])) out.before.push_back(int(i));
  for (std::size_t i = front; i < b_end; ++i)
    if (!paired || !same_draw_item(a[i], b[i])) out.after.push_back(int(i));
  return out;
}

std::vector<PixelBox> join_boxes(std::vector<PixelBox> boxes, std::size_t most) {
  std::erase_if(boxes, [](const PixelBox& b) { return b.empty(); });
  // Overlapping boxes first: their pixels would otherwise be drawn twice.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < boxes.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < boxes.size() && !joined; ++j)
        if (boxes[i].overlaps(boxes[j])) {
          boxes[i] = boxes[i].joined(boxes[j]);
          boxes.erase(boxes.begin() + long(j));
          joined = true;
        }
  }
  while (boxes.size() > std::max<std::size_t>(most, 1)) {
    std::size_t bi = 0, bj = 1;
    long least = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const long added = boxes[i].joined(boxes[j]).area() - boxes[i].area() - boxes[j].area();
        if (least < 0 || added < least) least = added, bi = i, bj = j;
      }
    boxes[bi] = boxes[bi].joined(boxes[bj]);
    boxes.erase(boxes.begin() + long(bj));
    // The join may now overlap another box.
    for (std::size_t k = 0; k < boxes.size();) {
      if (k != bi && boxes[k].overlaps(boxes[bi])) {
        boxes[bi] = boxes[bi].joined(boxes[k]);
        boxes.erase(boxes.begin() + long(k));
        if (k < bi) --bi;
        k = 0;
      } else {
        ++k;
      }
    }
  }
  return boxes;
}

}  // namespace eng
