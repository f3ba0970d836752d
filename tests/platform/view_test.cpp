// Where the design view lands on screens of other shapes, and pointer positions back from them.
#include "platform/backend/view.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

struct Screen {
  int w, h;
  float scale, left, top;
};

TEST(ViewMapping, LetterboxesEveryAspectAroundTheCentre) {
  const Screen cases[] = {
      {1280, 720, 1.0f, 0, 0},       // the design size
      {1920, 1080, 1.5f, 0, 0},      // same aspect, larger
      {1000, 1000, 0.78125f, 0, 218},  // square: bars above and below
      {2560, 720, 1.0f, 640, 0},     // wide: bars left and right
      {640, 480, 0.5f, 0, 60},
  };
  for (const Screen& s : cases) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ViewMapping v = letterbox(s.w, s.h);
    EXPECT_FLOAT_EQ(v.scale, s.scale);
    EXPECT_FLOAT_EQ(v.left, s.left);
    EXPECT_FLOAT_EQ(v.top, s.top);
    // The canvas corners are the view's corners (y up in the canvas, down on the screen).
    Vec2 top_left = canvas_to_screen(v, {-640, 360});
    EXPECT_FLOAT_EQ(top_left.x, s.left);
    EXPECT_FLOAT_EQ(top_left.y, s.top);
    Vec2 bottom_right = canvas_to_screen(v, {640, -360});
    EXPECT_NEAR(bottom_right.x, s.left + 1280 * s.scale, 1e-3);
    EXPECT_NEAR(bottom_right.y, s.top + 720 * s.scale, 1e-3);
    // A press anywhere on the screen comes back where it was drawn.
    Vec2 c = screen_to_canvas(v, canvas_to_screen(v, {123.5f, -77.25f}));
    EXPECT_NEAR(c.x, 123.5f, 1e-3);
    EXPECT_NEAR(c.y, -77.25f, 1e-3);
  }
}

TEST(ViewMapping, WorldItemsGoThroughTheCamera) {
  DrawList list;
  list.view_height = 7.2f;   // 100 canvas units per world unit
  list.view_centre = {1, 0};  // the camera looks at x = 1
  DrawItem item;
  item.transform = Affine::trs({2, 1, 0}, 0, {1, 1});
  item.local = {-0.5f, -0.5f, 0.5f, 0.5f};
  ScreenQuad q = item_quad(list, item, letterbox(1280, 720));
  // World (2, 1) is one unit right of the camera and one up: screen (740, 260).
  EXPECT_FLOAT_EQ(q.tl.x, 690);
  EXPECT_FLOAT_EQ(q.tl.y, 210);
  EXPECT_FLOAT_EQ(q.br().x, 790);
  EXPECT_FLOAT_EQ(q.br().y, 310);
  // A mirrored sprite keeps its rectangle but its image starts on the right.
  item.flip_x = true;
  ScreenQuad m = item_quad(list, item, letterbox(1280, 720));
  EXPECT_FLOAT_EQ(m.tl.x, 790);
  EXPECT_FLOAT_EQ(m.tr.x, 690);
}

}  // namespace
