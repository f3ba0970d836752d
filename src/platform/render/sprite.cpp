/*
 * Works out where a sprite sits in local, world or canvas space, and flattens the object trees
 * into one ordered list of draw items. The walk goes depth first from each root, and an object
 * with a canvas switches itself and its subtree from world space to canvas space. World and UI
 * items gather in separate lists: the world list is sorted by order, then the UI list is appended
 * in walk order. The sprite rectangle from the first half feeds the walk, mirrored copies
 * included.
 */
#include "platform/render/sprite.h"

#include <algorithm>

#include "platform/fx/particles.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/text/texts.h"

namespace eng {

const std::string& Sprite::sprite_name() const {
  // Static, so that the returned reference stays valid when there is no sprite.
  static const std::string none;
  return sprite ? sprite->name : none;
}

Rect Sprite::local_rect() const { return sprite ? local_rect_of(*sprite) : Rect{}; }

Rect Sprite::local_rect_of(const SpriteDef& def) const {
  LocalRect r = local_bounds(def);
  Rect out{r.l, r.b, r.r, r.t};
  // Both sides must be positive, otherwise the natural size stands. The scale comes from the
  // untrimmed canvas: at 200 pixels and 100 ppu it is 2 units wide, so a draw_size.x of 3 scales
  // the trimmed edges by 1.5.
  if (draw_size.x > 0 && draw_size.y > 0) {
    // Stretch the untrimmed canvas to the requested size.
    float sx = draw_size.x / (def.width / def.ppu), sy = draw_size.y / (def.height / def.ppu);
    out = {out.l * sx, out.b * sy, out.r * sx, out.t * sy};
  }
  // The edges swap as well as change sign, so l stays the smaller: -1..3 becomes -3..1.
  if (flip_x) out = {-out.r, out.b, -out.l, out.t};
  return out;
}

DrawGroup::DrawGroup() {
  static std::uint32_t next = 0;
  // Ids start at 1, because the draw list walk takes 0 as "no group".
  id_ = ++next;
}

Rect Sprite::bounds() const { return object().world_matrix().bounds_of(local_rect()); }

// The object's placement relative to the nearest canvas, at the object itself or above it; nullopt
// when there is none.
std::optional<Affine> canvas_matrix(const Object& o) {
  const Object* c = &o;
  while (c && !c->get<Canvas>()) c = c->parent();
  if (!c) return std::nullopt;
  return c->world_matrix().inverse() * o.world_matrix();
}

namespace {
struct Pending {
  int order;
  std::size_t seq;
  DrawItem item;
};
}  // namespace

// Reflections across the left, right, bottom and top edges, in that order. With r.l = -2, x = -1
// lands on 2 * -2 + 1 = -3.
std::array<Affine, 4> mirrors_around(const Rect& r) {
  return {Affine{-1, 0, 0, 1, 2 * r.l, 0}, Affine{-1, 0, 0, 1, 2 * r.r, 0}, Affine{1, 0, 0, -1, 0, 2 * r.b},
          Affine{1, 0, 0, -1, 0, 2 * r.t}};
}

void build_draw_list(DrawList& out) {
  Engine& e = engine();
  std::vector<Object*> roots;
  for (auto& r : e.scene_roots()) roots.push_back(r.get());
  for (auto& r : e.kept_roots()) roots.push_back(r.get());
  build_draw_list(out, roots, e.main_camera());
}

void build_draw_list(DrawList& out, const std::vector<Object*>& roots, const Camera* cam) {
  out.items.clear();
  // Without a camera the clear colour and view keep whatever values `out` already had.
  if (cam) {
    out.clear = cam->background;
    out.view_height = cam->height;
    Vec3 p = cam->object().world_position();
    out.view_centre = {p.x, p.y};
  }
  std::vector<Pending> world, ui;
  std::size_t seq = 0;
  // Walks active objects only; a canvas switches its subtree to UI drawing.
  auto visit = [&](auto& self, Object& o, bool under_canvas, std::uint32_t group) -> void {
    if (!o.active_self()) return;
    bool is_ui = under_canvas || o.get<Canvas>() != nullptr;
    // Marks where this object's own items start, so that the group is stamped on them and not on
    // those of earlier objects.
    const std::size_t world_before = world.size(), ui_before = ui.size();
    for (auto& comp : o.components()) {
      if (!comp->enabled()) continue;
      if (auto* s = dynamic_cast<Sprite*>(comp.get())) {
        if (!s->sprite) continue;
        DrawItem d;
        d.kind = DrawItem::Kind::Sprite;
        d.ui = is_ui;
        d.sprite = s->sprite;
        d.local = s->local_rect();
        d.color = s->color;
        d.flip_x = s->flip_x;
        d.bleed = s->bleed && !is_ui;
        if (is_ui) {
          auto m = canvas_matrix(o);
          if (!m) continue;
          d.transform = *m;
          // UI sprites are sized in canvas pixels: one sprite pixel per canvas unit.
          float k = s->sprite->ppu;
          // A 200 pixel sprite at 100 ppu is 2 units wide locally, hence 200 canvas units here.
          d.local = {d.local.l * k, d.local.b * k, d.local.r * k, d.local.t * k};
        } else {
          d.transform = o.world_matrix();
        }
        auto& into = is_ui ? ui : world;
        const int order = is_ui ? 0 : s->order;
        into.push_back({order, seq++, d});
        if (s->mirror_beyond) {
          // The bars show the picture's plain layers where it has them: no words or things backwards.
          const SpriteDef& far = engine().sprites().beyond(*s->sprite);
          Rect far_local = &far == s->sprite ? d.local : s->local_rect_of(far);
          if (is_ui && &far != s->sprite) {
            // the same size on the canvas as the picture it stands for, whatever its own resolution
            float k = s->sprite->ppu;
            far_local = {far_local.l * k, far_local.b * k, far_local.r * k, far_local.t * k};
          }
          for (const Affine& mirror : mirrors_around(d.local)) {
            DrawItem copy = d;
            copy.sprite = &far;
            copy.local = far_local;
            // The mirror applies first, in the sprite's own space, so the copies follow the
            // object's rotation and scale.
            copy.transform = d.transform * mirror;
            copy.bleed = true;
            into.push_back({order, seq++, copy});
          }
        }
      } else if (auto* t = dynamic_cast<TextLabel*>(comp.get())) {
        DrawItem d;
        d.kind = DrawItem::Kind::Text;
        d.ui = is_ui;
        d.text = t->localise ? Texts::instance().show(t->text) : t->text;
        d.text_size = t->size;
        d.color = t->color;
        d.align = t->align;
        if (is_ui) {
          auto m = canvas_matrix(o);
          if (!m) continue;
          d.transform = *m;
          ui.push_back({0, seq++, d});
        } else {
          d.transform = o.world_matrix();
          world.push_back({t->order, seq++, d});
        }
      } else if (auto* fx = dynamic_cast<ParticleEffect*>(comp.get())) {
        for (auto& pi : fx->draw_items(is_ui)) (is_ui ? ui : world).push_back({fx->order, seq++, pi});
      } else if (auto* g = dynamic_cast<DrawGroup*>(comp.get()); g && !group) {
        // An inherited group wins over one found further down, so nested groups merge into the
        // outermost.
        group = g->id();
      }
    }
    // Stamped after the loop, because the DrawGroup may come after the sprites in the component
    // list.
    if (group) {
      for (std::size_t i = world_before; i < world.size(); ++i) world[i].item.group = group;
      for (std::size_t i = ui_before; i < ui.size(); ++i) ui[i].item.group = group;
    }
    for (auto& c : o.children()) self(self, *c, is_ui, group);
  };
  for (Object* r : roots) visit(visit, *r, false, 0);
  // Stable, so items of equal order keep their walk order and mirrored copies stay behind their
  // original.
  std::stable_sort(world.begin(), world.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
  out.items.reserve(world.size() + ui.size());
  for (auto& p : world) out.items.push_back(std::move(p.item));
  for (auto& p : ui) out.items.push_back(std::move(p.item));
}

}  // namespace eng
