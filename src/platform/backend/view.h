#pragma once
// Where the 1280 x 720 design view lands on a screen of any size, and where each drawn item's
// corners land in screen pixels. Shared by every drawing backend so that they agree to the pixel.

#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"

namespace eng {

inline constexpr float kDesignWidth = 1280, kDesignHeight = 720;

// The design view letterboxed into a w x h pixel screen (y down).
struct ViewMapping {
  float scale = 1;       // screen pixels per canvas unit
  float left = 0, top = 0;
  float width() const { return kDesignWidth * scale; }
  float height() const { return kDesignHeight * scale; }
};

ViewMapping letterbox(int screen_w, int screen_h);
// Whether a screen of that size is too tall for the game: taller than wide, where the 16:9 view
// would be a thin strip (a phone held upright, a tall window).
bool wants_landscape(int screen_w, int screen_h);
// The bars around the letterboxed view: the scene's own background, deepened.
Color letterbox_bar_color(Color background);
Vec2 canvas_to_screen(const ViewMapping& v, Vec2 canvas);
Vec2 screen_to_canvas(const ViewMapping& v, Vec2 screen);

// Maps an item's local units to screen pixels (y down), through the camera for world items.
Affine item_to_screen(const DrawList& list, const DrawItem& item, const ViewMapping& v);

// Screen corners of an image laid on an item: top-left, top-right and bottom-left of the image as
// it should appear (a mirrored sprite has its image's left edge on the right).
struct ScreenQuad {
  Vec2 tl, tr, bl;
  Vec2 br() const { return tr + bl - tl; }
};
// Sprite and rectangle items.
ScreenQuad item_quad(const DrawList& list, const DrawItem& item, const ViewMapping& v);

// Text: the font's pixel size for a crisp raster, and the quad of a `w` x `h` pixel raster of it.
float text_pixel_size(const DrawList& list, const DrawItem& item, const ViewMapping& v);
// Maps raster pixels of text drawn at `px` (x right, y down, origin at the label's anchor) to the screen.
Affine text_frame(const DrawList& list, const DrawItem& item, const ViewMapping& v, float px);
ScreenQuad text_quad(const DrawList& list, const DrawItem& item, const ViewMapping& v, float px, float w, float h);

// True when two lists make the same picture on the same screen: every item and the view alike.
// A backend need not draw a frame that shows what the screen already shows.
bool same_picture(const DrawList& a, const DrawList& b);

// True when two items draw alike (the same list's view assumed).
bool same_draw_item(const DrawItem& a, const DrawItem& b);

// A rectangle of whole screen pixels, x0, y0 inclusive, x1, y1 exclusive.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
  bool overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  PixelBox joined(const PixelBox& o) const;
  PixelBox cut_to(const PixelBox& o) const;
};
// Every pixel a quad can touch: its corners' box rounded out, one pixel more each side.
PixelBox pixels_of(const ScreenQuad& q);

// The items of two successive frames' lists that changed: alike items matched from the front and
// from the back are the same; between them each item pairs with its like-placed one when both
// spans are as long, and otherwise every item there counts. Indices into each list.
struct ChangedItems {
  std::vector<int> before, after;
};
ChangedItems changed_items(const DrawList& before, const DrawList& after);

// Joins the boxes to at most `most` (each join the one that adds the least area, overlapping
// boxes always joined), so a frame redraws a few regions and draws its items once for each.
std::vector<PixelBox> join_boxes(std::vector<PixelBox> boxes, std::size_t most);

// A screen left alone (no press, move or key) for kIdleSeconds brings its changed picture up to
// date kIdleDrawsPerSecond times a second: sparkles and bobbing go on, slower, and anything new
// shows within a quarter of a second, until the next touch brings back every frame. The game
// itself runs every frame all the same.
struct StillScreen {
  static constexpr double kIdleSeconds = 1.5, kIdleDrawsPerSecond = 4;
  static bool draw_changed(double seconds_since_input, double seconds_since_drawn) {
    return seconds_since_input < kIdleSeconds || seconds_since_drawn >= 1.0 / kIdleDrawsPerSecond;
  }
};

// Drawing in fewer runs of one texture: each item moves back to join the earliest run of its key
// that it reaches with nothing drawn in between overlapping it, so what overlaps keeps its order (and the picture
// stays the same) while, say, twenty cards' dresses draw from their page in one go. `key` < 0
// never joins a run. Returns the items' indices in drawing order.
struct OrderedQuad {
  long key = -1;
  ScreenQuad quad;
};
std::vector<int> batched_order(const std::vector<OrderedQuad>& items);

}  // namespace eng
