// The spa treatment's edge cases, played through the real input path of the spa scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SceneButton.h"
#include "harness/game_harness.h"
#include "platform/fx/particles.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "spa/Girl_Spa_Drag.h"
#include "spa/Girl_Spa_Script.h"

using salon::GameHarness;

namespace {

// How each step is played, as a child would; a test plays the steps before the one it looks at.
const char* const kSteps[] = {
    "tap Soap_Table\nwait 0.8\nsweep Soap @Girl_Spa_Script.soap_collider over 4\nwait 0.7",
    "tap Shower_Table\nwait 0.8\nsweep Shower @Girl_Spa_Script.soap_collider over 4\nwait 0.7",
    "tap Towel_Table\nwait 0.8\nsweep Towel @Girl_Spa_Script.water_collider over 4\nwait 0.7",
    "tap Eye_Brow_Cutter_Table\nwait 0.9\npress Cutter\nmove Eye_Brow1_Clean_Rect\nframes 150\n"
    "move Eye_Brow2_Clean_Rect\nframes 150\nrelease\nwait 0.8",
    "tap Pimple_Table\nwait 0.9\npress Pimple_Tool\nmove Pimple1_Rect\nmove Pimple2_Rect\nmove Pimple3_Rect\n"
    "move Pimple4_Rect\nrelease\nwait 1.7",
    "tap Pimple_Clean_Table\nwait 0.9\npress Pimple_Cleaner\nmove Pimple1_Rect\nframes 22\nmove Pimple2_Rect\n"
    "frames 22\nmove Pimple3_Rect\nframes 22\nmove Pimple4_Rect\nframes 22\nrelease\nwait 0.7",
    "tap Mask_Table\nwait 0.9\nsweep Mask_Stick @Girl_Spa_Script.mask_collider over 5\nwait 0.7",
    "tap Cucumber_Table\nwait 0.9\ndrag Cucumber1_Plate to Cucumber1 over 0.5\ndrag Cucumber2_Plate to Cucumber2 over 0.5\n"
    "wait 7\ndrag Cucumber1 to Cucumber_Plate over 0.5\ndrag Cucumber2 to Cucumber_Plate over 0.5\nwait 1",
    "tap Shower_Table\nwait 0.9\nsweep Shower2 @Girl_Spa_Script.mask_collider over 5\nwait 0.7",
};
// The values index kSteps, so both must keep the same order. kTowel2 is 9, one past the last
// script: play_until(kTowel2) plays scripts 0 to 8, and the second towel has no script of its own.
enum Step { kSoap, kShower, kTowel, kCutter, kPimple, kCleaner, kMask, kCucumber, kShower2, kTowel2 };

class SpaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log().clear();
    h.boot(7);
    ASSERT_EQ(h.scene(), 7);
    h.wait(0.6);
  }
  void play_until(Step step) {
    for (int s = 0; s < step; ++s) ASSERT_TRUE(h.run(kSteps[s])) << "step " << s;
  }
  Girl_Spa_Script& spa() { return *h.engine().find_component<Girl_Spa_Script>(); }
  // The fill is the x scale of the bar's first child, and a completed step leaves it at 0.99 or 1.
  float fill() { return h.scale("Bar/#0").x; }
  static std::string point(eng::Vec2 p) {
    char buf[64];
    // The harness takes a target as text, "x,y". Five decimals keep the rounding far below the
    // size of a piece.
    std::snprintf(buf, sizeof buf, "%.5f,%.5f", p.x, p.y);
    return buf;
  }
  // Places the held tool so that its small box sits on the group's k-th piece: one piece per move.
  void touch_piece(eng::Object& group, std::size_t k, eng::Vec2 held_centre) {
    eng::Vec3 c = group.child(k)->world_position();
    // The held box is off the tool's origin by held_centre, so that offset is taken away. With the
    // shower's (-0.57, -0.16), a piece at (0, 0) needs the tool at (0.57, 0.16).
    h.move(point({c.x - held_centre.x, c.y - held_centre.y}));
  }

  GameHarness h;
};

// The group is a pointer to member, so the table can name it without having the scene's script at
// hand; it is resolved when the case runs.
struct Threshold {
  const char* name;
  Step step;
  const char* table;
  const char* tool;
  eng::Ref<eng::Object> Girl_Spa_Script::*group;
  eng::Vec2 held_centre;
  int pieces;
  float full;  // the fill when the step completes
};

TEST_F(SpaTest, CountedStepsCompleteAtTheirPieceWithTheirFill) {
  // The rows follow the order of the treatment, because one game is played through the whole
  // table. The soap's 0.99 is 220 pieces at 0.0045 each.
  const Threshold cases[] = {
      {"soap", kSoap, "Soap_Table", "Soap", &Girl_Spa_Script::soap_collider, {0, 0}, 220, 0.99f},
      {"shower", kShower, "Shower_Table", "Shower", &Girl_Spa_Script::soap_collider, {-0.57f, -0.16f}, 220, 0.99f},
      {"towel", kTowel, "Towel_Table", "Towel", &Girl_Spa_Script::water_collider, {-0.06f, 0.12f}, 236, 1.0f},
      {"mask", kMask, "Mask_Table", "Mask_Stick", &Girl_Spa_Script::mask_collider, {-0.36f, 1.2f}, 260, 1.0f},
      {"second shower", kShower2, "Shower_Table", "Shower2", &Girl_Spa_Script::mask_collider, {-0.57f, -0.16f}, 260, 1.0f},
      {"second towel", kTowel2, "Towel_Table", "Towel2", &Girl_Spa_Script::water_collider, {-0.06f, 0.12f}, 236, 1.0f},
  };
  // This is the next step not yet played. After the towel it is 3, so the mask row first plays
  // scripts 3 to 5, the cutter, pimple and cleaner.
  Step played = kSoap;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int s = played; s < c.step; ++s) ASSERT_TRUE(h.run(kSteps[s])) << "step " << s;
    played = static_cast<Step>(c.step + 1);
    // The tool is pressed and not let go, so its small held box does the wiping and each move
    // reaches a single piece.
    ASSERT_TRUE(h.run(std::string("tap ") + c.table + "\nwait 0.9\npress " + c.tool));
    eng::Object& group = *(spa().*c.group);
    // Stopping one piece early pins the threshold from below, and the last touch after the loop
    // pins it from above. The group going inactive is the sign that the step is complete.
    for (int k = 0; k < c.pieces - 1; ++k) touch_piece(group, static_cast<std::size_t>(k), c.held_centre);
    EXPECT_TRUE(group.active_self()) << "one piece short";
    touch_piece(group, static_cast<std::size_t>(c.pieces - 1), c.held_centre);
    EXPECT_FALSE(group.active_self());
    EXPECT_NEAR(fill(), c.full, 1e-4);
    // The tool is let go and given time before the next row taps another table.
    h.release();
    h.wait(0.7);
  }
}

TEST_F(SpaTest, APieceCountsOnceAndOtherTagsAreLeftAlone) {
  ASSERT_TRUE(h.run("tap Soap_Table\nwait 0.8\npress Soap"));
  eng::Object& soap = *spa().soap_collider;
  touch_piece(soap, 0, {0, 0});
  // Going to a distant piece in between makes the third touch a new entry into piece 0, not a
  // continued stay.
  touch_piece(soap, 40, {0, 0});
  touch_piece(soap, 0, {0, 0});
  EXPECT_EQ(spa().soap_count, 2);
  EXPECT_FALSE(soap.child(0)->active_self());
  h.release();

  // The shower switches a piece's area off and shows its look instead of hiding it.
  ASSERT_TRUE(h.run("sweep Soap @Girl_Spa_Script.soap_collider over 4\nwait 0.7\ntap Shower_Table\nwait 0.8\npress Shower"));
  // Read once the soap step is over, so any later change could come from the shower alone.
  const int soaped = spa().soap_count;
  touch_piece(soap, 3, {-0.57f, -0.16f});
  touch_piece(soap, 60, {-0.57f, -0.16f});
  touch_piece(soap, 3, {-0.57f, -0.16f});
  EXPECT_EQ(spa().shower_count, 2);
  EXPECT_TRUE(soap.child(3)->active_self());
  // The first child is the piece's look. The piece itself must stay active, or its child would be
  // hidden with it.
  EXPECT_TRUE(soap.child(3)->child(0)->active_self());
  EXPECT_FALSE(soap.child(3)->get<eng::BoxArea>()->enabled());
  EXPECT_EQ(spa().soap_count, soaped) << "the shower counts only on its own counter";
}

TEST_F(SpaTest, ARestingToolsLargeBoxWipesToo) {
  ASSERT_TRUE(h.run("tap Soap_Table\nwait 0.8"));
  eng::Object& soap_tool = h.object("Soap");
  eng::Object& pieces = *spa().soap_collider;
  // Nobody holds it: it is put over the cheek as a tween might leave it.
  soap_tool.set_world_position(eng::Vec2{-0.5f, 0.3f});
  // Nobody has pressed the tool, so this is its large resting box.
  eng::Rect rest = soap_tool.get<eng::BoxArea>()->world_rect();
  int under = 0;
  for (auto& p : pieces.children())
    if (p->get<eng::BoxArea>()->world_rect().overlaps(rest)) ++under;
  // The expected count is worked out from the rectangles before the frame runs. Without this
  // guard, a box that missed the pieces would let the test pass with zero equal to zero.
  ASSERT_GT(under, 10);
  h.frames(1);
  EXPECT_EQ(spa().soap_count, under);
  for (auto& p : pieces.children())
    if (p->get<eng::BoxArea>()->world_rect().overlaps(rest)) {
      EXPECT_FALSE(p->active_self()) << p->name;
    }
}

TEST_F(SpaTest, TheFillStopsAtOneWhileTheCounterGoesOn) {
  ASSERT_TRUE(h.run("tap Soap_Table\nwait 0.8\npress Soap"));
  // From 0.998 the first piece takes the fill to 1.0025, past 1, and the other four must add
  // nothing. Unstopped, five pieces would give 1.0205.
  h.object("Bar/#0").set_local_scale({0.998f, 1});
  eng::Object& pieces = *spa().soap_collider;
  for (std::size_t k = 0; k < 5; ++k) touch_piece(pieces, k, {0, 0});
  EXPECT_EQ(spa().soap_count, 5);
  EXPECT_FLOAT_EQ(fill(), 0.998f + 0.0045f) << "one step past 1 at most, then no more";
}

TEST_F(SpaTest, ATablesButtonGoesOffTwoTenthsOfASecondAfterThePress) {
  auto& clock = h.engine().clock();
  SceneButton* button = h.object("Soap_Table").get<SceneButton>();
  ASSERT_TRUE(button->enabled());
  h.press("Soap_Table");  // the table calls soap_btn in the frame of the press
  // The clock is read after the frame that handled the press, so the delay is counted from the
  // moment the button's call was made.
  eng::Micros pressed = clock.now();
  h.release();
  while (button->enabled() && clock.now() - pressed < 1'000'000) h.frames(1);
  // The loop gives up after one second, so a button that never goes off fails the upper bound
  // below and doesn't hang the test.
  double gap = static_cast<double>(clock.now() - pressed) / 1e6;
  EXPECT_GE(gap, 0.2);
  EXPECT_LT(gap, 0.2 + h.step_seconds());
}

TEST(SpaLaugh, FirstLaughFourSecondsInThenEveryThirteenAndAHalf) {
  // The test makes its own harness because SpaTest waits 0.6 seconds during set-up, and here time
  // has to count from the boot.
  GameHarness h;
  h.boot(7);
  double started = static_cast<double>(h.engine().clock().now()) / 1e6;
  std::vector<double> laughs;
  bool was = false;
  // The third laugh is due at 4 + 2 * 13.5 = 31 and a fourth at 44.5, so 32 seconds hold exactly
  // three.
  while (static_cast<double>(h.engine().clock().now()) / 1e6 - started < 32) {
    h.frames(1);
    bool now = h.playing("Laugh_Sound");
    // A laugh lasts for many frames, so it is noted when the sound goes from silent to playing.
    if (now && !was) laughs.push_back(static_cast<double>(h.engine().clock().now()) / 1e6 - started);
    was = now;
  }
  ASSERT_EQ(laughs.size(), 3u);
  const double expected[] = {4.0, 17.5, 31.0};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(laughs[static_cast<std::size_t>(i)], expected[i], h.step_seconds()) << i;
}

TEST_F(SpaTest, TheCutterSnipsOncePerEntryAndKeepsOnOnlyWhenLetGoInTheSecondBrow) {
  play_until(kCutter);
  ASSERT_TRUE(h.run("tap Eye_Brow_Cutter_Table\nwait 0.9\npress Cutter"));
  const Girl_Spa_Drag* drag = h.object("Cutter").get<Girl_Spa_Drag>();
  ASSERT_NE(drag, nullptr);
  auto loops = [&] { return h.engine().routines().count_owned_by(&spa()); };
  // The script may own other routines, so the snipping loop is counted as one above this number.
  const std::size_t idle = loops();

  // Inside the first brow is outside the second, so the same step sets the stop flag again.
  h.move("Eye_Brow1_Clean_Rect");
  EXPECT_TRUE(drag->e1);
  EXPECT_FALSE(drag->e2);
  EXPECT_TRUE(spa().cutter_off_brows);
  EXPECT_TRUE(h.playing("Eye_Brow1_Particle"));
  EXPECT_EQ(loops(), idle + 1);
  const float entered = h.alpha("Eye_Brow1_Clean");
  h.frames(10);
  // Ten frames inside the brow at 0.007 each take 0.07 off its alpha.
  EXPECT_NEAR(h.alpha("Eye_Brow1_Clean"), entered - 10 * 0.007f, 1e-4);
  EXPECT_EQ(loops(), idle + 1) << "staying inside starts no other loop";
  h.frames(24);
  EXPECT_EQ(loops(), idle) << "one snip, then the flag ends it";

  // In the second brow the stop flag stays down. The first brow is left in the same move, so its
  // mark clears and its particles stop.
  h.move("Eye_Brow2_Clean_Rect");
  EXPECT_FALSE(drag->e1);
  EXPECT_TRUE(drag->e2);
  EXPECT_FALSE(spa().cutter_off_brows);
  auto emitting = [&](const char* fx) { return h.object(fx).get<eng::ParticleEffect>()->emitting(); };
  EXPECT_FALSE(emitting("Eye_Brow1_Particle"));
  EXPECT_TRUE(emitting("Eye_Brow2_Particle"));
  // Let go at once: no drag step raises the flag, so the snipping goes on.
  h.release();
  h.wait(0.2);
  // The sprite alternates, closed after the first wait and open after the second, and the loop
  // still exists 0.6 seconds later.
  EXPECT_EQ(h.sprite("Cutter"), "cutter_close");
  h.wait(0.2);
  EXPECT_EQ(h.sprite("Cutter"), "cutter_open");
  h.wait(0.6);
  EXPECT_EQ(loops(), idle + 1);

  // The next drag step outside both brows stops it.
  h.press("Cutter");
  h.move("3,-2");
  EXPECT_TRUE(spa().cutter_off_brows);
  EXPECT_FALSE(drag->e2);
  // Raising the flag doesn't cut a snip short. Half a second lets the current one finish, and the
  // cutter ends up open.
  h.wait(0.5);
  EXPECT_EQ(loops(), idle);
  EXPECT_EQ(h.sprite("Cutter"), "cutter_open");
  h.release();
}

TEST_F(SpaTest, TheClockWaitsForBothSlicesToBeExactlyOpaque) {
  play_until(kCucumber);
  ASSERT_TRUE(h.run("tap Cucumber_Table\nwait 0.9\ndrag Cucumber1_Plate to Cucumber1 over 0.5"));
  // The comparison is exact on purpose: the clock waits for an alpha of 1, so a laid slice must
  // reach that value and not merely come close.
  EXPECT_EQ(h.alpha("Cucumber1"), 1.0f);
  h.object("Cucumber2").get<eng::Sprite>()->color = {1, 1, 1, 0.99f};
  // This wait is longer than the 1.2 seconds that later suffice for the clock to arrive, so a
  // clock that had started by mistake would be seen away from -4.52.
  h.wait(1.5);
  EXPECT_NEAR(h.pos("Clock").x, -4.52f, 1e-3) << "0.99 is not laid";
  h.object("Cucumber2").get<eng::Sprite>()->color = {1, 1, 1, 1};
  h.wait(1.2);
  EXPECT_NEAR(h.pos("Clock").x, -2.07f, 1e-3);
}

TEST_F(SpaTest, ACompletionWhileHeldLeavesTheToolWhereTheFingerLeftIt) {
  ASSERT_TRUE(h.run("tap Soap_Table\nwait 0.8\npress Soap"));
  eng::Object& pieces = *spa().soap_collider;
  // The 220th piece completes the step while the finger is still down.
  for (std::size_t k = 0; k < 220; ++k) touch_piece(pieces, k, {0, 0});
  ASSERT_FALSE(pieces.active_self());
  eng::Vec3 left = h.world("Soap");
  // Position left was read before this move, so the comparisons show that the tool ignores both
  // the move and the release.
  h.move("3,3");
  h.release();
  h.wait(0.25);
  EXPECT_NEAR(h.world("Soap").x, left.x, 1e-4);
  EXPECT_NEAR(h.world("Soap").y, left.y, 1e-4);
  // A little later the tool is back at x 5.24, so it travels home on its own and not because of
  // the release.
  h.wait(0.5);
  EXPECT_NEAR(h.pos("Soap").x, 5.24f, 1e-3);
}

TEST_F(SpaTest, SlicesLetGoOffTargetGoBack) {
  play_until(kCucumber);
  ASSERT_TRUE(h.run("tap Cucumber_Table\nwait 0.9\npress Cucumber1_Plate"));
  EXPECT_TRUE(h.visible("Cucumber1")) << "the eye shows where the slice goes";
  // Read after the press and before the move, this is the place to which a slice dropped off
  // target must return.
  eng::Vec3 on_plate = h.world("Cucumber1_Plate");
  h.move("0,-2.5");
  h.release();
  EXPECT_FALSE(h.visible("Cucumber1"));
  EXPECT_NEAR(h.world("Cucumber1_Plate").x, on_plate.x, 1e-4);
  // The mark on the eye was shown as a hint, but it must not turn opaque, because full opacity is
  // what counts as a laid slice.
  EXPECT_LT(h.alpha("Cucumber1"), 1.0f);

  // Both slices are laid properly and given the 7 seconds that the cucumber script also waits
  // before they are picked up again.
  ASSERT_TRUE(h.run("drag Cucumber1_Plate to Cucumber1 over 0.5\ndrag Cucumber2_Plate to Cucumber2 over 0.5\nwait 7"));
  eng::Vec3 on_eye = h.world("Cucumber1");
  ASSERT_TRUE(h.run("press Cucumber1"));
  // A held slice is drawn at order 41 and drops to 11 when let go.
  EXPECT_EQ(h.order("Cucumber1"), 41);
  EXPECT_EQ(h.scale("Cucumber1").x, 1.0f);
  h.move("0,-2.5");
  h.release();
  EXPECT_EQ(h.order("Cucumber1"), 11);
  EXPECT_NEAR(h.world("Cucumber1").x, on_eye.x, 1e-4);
  EXPECT_NEAR(h.world("Cucumber1").y, on_eye.y, 1e-4);
  // The slice went back to the eye, so it must not count as returned to the plate.
  EXPECT_FALSE(spa().slice1_on_plate);
}

TEST_F(SpaTest, TheSecondTowelSwitchesTheClothAreasOnAgain) {
  play_until(kTowel2);
  eng::Object& cloth = *spa().water_collider;
  int off = 0;
  for (auto& p : cloth.children()) off += p->get<eng::BoxArea>()->enabled() ? 0 : 1;
  // This confirms the starting point, since otherwise the checks below could pass with areas that
  // had never been off. The group may hold more pieces than the step needs, hence at least and not
  // equal.
  ASSERT_GE(off, Girl_Spa_Script::kClothPieces) << "the first towel switched them off";
  ASSERT_TRUE(h.run("tap Towel_Table\nwait 0.8"));
  EXPECT_TRUE(cloth.active_self());
  for (auto& p : cloth.children()) {
    EXPECT_TRUE(p->get<eng::BoxArea>()->enabled()) << p->name;
    // The look is hidden again too, so the second towel starts from a clean cloth.
    EXPECT_FALSE(p->child(0)->active_self()) << p->name;
  }
}

// A copy of the spa scene without one object.
std::filesystem::path scene_without(const std::string& name) {
  std::ifstream in(std::filesystem::path(SALON_SOURCE_DIR) / "scenes" / "07_spa.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  auto& objs = doc["objects"];
  for (auto it = objs.begin(); it != objs.end(); ++it)
    if ((*it)["name"] == name) { objs.erase(it); break; }
  // The object's name and the process id keep the cases, and test processes running side by side,
  // out of each other's directories.
  auto dir = std::filesystem::temp_directory_path() / ("spa_without_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The copy keeps the scene's file name, so a harness pointed at this directory finds it as scene
  // 7.
  std::ofstream(dir / "07_spa.json") << doc.dump();
  return dir;
}

TEST(SpaMissingObject, IsLoggedOnceAndTheTreatmentGoesOn) {
  struct Case { const char* missing; bool soap_step_completes; };
  // Without the bar there is no fill to show, but the step can still be finished. Without the
  // soap's table the step can't even begin.
  const Case cases[] = {{"Bar", true}, {"Soap_Table", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    // The log outlives a harness, so lines from an earlier case would otherwise be counted in this
    // one.
    eng::log().clear();
    const auto dir = scene_without(c.missing);
    GameHarness::Options o;
    o.scenes = dir;
    GameHarness h(std::move(o));
    h.boot(7);
    h.wait(1);
    if (c.soap_step_completes) {
      ASSERT_TRUE(h.run("tap Soap_Table\nwait 0.8\nsweep Soap @Girl_Spa_Script.soap_collider over 4\nwait 0.7"));
      // The next table being enabled is the sign that the soap step was completed.
      EXPECT_TRUE(h.expect("enabled Shower_Table == true"));
    } else {
      h.wait(2);
      EXPECT_TRUE(h.expect("pos Soap == 5.24,-0.68 0.01")) << "nothing can take the soap";
    }
    h.wait(1.5);
    EXPECT_TRUE(h.playing("Laugh_Sound") || h.engine().routines().count() > 0) << "the laugh loop still runs";
    const std::string line = std::string("missing scene object '") + c.missing + "' in scene spa";
    int seen = 0;
    for (const auto& l : h.log_lines()) seen += l.find(line) != std::string::npos ? 1 : 0;
    // Several seconds of frames have run by now, so a message repeated on each frame would show up
    // as a much larger count.
    EXPECT_EQ(seen, 1);
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
