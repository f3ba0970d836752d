#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace eng {

struct SpriteDef;

// A named image from the manifest drawn at its object.
class Sprite : public Component {
 public:
  SpriteRef sprite = nullptr;
  Color color{1, 1, 1, 1};
  int order = 0;
  bool flip_x = false;
  Vec2 draw_size{0, 0};  // world units; 0 keeps the sprite's own size
  // Drawn past the edges of the 16:9 view into the letterbox around it (backgrounds), so a screen of
  // another shape shows more of the scene instead of a cut. Everything else stays inside the view.
  bool bleed = false;
  // Drawn again past each of its four edges, mirrored there, into the letterbox (a background the
  // size of the view): the bars of a window of another shape continue the picture seamlessly, and
  // a background whose sprite is swapped takes its mirrors with it.
  bool mirror_beyond = false;

  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
  const std::string& sprite_name() const;
  // World-space, axis-aligned rectangle of the drawn pixels (defined even when disabled).
  Rect bounds() const;
  // Local rectangle before the object's transform.
  Rect local_rect() const;
  // The same for another picture drawn in this one's place (its plain layers in the bars).
  Rect local_rect_of(const SpriteDef& def) const;
};

// Orthographic camera looking along +z; `height` is the view height in world units.
class Camera : public Component {
 public:
  float height = 7.2f;
  bool main = true;
  Color background{0.98f, 0.93f, 0.96f, 1};
  float units_per_canvas() const { return height / 720.0f; }
};

// UI root: children's positions are canvas units (1280 x 720, centre origin).
class Canvas : public Component {
 public:
  int order = 0;
};

// Text drawn with the game's rounded font.
class TextLabel : public Component {
 public:
  std::string text;
  float size = 32;  // canvas units (UI) or hundredths of a world unit (world)
  Color color{0.35f, 0.22f, 0.35f, 1};
  std::string align = "center";
  int order = 0;
  // False for words already in the player's language (made by code, such as a number in words).
  bool localise = true;
};

// Marks its object's subtree as one picture: a drawing backend may keep it drawn between frames
// and show it in one piece while nothing in it changes (the level map's twenty looks each take a
// dozen pages). What shows is the same as its items drawn one by one.
class DrawGroup : public Component {
 public:
  DrawGroup();
  std::uint32_t id() const { return id_; }

 private:
  std::uint32_t id_;
};

// The frame's drawing, built by the engine for rendering backends.
struct DrawItem {
  enum class Kind { Sprite, Text, Particle, Rect } kind = Kind::Sprite;
  bool ui = false;          // canvas units when true, world units otherwise
  const SpriteDef* sprite = nullptr;
  Affine transform;         // maps the sprite's local rect to world/canvas
  Rect local;               // local rectangle (world units for sprites)
  Color color;
  bool flip_x = false;
  bool bleed = false;       // may be drawn outside the view (Sprite::bleed)
  std::string text;
  float text_size = 0;
  std::string align;
  std::uint32_t group = 0;  // the DrawGroup whose subtree it is in (the outermost), 0 for none
};

struct DrawList {
  Color clear{1, 1, 1, 1};
  float view_height = 7.2f;  // world units over 720 canvas units
  Vec2 view_centre;          // world centre of the view
  std::vector<DrawItem> items;  // in drawing order
};

// Builds the draw list: world sprites by sort order then hierarchy order, then the UI canvas.
void build_draw_list(DrawList& out);
// The same for these roots seen through `camera` (null: the default view): a scene read ahead of
// its load, whose first picture says which pages it draws and how large.
void build_draw_list(DrawList& out, const std::vector<Object*>& roots, const Camera* camera);

// The four mirror images of a rectangle across its left, right, bottom and top edges.
std::array<Affine, 4> mirrors_around(const Rect& r);

// Canvas-space transform of a UI object, or nullopt when it is not under a canvas.
std::optional<Affine> canvas_matrix(const Object& o);

}  // namespace eng
