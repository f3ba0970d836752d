/*
 * Builds a notice that covers the game and stays up when scenes change. The root object is kept
 * across loads and carries a high-ordered canvas; below it hang a button that takes the presses,
 * two stretched panels and three lines of text. The root's name doubles as the mark that the
 * notice is already up.
 */
#include "app/damaged_screen.h"

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

namespace salon {

namespace {

// Above the game, its banners (900) and an ad card (1000).
constexpr int kCanvasOrder = 2000;
constexpr eng::Color kBackdrop{0.99f, 0.91f, 0.94f, 1};  // soft blush
constexpr eng::Color kFrame{1.0f, 0.98f, 0.99f, 1};
constexpr eng::Color kTitleColour{0.76f, 0.33f, 0.54f, 1};
constexpr eng::Color kTextColour{0.42f, 0.29f, 0.42f, 1};

void panel(eng::Engine& e, eng::Object& o, float w, float h, eng::Color tint) {
  const eng::SpriteDef* def = e.sprites().by_name("panel");
  // Without a usable panel sprite the panel is left out and the text still gets added. The size
  // test also keeps the division below from dividing by zero.
  if (!def || def->width <= 0 || def->height <= 0) return;
  auto& s = o.add<eng::Sprite>();
  s.sprite = def;
  s.color = tint;
  // Stretches the sprite to the wanted size: one 100 wide, shown 900 wide, gets an x scale of 9.
  o.set_local_scale(eng::Vec2{w / static_cast<float>(def->width), h / static_cast<float>(def->height)});
}

void text(eng::Object& parent, const char* name, const char* words, float y, float size, eng::Color colour) {
  eng::Object& o = parent.create_child(name);
  o.set_local_position(eng::Vec2{0, y});
  auto& t = o.add<eng::TextLabel>();
  t.text = words;
  t.size = size;
  t.color = colour;
}

}  // namespace

void show_damaged_screen(eng::Engine& e) {
  if (e.find_quiet(kDamagedScreen)) return;
  eng::Object& root = e.create_object(kDamagedScreen);
  e.keep_across_loads(&root);
  root.add<eng::Canvas>().order = kCanvasOrder;
  // Takes every press: the screen beneath stays covered and still.
  eng::Object& cover = root.create_child("Cover");
  cover.add<eng::UIButton>().size = {1280, 720};
  panel(e, cover.create_child("Backdrop"), 1700, 980, kBackdrop);
  panel(e, root.create_child("Frame"), 900, 420, kFrame);
  text(root, "Title", kDamagedTitle, 90, 56, kTitleColour);
  text(root, "Help", kDamagedHelp, 0, 34, kTextColour);
  text(root, "Mend", kDamagedMend, -70, 34, kTextColour);
}

}  // namespace salon
