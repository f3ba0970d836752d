/*
 * Turns the ad configuration and a loaded scene's objects into rectangles in canvas units and
 * tests them against each other, giving each problem as text. Presses and text are measured
 * through the scene's main camera or the object's canvas matrix, so both kinds compare directly
 * with the banner strip and the view. A check registered during static initialisation runs the
 * scene-wide tests, while the framing functions let a caller test one sprite at a position the
 * scene does not hold yet.
 */
#include "core/BannerClear.h"

#include <cstdio>

#include "ads/AdSettings.h"
#include "core/SceneButton.h"
#include "core/SceneCatalogue.h"
#include "platform/adsdk/sim.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"

namespace banner {

// The configuration is loaded on each call. One that does not load, has no entry for home or names
// no network gives nullopt, and callers then skip the strip test.
std::optional<eng::Rect> strip() {
  std::string error;
  auto ads = VantorStudio::load_authored_ads(&error);
  if (!ads || ads->config.scenes.size() <= static_cast<std::size_t>(kHomePlacement)) return std::nullopt;
  const auto& placement = ads->config.scenes[static_cast<std::size_t>(kHomePlacement)];
  if (placement.bannerAd == VantorStudio::BannerAdNetwork::None) return std::nullopt;
  using Size = VantorStudio::BannerAdSize;
  using Pos = VantorStudio::BannerAdPosition;
  float w = placement.bannerAdSize == Size::SmartBanner ? 1280.0f : 320.0f;
  float h = placement.bannerAdSize == Size::LargeBanner ? 100.0f : 50.0f;
  Pos p = placement.bannerAdPosition;
  // Both values are fractions: across runs from 0 at the left to 1 at the right, down from 0 at
  // the top to 1 at the bottom. BottomRight gives 1 and 1; Bottom gives 0.5 and 1.
  float across = (p == Pos::TopLeft || p == Pos::BottomLeft) ? 0.0f : (p == Pos::TopRight || p == Pos::BottomRight) ? 1.0f : 0.5f;
  float down = (p == Pos::Bottom || p == Pos::BottomLeft || p == Pos::BottomRight) ? 1.0f : 0.0f;
  return eng::adsdk::banner_strip(w, h, across, down);
}

eng::Rect SceneView::to_canvas(const eng::Rect& w) const {
  return {(w.l - centre.x) * canvas_per_world, (w.b - centre.y) * canvas_per_world, (w.r - centre.x) * canvas_per_world,
          (w.t - centre.y) * canvas_per_world};
}

SceneView scene_view(const eng::SceneLoadResult& scene) {
  SceneView v;
  bool found = false;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      auto* cam = o.get<eng::Camera>();
      // The first main camera with a positive height wins, which also keeps the division below
      // from meeting zero. Without one, the defaults stay: centre 0,0 and 100 canvas units per
      // world unit.
      if (found || !cam || !cam->main || cam->height <= 0) return;
      found = true;
      const eng::Affine& m = o.world_matrix();
      v.centre = {m.tx, m.ty};
      // The camera's height spans the view's 720 units, so a height of 7.2 gives 100.
      v.canvas_per_world = 720.0f / cam->height;
    });
  return v;
}

namespace {

// Quicksand's letters average a little over half the font size across.
constexpr float kLetterWidth = 0.56f;

std::optional<eng::Rect> text_rect(const eng::Object& o, const eng::TextLabel& t, const SceneView& view) {
  if (t.text.empty()) return std::nullopt;
  // An estimate, not a measurement: five one-byte letters at size 40 come to 0.56 * 40 * 5 = 112
  // wide and 40 high, from -56 to 56 when centred.
  float w = kLetterWidth * t.size * static_cast<float>(t.text.size()), h = t.size;
  float l = t.align == "left" ? 0 : t.align == "right" ? -w : -w / 2;
  eng::Rect local{l, -h / 2, l + w, h / 2};
  // With a canvas matrix the result is already in canvas units, so the camera's view is not
  // applied.
  if (auto m = eng::canvas_matrix(o)) return m->bounds_of(local);
  constexpr float kWorldPerSize = 0.01f;  // a world text's size is in hundredths of a unit
  local = {local.l * kWorldPerSize, local.b * kWorldPerSize, local.r * kWorldPerSize, local.t * kWorldPerSize};
  return view.to_canvas(o.world_matrix().bounds_of(local));
}

// Where a button takes presses, in canvas units; nullopt for what is not a button and for a
// popup's screen-wide press catcher.
std::optional<eng::Rect> button_rect(eng::Object& o, const SceneView& view) {
  if (auto* b = o.get<eng::UIButton>()) {
    if (b->size.x >= kView.width() && b->size.y >= kView.height()) return std::nullopt;
    return b->canvas_rect();
  }
  // A box area counts only together with a SceneButton; other areas are not buttons.
  if (auto* area = o.get<eng::BoxArea>(); area && o.get<SceneButton>()) {
    const eng::Vec3 c = area->centre(), z = area->size();
    return view.to_canvas(o.world_matrix().bounds_of({c.x - z.x / 2, c.y - z.y / 2, c.x + z.x / 2, c.y + z.y / 2}));
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> crossings(const eng::SceneLoadResult& scene, const std::string& screen) {
  std::vector<std::string> out;
  auto band = strip();
  if (!band) return out;
  SceneView view = scene_view(scene);
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      // The button's area is tried first; an object's text is measured only when that gives
      // nothing, so an object is reported at most once. Inactive objects are tested too, unlike in
      // cut_buttons.
      std::optional<eng::Rect> r = button_rect(o, view);
      const char* kind = "button";
      if (!r) {
        if (auto* t = o.get<eng::TextLabel>()) {
          r = text_rect(o, *t, view);
          kind = "text";
        }
      }
      if (r && band->overlaps(*r)) out.push_back(screen + "'s " + kind + " '" + o.name + "' lies under the banner strip");
    });
  return out;
}

std::vector<std::string> cut_buttons(const eng::SceneLoadResult& scene, const std::string& screen) {
  std::vector<std::string> out;
  SceneView view = scene_view(scene);
  constexpr float kSlack = 1;
  const eng::Rect inner{kView.l - kSlack, kView.b - kSlack, kView.r + kSlack, kView.t + kSlack};
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (!o.active_in_hierarchy()) return;
      auto r = button_rect(o, view);
      if (!r || !kView.overlaps(*r)) return;  // wholly beyond the edge: waiting to slide in
      // One unit of slack absorbs rounding: a right edge at 640.8 passes, one at 642 is reported,
      // and a button starting at 650 was already skipped above.
      if (r->l < inner.l || r->r > inner.r || r->b < inner.b || r->t > inner.t)
        out.push_back(screen + "'s button '" + o.name + "' is cut by the view's edge");
    });
  return out;
}

eng::Rect framed(const SceneView& view, const eng::Object& figure, eng::Vec2 at, float scale, const eng::Object& layer,
                 const eng::SpriteDef& sprite, std::optional<eng::Vec2> layer_at) {
  const eng::Affine parent = figure.parent() ? figure.parent()->world_matrix() : eng::Affine{};
  // Stands in for the figure's own local matrix: position and scale are the caller's, the rotation
  // stays the figure's.
  const eng::Affine frame = eng::Affine::trs({at.x, at.y, 0}, figure.local_rotation(), {scale, scale});
  // The layer's placement relative to the figure; taking out the figure's present world matrix
  // lets the new frame replace it.
  eng::Affine inside = figure.world_matrix().inverse() * layer.world_matrix();
  if (layer_at) {
    const eng::Affine up = layer.parent() ? figure.world_matrix().inverse() * layer.parent()->world_matrix() : eng::Affine{};
    // Only the layer's position changes; its rotation, scale and the parents between it and the
    // figure still apply.
    inside = up * eng::Affine::trs({layer_at->x, layer_at->y, 0}, layer.local_rotation(), layer.local_scale());
  }
  eng::LocalRect lr = eng::local_bounds(sprite);
  return view.to_canvas((parent * frame * inside).bounds_of({lr.l, lr.b, lr.r, lr.t}));
}

std::optional<std::string> hidden(const eng::Rect& r, const std::string& where) {
  constexpr float kSlack = 1;  // canvas units: the builder keeps a clear pixel round every sprite
  if (r.l < kView.l - kSlack || r.r > kView.r + kSlack || r.b < kView.b - kSlack || r.t > kView.t + kSlack)
    return " runs off the view's edge" + where;
  // Tested only once the edges pass, so a single problem is returned, and without slack.
  if (auto band = strip(); band && band->overlaps(r)) return " lies under the banner strip" + where;
  return std::nullopt;
}

namespace {

const bool registered = [] {
  eng::register_scene_check([](const eng::SceneLoadResult& scene, const std::string& label, const eng::SpriteManifest&) {
    std::vector<std::string> out;
    for (std::string& p : cut_buttons(scene, scene.name)) out.push_back(label + ": " + p);
    // Cut buttons are checked on every scene, the strip only on those with an index above home's.
    if (scene.index <= SceneCatalogue::Home) return out;  // the banner goes up on home
    for (std::string& p : crossings(scene, scene.name)) out.push_back(label + ": " + p);
    return out;
  });
  return true;
}();

}  // namespace

}  // namespace banner
