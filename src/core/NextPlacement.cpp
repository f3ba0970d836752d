/*
 * Tries a loaded scene's "Next" at the place where its controller will show it and lists what is
 * wrong there. One walk collects the objects, the first camera and the first "Next" outside a
 * canvas. World bounds are then brought into canvas units around the camera, so that they can be
 * compared with the view, the banner strip and the canvas's own panels. "Next" is moved only long
 * enough to be measured, and the scene is left as it was found.
 */
#include "core/NextPlacement.h"

#include <cstdio>

#include "core/BannerClear.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui_button.h"

namespace NextPlacement {

namespace {

// Edges are rounded to whole units for reading while the tests use the exact values, so an edge at
// 632.4 is reported yet printed as 632.
std::string where(const eng::Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f..%.0f, %.0f..%.0f)", r.l, r.r, r.b, r.t);
  return buf;
}

bool holds_button(const eng::Object& o) {
  if (o.get<eng::UIButton>()) return true;
  for (const auto& c : o.children())
    if (holds_button(*c)) return true;
  return false;
}

// A panel or a button standing by itself on the canvas, not one inside a panel (the panel speaks
// for what it holds).
bool stands_alone(const eng::Object& o) {
  // Artwork without a button in or under it is passed over. A button under a group that has no
  // sprite still stands alone, while one inside a panel with a sprite does not.
  if (!holds_button(o)) return false;
  for (const eng::Object* p = o.parent(); p && !p->get<eng::Canvas>(); p = p->parent())
    if (p->get<eng::Sprite>() && holds_button(*p)) return false;
  return true;
}

}  // namespace

std::vector<std::string> check(const eng::SceneLoadResult& scene, const std::string& label, eng::Vec2 shown_local) {
  std::vector<std::string> problems;
  eng::Object* next = nullptr;
  const eng::Camera* camera = nullptr;
  eng::Vec3 camera_at{};
  std::vector<eng::Object*> all;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      all.push_back(&o);
      if (!next && o.name == "Next" && !eng::canvas_matrix(o)) next = &o;
      if (auto* c = o.get<eng::Camera>(); c && !camera) camera = c, camera_at = o.world_position();
    });
  auto* sprite = next ? next->get<eng::Sprite>() : nullptr;
  if (!sprite || !sprite->sprite) return problems;
  // Without a camera, 0.01 world units make one canvas unit, measured from the origin: a world
  // edge at x 6.4 lands on 640, the view's right edge.
  const float per_canvas = camera ? camera->units_per_canvas() : 0.01f;
  auto to_canvas = [&](const eng::Rect& w) {
    return eng::Rect{(w.l - camera_at.x) / per_canvas, (w.b - camera_at.y) / per_canvas,
                     (w.r - camera_at.x) / per_canvas, (w.t - camera_at.y) / per_canvas};
  };
  auto report = [&](const std::string& what) {
    char at[48];
    std::snprintf(at, sizeof at, "(%g, %g)", shown_local.x, shown_local.y);
    problems.push_back(label + ": 'Next' shown at " + at + " " + what);
  };

  eng::Vec3 rest = next->local_position();
  const eng::Rect waiting = to_canvas(sprite->bounds());
  if (waiting.overlaps({-640, -360, 640, 360})) report("waits where it shows: its starting place covers " + where(waiting));
  // The bounds follow the object, so it has to stand at the shown place while they are read. Its
  // depth is kept, and the next lines put it back before anything else is measured.
  next->set_local_position(eng::Vec3{shown_local.x, shown_local.y, rest.z});
  const eng::Rect shown = to_canvas(sprite->bounds());
  next->set_local_position(rest);

  // With the margin of 8 the allowed area is -632..632 by -352..352, so a right edge at 635 is
  // reported although it is still on screen.
  const eng::Rect view{-640 + kMargin, -360 + kMargin, 640 - kMargin, 360 - kMargin};
  if (shown.l < view.l || shown.r > view.r || shown.b < view.b || shown.t > view.t)
    report("is cut by the view's edge: it covers " + where(shown));
  if (auto strip = banner::strip(); strip && strip->overlaps(shown))
    report("lies under the banner strip " + where(*strip));
  for (eng::Object* o : all) {
    if (o == next) continue;
    auto* s = o->get<eng::Sprite>();
    if (!s || !s->sprite) continue;
    // Canvas objects are placed by their canvas matrix and must not lie over "Next"; world objects
    // matter only when they carry the keep-clear tag.
    if (auto m = eng::canvas_matrix(*o)) {
      if (!stands_alone(*o)) continue;
      eng::Rect local = s->local_rect();
      float k = s->sprite->ppu;  // UI sprites are sized in canvas pixels
      eng::Rect r = m->bounds_of({local.l * k, local.b * k, local.r * k, local.t * k});
      if (r.overlaps(shown)) report("is covered by '" + o->name + "' " + where(r));
    } else if (o->tag == kKeepClearTag) {
      eng::Rect r = to_canvas(s->bounds());
      if (r.overlaps(shown)) report("covers '" + o->name + "' " + where(r));
    }
  }
  return problems;
}

}  // namespace NextPlacement
