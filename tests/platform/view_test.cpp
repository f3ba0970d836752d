// Where the design view lands on screens of other shapes, pointer positions back from them, and
// the other rules both drawing backends share: touches as pointer samples, which links may open.
#include "platform/backend/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/backend_support.h"
#include "platform/render/sprite_manifest.h"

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

// A touch arrives once, as a touch (multi-touch on) or as the mouse (off, first finger only), in
// the form it went down with.
TEST(TouchRouter, EachTouchArrivesOnceInTheFormItWentDownWith) {
  using P = TouchRouter::Phase;
  struct Step {
    long long id;
    P phase;
    bool multi_touch;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string want;  // kind letter and finger of each sample
  };
  const Case cases[] = {
      {"multi-touch on: fingers are touches with small numbers, never the mouse",
       {{9001, P::Began, true}, {7, P::Began, true}, {9001, P::Moved, true}, {9001, P::Ended, true}, {7, P::Ended, true},
        {55, P::Began, true}},
       "B0 B1 M0 E0 E1 B0"},
      {"multi-touch off: the first finger is the mouse, others are dropped",
       {{9001, P::Began, false}, {7, P::Began, false}, {9001, P::Moved, false}, {7, P::Moved, false},
        {9001, P::Ended, false}, {7, P::Ended, false}},
       "d m u"},
      {"multi-touch off: the next finger after the first has lifted is the mouse again",
       {{1, P::Began, false}, {1, P::Ended, false}, {2, P::Began, false}, {2, P::Ended, false}},
       "d u d u"},
      {"a finger still down as a touch keeps the mouse from the next one",
       {{1, P::Began, true}, {2, P::Began, false}, {1, P::Ended, false}, {2, P::Ended, false}},
       "B0 E0"},
      {"the switch turned off while a touch is down: it ends as a touch",
       {{1, P::Began, true}, {1, P::Moved, false}, {1, P::Ended, false}},
       "B0 M0 E0"},
      {"the switch turned on while the mouse is down: it ends as the mouse",
       {{1, P::Began, false}, {1, P::Moved, true}, {1, P::Ended, true}, {1, P::Moved, true}},
       "d m u"},
      {"a touch cancelled", {{1, P::Began, true}, {1, P::Cancelled, true}}, "B0 C0"},
      {"a finger never seen going down", {{3, P::Moved, true}, {3, P::Ended, false}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TouchRouter router;
    std::vector<PointerSample> out;
    for (const Step& s : c.steps) router.route(s.id, s.phase, {1, 2}, s.multi_touch, out);
    std::string got;
    for (const PointerSample& p : out) {
      using K = PointerSample::Kind;
      const char* letter = p.kind == K::MouseDown ? "d" : p.kind == K::MouseMove ? "m" : p.kind == K::MouseUp ? "u"
                           : p.kind == K::TouchBegan ? "B" : p.kind == K::TouchMoved ? "M"
                           : p.kind == K::TouchEnded ? "E" : "C";
      bool mouse = p.kind == K::MouseDown || p.kind == K::MouseMove || p.kind == K::MouseUp;
      EXPECT_EQ(p.finger < 0, mouse);
      got += (got.empty() ? "" : " ") + std::string(letter) + (mouse ? "" : std::to_string(p.finger));
    }
    EXPECT_EQ(got, c.want);
  }
}

// A cancelled touch that stood for the mouse lets go off the view, where nothing can be released on.
TEST(TouchRouter, CancelledMouseTouchLetsGoOffTheView) {
  TouchRouter router;
  std::vector<PointerSample> out;
  router.route(1, TouchRouter::Phase::Began, {10, 20}, false, out);
  router.route(1, TouchRouter::Phase::Cancelled, {10, 20}, false, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].kind, PointerSample::Kind::MouseUp);
  EXPECT_GT(out[1].pos.x, kDesignWidth);
  EXPECT_GT(out[1].pos.y, kDesignHeight);
}

TEST(OpenableLink, OnlyPlainWebLinksOpen) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com/a?b=c&d=e", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--x", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/\u202Etxt.exe", false},
      {"https://example.com/\u2028", false},
      {"market://details?id=com.example", false},  // no store app on a desktop or in a browser
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(link_refusal(url).empty(), ok) << url;
}

// A drawing order that brings runs of one texture together may move an item only past items it
// does not touch (the picture must stay exactly the same), and should leave few runs.
TEST(BatchedOrder, ItemsJoinTheirTexturesRunOnlyPastWhatTheyDoNotOverlap) {
  auto at = [](long key, float x, float y, float size = 10) {
    return OrderedQuad{key, ScreenQuad{{x, y}, {x + size, y}, {x, y + size}}};
  };
  // Touching within a pixel counts: that is the filtered edge.
  auto touch = [](const OrderedQuad& p, const OrderedQuad& q) {
    return p.quad.tl.x - 1 < q.quad.tr.x + 1 && q.quad.tl.x - 1 < p.quad.tr.x + 1 && p.quad.tl.y - 1 < q.quad.bl.y + 1 &&
           q.quad.tl.y - 1 < p.quad.bl.y + 1;
  };
  struct Case {
    const char* what;
    std::vector<OrderedQuad> items;
    int runs;
  };
  const Case cases[] = {
      {"two cards: the second's pieces join the first's runs",
       {at(1, 0, 0), at(2, 0, 0), at(1, 100, 0), at(2, 100, 0)}, 2},
      {"an overlapping piece in between keeps the order", {at(1, 0, 0), at(2, 5, 5), at(1, 8, 8)}, 3},
      {"touching within the filtered edge counts as overlapping", {at(1, 0, 0), at(2, 10.5f, 0), at(1, 21, 0)}, 3},
      {"no key never joins, and blocks what it covers",
       {at(-1, 0, 0), at(1, 50, 0), at(-1, 100, 0), at(1, 100, 0)}, 4},
      {"no key elsewhere does not block", {at(1, 0, 0), at(-1, 100, 0), at(1, 50, 0)}, 2},
      {"overlapping the run it joins is fine: it is drawn after all of it",
       {at(1, 0, 0), at(2, 100, 0), at(1, 5, 5)}, 2},
      // Frame, figure, hair (a page of its own on each card), badge and its label over them.
      {"cards alike draw layer by layer, each card's own page in a run of its own",
       {at(1, 0, 0, 30), at(2, 5, 5), at(3, 10, 10), at(1, 12, 12), at(5, 14, 14),
        at(1, 100, 0, 30), at(2, 105, 5), at(4, 110, 10), at(1, 112, 12), at(5, 114, 14)}, 6},
      {"nothing to draw", {}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<int> order = batched_order(c.items);
    std::vector<int> place(c.items.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k) place[std::size_t(order[k])] = int(k);
    ASSERT_EQ(order.size(), c.items.size()) << c.what;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      ASSERT_GE(place[i], 0) << c.what << ": item " << i << " is not drawn";
      for (std::size_t j = i + 1; j < c.items.size(); ++j) {
        if (!touch(c.items[i], c.items[j])) continue;
        EXPECT_LT(place[i], place[j]) << c.what << ": " << i << " and " << j;
      }
    }
    int runs = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const long key = c.items[std::size_t(order[k])].key;
      runs += k == 0 || key < 0 || key != c.items[std::size_t(order[k - 1])].key;
    }
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

// A frame redraws the items that changed since the last one drawn, matched from both ends so that
// one item put in or taken out does not count everything after it.
TEST(ChangedItems, AlikeItemsFromBothEndsAreTheSameAndTheRestCounts) {
  auto at = [](float x) {
    DrawItem d;
    d.transform = Affine::trs({x, 0, 0}, 0, {1, 1});
    return d;
  };
  DrawList three;
  three.items = {at(0), at(1), at(2)};
  struct Case {
    const char* what;
    std::vector<DrawItem> after;
    std::vector<int> before_changed, after_changed;
  };
  const Case cases[] = {
      {"the same", {at(0), at(1), at(2)}, {}, {}},
      {"the middle one moved", {at(0), at(1.5f), at(2)}, {1}, {1}},
      {"two moved, one between them kept", {at(0.5f), at(1), at(2.5f)}, {0, 2}, {0, 2}},
      {"one put in", {at(0), at(1), at(7), at(2)}, {}, {2}},
      {"one taken out", {at(0), at(2)}, {1}, {}},
      {"one taken out and one moved beside it", {at(0), at(2.5f)}, {1, 2}, {1}},
      {"all new", {}, {0, 1, 2}, {}},
  };
  for (const Case& c : cases) {
    DrawList after;
    after.items = c.after;
    const ChangedItems changed = changed_items(three, after);
    EXPECT_EQ(changed.before, c.before_changed) << c.what;
    EXPECT_EQ(changed.after, c.after_changed) << c.what;
  }
}

// The regions a frame redraws: overlapping boxes become one (no pixel drawn twice over itself),
// and past the most allowed the joins that add the least area go first.
TEST(JoinBoxes, OverlapsJoinAndTheCheapestJoinsGoFirst) {
  struct Case {
    const char* what;
    std::vector<PixelBox> boxes;
    std::size_t most;
    std::vector<PixelBox> want;
  };
  const Case cases[] = {
      {"apart and within the most", {{0, 0, 10, 10}, {50, 50, 60, 60}}, 4, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
      {"overlapping, joined", {{0, 0, 10, 10}, {5, 5, 20, 20}}, 4, {{0, 0, 20, 20}}},
      {"a chain of overlaps", {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 0, 32, 5}}, 4, {{0, 0, 40, 10}}},
      {"empty boxes dropped", {{0, 0, 0, 10}, {5, 5, 6, 6}}, 4, {{5, 5, 6, 6}}},
      {"past the most: the nearest pair joins", {{0, 0, 10, 10}, {12, 0, 22, 10}, {500, 500, 510, 510}}, 2,
       {{0, 0, 22, 10}, {500, 500, 510, 510}}},
      {"a join that reaches a third box takes it in", {{0, 0, 10, 10}, {0, 30, 10, 40}, {2, 12, 40, 28}, {900, 900, 901, 901}}, 2,
       {{0, 0, 40, 40}, {900, 900, 901, 901}}},
  };
  auto same = [](const PixelBox& p, const PixelBox& q) { return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1; };
  for (const Case& c : cases) {
    const std::vector<PixelBox> got = join_boxes(c.boxes, c.most);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (const PixelBox& w : c.want)
      EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const PixelBox& g) { return same(g, w); }))
          << c.what << ": no box " << w.x0 << "," << w.y0 << "-" << w.x1 << "," << w.y1;
  }
}

}  // namespace

// A window skips a frame whose list makes the picture it shows: any difference that can reach a
// pixel must count.
TEST(SamePicture, AnyChangeThatCanReachAPixelCounts) {
  SpriteDef dot, star;
  DrawList shown;
  shown.items.resize(2);
  shown.items[0].sprite = &dot;
  shown.items[1].kind = DrawItem::Kind::Text;
  shown.items[1].text = "3 coins";
  struct Case {
    const char* what;
    void (*change)(DrawList&, const SpriteDef*);
    bool same;
  };
  const Case cases[] = {
      {"the same list", [](DrawList&, const SpriteDef*) {}, true},
      {"moved", [](DrawList& l, const SpriteDef*) { l.items[0].transform.tx += 0.01f; }, false},
      {"faded", [](DrawList& l, const SpriteDef*) { l.items[0].color.a = 0.5f; }, false},
      {"camera moved", [](DrawList& l, const SpriteDef*) { l.view_centre.x = 1; }, false},
      {"camera zoomed", [](DrawList& l, const SpriteDef*) { l.view_height = 8; }, false},
      {"other sprite", [](DrawList& l, const SpriteDef* s) { l.items[0].sprite = s; }, false},
      {"other text", [](DrawList& l, const SpriteDef*) { l.items[1].text = "4 coins"; }, false},
      {"text size", [](DrawList& l, const SpriteDef*) { l.items[1].text_size = 40; }, false},
      {"mirrored", [](DrawList& l, const SpriteDef*) { l.items[0].flip_x = true; }, false},
      {"drawn size", [](DrawList& l, const SpriteDef*) { l.items[0].local.r = 2; }, false},
      {"an item more", [](DrawList& l, const SpriteDef*) { l.items.emplace_back(); }, false},
      {"order swapped", [](DrawList& l, const SpriteDef*) { std::swap(l.items[0], l.items[1]); }, false},
      {"background", [](DrawList& l, const SpriteDef*) { l.clear.r = 0.5f; }, false},
  };
  for (const auto& c : cases) {
    DrawList next = shown;
    c.change(next, &star);
    EXPECT_EQ(same_picture(shown, next), c.same) << c.what;
  }
}
