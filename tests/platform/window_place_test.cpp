// Where the desktop window opens: fitted to the usable area of its display, and at its last place
// while that is still on a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/backend/window_place.h"

namespace eng {

// Tables of displays, saved places and expected windows are run through place_window, and a place
// is then written to a file and read back, with malformed text tried last. This printer sits in
// eng beside WindowRect so that argument-dependent lookup finds it, and failed comparisons read as
// 320,210 1280x720.
std::ostream& operator<<(std::ostream& os, const WindowRect& r) {
  return os << r.x << ',' << r.y << ' ' << r.w << 'x' << r.h;
}

namespace {

TEST(WindowPlace, FitsTheUsableAreaAndKeepsTheLastPlaceWhileItIsOnADisplay) {
  const WindowRect hd{0, 32, 1920, 1048};            // a top panel of 32 pixels
  const WindowRect second{1920, 0, 1280, 1024};      // to its right
  const WindowRect netbook{0, 0, 1024, 552};         // 1024 x 600 less a 48-pixel bottom panel
  const WindowRect wanted{0, 0, 1280, 720};
  // The frame adds 30 pixels above and 2 on the other sides, so a 1280x720 window needs 1284x752.
  // That is the 752 in the expected rows.
  const WindowFrame title{30, 2, 2, 2};
  struct Case {
    const char* what;
    std::vector<WindowRect> usable;
    std::optional<WindowRect> saved;
    WindowRect expected;
  };
  // On the netbook the frame leaves 1020x520. The height ratio 520/720 is the smaller one, so the
  // width becomes 1280 * 520 / 720, cut to 924, and centring gives x = (1024 - 928) / 2 + 2 = 50.
  const Case cases[] = {
      {"first start: the design size, centred", {hd}, std::nullopt, {320, 32 + (1048 - 752) / 2 + 30, 1280, 720}},
      {"a small screen: shrunk in shape, the title bar on screen", {netbook}, std::nullopt, {50, 30, 924, 520}},
      {"the last place on the second display", {hd, second}, WindowRect{2000, 100, 1000, 600}, {2000, 100, 1000, 600}},
      {"the last place's display is gone", {hd}, WindowRect{2000, 100, 1000, 600}, {320, 32 + (1048 - 752) / 2 + 30, 1280, 720}},
      {"bigger than its display now: shrunk and moved in", {netbook}, WindowRect{0, 0, 1280, 720}, {2, 30, 924, 520}},
      {"title bar above the screen: moved down", {hd}, WindowRect{100, 20, 800, 450}, {100, 32 + 30, 800, 450}},
      {"hanging off the right edge: moved in", {hd}, WindowRect{1500, 300, 800, 450}, {1920 - 2 - 800, 300, 800, 450}},
  };
  for (const Case& c : cases) {
    auto got = place_window(c.usable, c.saved, wanted, title);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(*got, c.expected) << c.what << ": got " << *got;
    // Frame and all, on one display's usable area.
    bool on_one = false;
    for (const WindowRect& a : c.usable)
      on_one |= got->x - title.left >= a.x && got->y - title.top >= a.y && got->x + got->w + title.right <= a.x + a.w &&
                got->y + got->h + title.bottom <= a.y + a.h;
    EXPECT_TRUE(on_one) << c.what;
  }
  EXPECT_FALSE(place_window({}, std::nullopt, wanted, title)) << "no display known: SDL's own default";
}

TEST(WindowPlace, TheLastPlaceSurvivesInItsFileAndABrokenFileIsNone) {
  auto dir = std::filesystem::temp_directory_path() / ("salon-place-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto file = dir / "state" / "window-place";
  EXPECT_FALSE(read_window_place(file)) << "missing";
  // Neither dir nor state exists yet, so the write has to create both. The negative x must
  // survive, as a window may hang off the left edge.
  ASSERT_TRUE(write_window_place(file, {-40, 12, 900, 506}));
  EXPECT_EQ(read_window_place(file), (WindowRect{-40, 12, 900, 506}));
  for (const char* broken : {"", "10 20 abc 30", "1 2 0 5"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(file) << broken;
    EXPECT_FALSE(read_window_place(file)) << "'" << broken << "'";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
