/*
 * Tests by calculation whether a figure's items can be seen in each framing, without moving
 * anything in the scene. framed_rules() finds the figure and its layers by name, has the banner
 * helpers work out where each sprite would land, and gathers the failures of a layer into a single
 * line. Items are tested in their own category's framing, shoes in all of them.
 */
#include "figure/FramingCheck.h"

#include <optional>
#include <string_view>

#include "core/BannerClear.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"

namespace framing_check {

namespace {

eng::Object* descendant(eng::Object& root, std::string_view name) {
  eng::Object* found = nullptr;
  // The walk goes on after a match, so the test on `found` keeps the first object of that name and
  // ignores later ones.
  root.walk([&](eng::Object& o) {
    if (!found && o.name == name) found = &o;
  });
  return found;
}

eng::Object* root_named(const eng::SceneLoadResult& scene, std::string_view name) {
  for (auto& r : scene.roots)
    if (eng::Object* o = descendant(*r, name)) return o;
  return nullptr;
}

// One line per layer and framing: the first sprite that fails and how many more do.
struct Failures {
  std::string first, what;
  int more = 0;
  void add(const std::string& sprite, const std::string& why) {
    // An empty name means no failure yet. Three failing sprites are told as the first one's name
    // and reason with "(and 2 more)".
    if (first.empty()) {
      first = sprite;
      what = why;
    } else {
      ++more;
    }
  }
  void report(const std::string& who, Problems& out) const {
    if (first.empty()) return;
    out.push_back(who + " '" + first + "'" + (more ? " (and " + std::to_string(more) + " more)" : "") + what);
  }
};

std::string framing_words(const Framed& f) {
  return f.name == "standing" ? "as the scene stands it" : "in the " + f.name + " framing";
}

}  // namespace

void framed_rules(const eng::SceneLoadResult& scene, const char* figure_name, const std::vector<Framed>& framings,
                  const std::vector<Wearable>& items, const char* shoes_layer, const Sprites& shoes, Problems& out) {
  eng::Object* figure = root_named(scene, figure_name);
  // A scene without this figure has nothing to test and gives no problems.
  if (!figure) return;
  const banner::SceneView view = banner::scene_view(scene);
  std::vector<Framed> all = framings;
  // Added last, so the framing indices held by the items still point at the caller's entries.
  all.push_back({"standing", {figure->local_position().x, figure->local_position().y}, figure->local_scale().x});
  for (const Wearable& w : items) {
    eng::Object* layer = descendant(*figure, w.layer);
    if (!layer) continue;
    const Framed& f = all[static_cast<std::size_t>(w.framing)];
    Failures failed;
    for (std::size_t j = 0; j < w.list->size(); ++j) {
      const eng::SpriteDef* s = (*w.list)[j];
      if (!s) continue;
      std::optional<eng::Vec2> at;
      // The list of positions may be shorter than the list of items; an item beyond its end is
      // tested without a position of its own.
      if (w.positions && j < w.positions->size()) at = (*w.positions)[j];
      if (auto p = banner::hidden(banner::framed(view, *figure, f.pos, f.scale, *layer, *s, at), " " + framing_words(f)))
        failed.add(s->name, *p);
    }
    failed.report(std::string(figure_name) + "'s", out);
  }
  eng::Object* feet = descendant(*figure, shoes_layer);
  auto strip = banner::strip();
  if (!feet || !strip) return;
  for (const Framed& f : all) {
    Failures failed;
    for (const eng::SpriteDef* s : shoes) {
      if (!s) continue;
      eng::Rect r = banner::framed(view, *figure, f.pos, f.scale, *feet, *s);
      // Shoes wholly outside the view are no problem, as when a framing shows only the face; they
      // fail only where they are in view and touch the strip.
      if (r.overlaps(banner::kView) && strip->overlaps(r)) failed.add(s->name, " lie under the banner strip " + framing_words(f));
    }
    failed.report(std::string(figure_name) + "'s feet in", out);
  }
}

}  // namespace framing_check
