// Every text fits where it stands in every language: a label's words, as each language's table
// gives them, stay inside the sprite or button the English words stand in (else inside the view).
// The widths are measured by the asset builder in the game's font; without them nothing is checked.
#include "core/TextFitCheck.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/text/texts.h"
#include "platform/ui/ui_button.h"

namespace {

struct Span {
  float l, r;
  bool holds(const Span& o, float slack) const { return o.l >= l - slack && o.r <= r + slack; }
};

// Where an object's local frame lands: canvas units under a canvas, world units otherwise.
eng::Affine frame_of(const eng::Object& o, bool* ui) {
  if (auto m = eng::canvas_matrix(o)) {
    *ui = true;
    return *m;
  }
  *ui = false;
  return o.world_matrix();
}

// The horizontal room an object's sprite or button takes, in the space `ui` names.
std::optional<Span> room_of(const eng::Object& o, bool ui) {
  bool own_ui = false;
  eng::Affine m = frame_of(o, &own_ui);
  if (own_ui != ui) return std::nullopt;
  if (auto* b = o.get<eng::UIButton>(); b && ui) {
    eng::Rect r = m.bounds_of({-b->size.x / 2, -b->size.y / 2, b->size.x / 2, b->size.y / 2});
    return Span{r.l, r.r};
  }
  if (auto* s = o.get<eng::Sprite>(); s && s->sprite) {
    eng::Rect local = s->local_rect();
    if (ui) {
      float k = s->sprite->ppu;  // UI sprites: one sprite pixel per canvas unit
      local = {local.l * k, local.b * k, local.r * k, local.t * k};
    }
    eng::Rect r = m.bounds_of(local);
    return Span{r.l, r.r};
  }
  return std::nullopt;
}

Span text_span(const eng::TextLabel& t, const eng::Affine& m, bool ui, double em) {
  float size = ui ? t.size : t.size / 100.0f;
  float w = static_cast<float>(em) * size * std::hypot(m.a, m.b);
  float x = m.tx;
  if (t.align == "left") return {x, x + w};
  if (t.align == "right") return {x - w, x};
  return {x - w / 2, x + w / 2};
}

}  // namespace

std::vector<std::string> check_text_fit(const eng::SceneLoadResult& scene, const std::string& label,
                                        const eng::SpriteManifest&) {
  std::vector<std::string> problems;
  const eng::Texts& texts = eng::Texts::instance();
  const eng::Language* english_table = texts.find("en");
  if (!english_table || english_table->widths.empty()) return problems;
  // the view: 1280 canvas units, or the 16:9 world view of the scene's camera
  float view_height = 7.2f;
  for (auto& root : scene.roots)
    if (auto* c = root->get<eng::Camera>()) view_height = c->height;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      auto* t = o.get<eng::TextLabel>();
      if (!t) return;
      double en = texts.width_em("en", t->text);
      if (en < 0) return;  // numbers and names stay as they are
      bool ui = false;
      eng::Affine m = frame_of(o, &ui);
      Span english = text_span(*t, m, ui, en);
      float slack = ui ? 2.0f : 0.02f;
      Span box = ui ? Span{-640, 640} : Span{-view_height * 8 / 9, view_height * 8 / 9};
      std::string holder = "the view";
      for (eng::Object* a = &o; a; a = a->parent()) {
        if (auto r = room_of(*a, ui); r && r->holds(english, slack)) {
          box = *r;
          holder = "'" + a->name + "'";
          break;
        }
      }
      for (const eng::Language& l : texts.languages()) {
        double em = texts.width_em(l.code, t->text);
        if (em < 0) continue;
        Span shown = text_span(*t, m, ui, em);
        if (!box.holds(shown, slack)) {
          auto tr = l.texts.find(t->text);
          problems.push_back(label + ": '" + o.name + "': the " + l.name + " text \"" +
                             (tr == l.texts.end() ? t->text : tr->second) + "\" is wider than " + holder +
                             " (" + std::to_string(int(std::lround((shown.r - shown.l) * (ui ? 1 : 100)))) + " where " +
                             std::to_string(int(std::lround((box.r - box.l) * (ui ? 1 : 100)))) +
                             " fit); shorten it in assets/text/" + l.code + ".json");
        }
      }
    });
  return problems;
}

namespace {

const bool registered = [] {
  eng::register_scene_check(check_text_fit);
  return true;
}();

}  // namespace
