#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/probes.h"
#include "harness/game_harness.h"
#include "platform/input/input.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/registry.h"
#include "platform/scene/validator.h"

namespace salon {
namespace {

using test::ProbeCounter;
using test::ProbeDrag;

// The driver's test board, booted.
struct Board : ::testing::Test {
  // GoogleTest makes a new fixture for each test, so every test has its own harness and a freshly
  // booted board.
  GameHarness h{test::board()};
  void SetUp() override { h.boot(0); }
  ProbeCounter& counter() { return *h.object("Counter").get<ProbeCounter>(); }
  ProbeDrag& tool() { return *h.object("Tool").get<ProbeDrag>(); }
};

TEST_F(Board, AddressesReachObjectsByNamePathFieldAndOperation) {
  struct Case {
    const char* address;
    const char* path;
  };
  // "#n" picks a child by its index from zero: "Canvas/Panel/#1/#0" is the panel's second child,
  // Item2, and then that one's first child, Icon2. "@Type.field" follows a reference held by a
  // component, with an index if the field is a list, and "~name" finds the button bound to an
  // operation.
  const Case cases[] = {
      {"Tool", "Tool"},
      {"Hidden", "Pieces/Hidden"},  // inactive objects count
      {"Pieces/#0", "Pieces/Piece1"},
      {"Canvas/Panel/#1/#0", "Canvas/Panel/Item2/Icon2"},
      {"@ProbeCounter.tool", "Tool"},
      {"@ProbeCounter.pieces[1]", "Pieces/Piece2"},
      {"~hit", "Canvas/HitButton"},  // the inactive OffButton comes first but does not count
      {"~table", "Table"},           // a scene button's ActionUp
  };
  for (const Case& c : cases) {
    eng::Object* o = h.find(c.address);
    ASSERT_NE(o, nullptr) << c.address;
    EXPECT_EQ(o->path(), c.path) << c.address;
  }
}

TEST_F(Board, AddressesThatMatchNothingSayWhy) {
  struct Case {
    const char* address;
    const char* message;
  };
  // The forms that start with "@" need exactly one component of the type and a field that leads to
  // a single object, so a list without an index and a type with several components are both
  // refused.
  const Case cases[] = {
      {"Nowhere", "no object 'Nowhere'"},
      {"Tool/#3", "no object 'Tool/#3'"},
      {"@Missing.x", "no component of type 'Missing'"},
      {"@ProbeCounter.nope", "ProbeCounter has no field 'nope'"},
      {"@ProbeCounter.pieces", "is a list"},
      {"@UIButton.target", "components of type 'UIButton', expected one"},
      {"~jump", "no active button is bound to 'jump'"},
      {"@ProbeCounter.tool/#0", "ProbeCounter.tool holds 'Tool', which has no '#0'"},
  };
  for (const Case& c : cases) {
    // find answers null where object throws, so each address is tried both ways.
    EXPECT_EQ(h.find(c.address), nullptr) << c.address;
    try {
      h.object(c.address);
      // Not a fatal failure, so the remaining addresses are still checked.
      ADD_FAILURE() << c.address << " resolved";
    } catch (const DriverError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.address << ": " << e.what();
    }
  }
}

TEST_F(Board, AimsAtHitAreaCentreElsePivotInCanvasUnits) {
  struct Case {
    const char* target;
    eng::Vec2 canvas;
  };
  // Canvas positions are world positions times 100: the world point 1.5,-2 becomes 150,-200.
  const Case cases[] = {
      {"Target", {350, -200}},          // box area centred off the pivot
      {"Canvas/HitButton", {-500, 300}},  // UI rectangle
      {"Counter", {0, 0}},              // no hit area: the pivot
      {"1.5,-2", {150, -200}},          // a world point
  };
  for (const Case& c : cases) {
    eng::Vec2 p = h.aim(c.target);
    EXPECT_NEAR(p.x, c.canvas.x, 1e-3) << c.target;
    EXPECT_NEAR(p.y, c.canvas.y, 1e-3) << c.target;
  }
}

TEST_F(Board, TapReachesUIButtonsAndSceneButtonsThroughTheInputPath) {
  h.tap("~hit");
  EXPECT_EQ(counter().hits, 1);
  h.tap("Table");
  // The scene button's action needs further frames after the tap before its effect can be counted.
  h.frames(2);
  EXPECT_EQ(counter().tables, 1);
  // A tap beside the button is not a press of it.
  h.tap("-1,3.5");
  EXPECT_EQ(counter().hits, 1);
}

TEST_F(Board, MoveWhileHeldPutsThePivotOnTheTargetKeepingTheGrabOffset) {
  h.press("Tool");  // at its area's centre, 0.3,0.2 off the pivot
  EXPECT_TRUE(h.holding());
  // The pointer holds the tool 0.3,0.2 from its pivot, so it has to go to 1.3,1.2 for the pivot to
  // land on 1,1.
  h.move("1,1");
  EXPECT_TRUE(h.expect("pos Tool == 1,1"));
  h.move("Target");
  // The target's point is the centre of its box area, 3.5,-2, and not its pivot.
  EXPECT_TRUE(h.expect("world Tool == 3.5,-2"));
  h.release();
  EXPECT_FALSE(h.holding());
  // The pointer id -1 is the mouse, the same id that the window's mouse samples below carry.
  EXPECT_EQ(h.engine().input().held_object(-1), nullptr);
}

TEST_F(Board, DragTakesItsTimeAndEndsWithThePivotOnTheTarget) {
  auto start = h.engine().clock().frame();
  h.drag("Tool", "Target", 1.0);
  EXPECT_TRUE(h.expect("world Tool == 3.5,-2"));
  // Press, sixty frames of movement, release.
  EXPECT_EQ(h.engine().clock().frame() - start, 62);
}

TEST_F(Board, SweepPassesTheTriggerAreaOverEveryActiveChildInOrder) {
  h.sweep("Tool", "Pieces");
  // Pieces also has a child named Hidden, which is inactive and so must be missing from this list.
  EXPECT_EQ(tool().touched,
            (std::vector<std::string>{"Piece1", "Piece2", "Piece3", "Piece4", "Piece5", "Piece6"}));
  EXPECT_FALSE(h.holding());
}

TEST_F(Board, SweepOverAGivenTimeStillRestsOnEveryChild) {
  // Fewer frames than pieces: every piece still gets its frame.
  h.sweep("Tool", "Pieces", 0.01);
  EXPECT_EQ(tool().touched.size(), 6u);
}

TEST_F(Board, PickTapsTheInteractableItemButtonShowingTheIcon) {
  // The icon's sprite names the choice, and the tap goes to the item button that shows it, here
  // Item2 with its child Icon2.
  h.pick("lips-3");
  EXPECT_EQ(counter().selected, "Item2");
  for (const char* icon : {"lips-4" /* not interactable */, "lips-9" /* nowhere */})
    EXPECT_THROW(h.pick(icon), DriverError) << icon;
}

TEST_F(Board, PressAndReleaseRefuseWhatWouldConfuseThePointer) {
  // Nothing is held yet, so there is nothing to let go. Once the tool is held, a tap or a second
  // press would need the pointer that is already down, and both are refused.
  EXPECT_THROW(h.release(), DriverError);
  h.press("Tool");
  EXPECT_THROW(h.tap("~hit"), DriverError);
  EXPECT_THROW(h.press("Tool"), DriverError);
}

TEST_F(Board, ShotNeedsARenderingBackend) {
  try {
    h.shot("never.png");
    ADD_FAILURE() << "headless took a screenshot";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("shot needs a rendering backend"), std::string::npos) << e.what();
  }
}

TEST_F(Board, DumpHoldsSceneStateKeysAndEveryObject) {
  // Set before the dump so that the saved keys and the game state both have a known value to look
  // for.
  h.pref("Coins", 40);
  h.gm("lips", "lips-3");
  // The process id keeps test programs that run at the same time from writing to one file.
  auto file = std::filesystem::path(::testing::TempDir()) / ("board-dump-" + std::to_string(getpid()) + ".json");
  h.dump(file);
  std::ifstream in(file);
  nlohmann::json s = nlohmann::json::parse(in);
  EXPECT_EQ(s["scene"]["index"], 0);
  EXPECT_EQ(s["scene"]["name"], "board");
  EXPECT_EQ(s["prefs"]["Coins"], 40);
  EXPECT_EQ(s["gm"]["lips"], "lips-3");
  // An unset key reads as null whether it was written as null or left out, because operator[] on a
  // json object that is not const adds a missing key as null.
  EXPECT_TRUE(s["gm"]["dress"].is_null());
  // Both stay null if their path is not in the dump, and the checks after the loop then fail.
  nlohmann::json icon, hidden;
  for (auto& o : s["objects"]) {
    if (o["path"] == "Canvas/Panel/Item2/Icon2") icon = o;
    if (o["path"] == "Pieces/Hidden") hidden = o;
  }
  EXPECT_EQ(icon["sprite"], "lips-3");
  EXPECT_EQ(icon["alpha"], 1.0);
  EXPECT_EQ(icon["visible"], true);
  EXPECT_EQ(hidden["active"], false);
  EXPECT_NEAR(hidden["world"][0].get<double>(), 2.3, 1e-6);
  EXPECT_NEAR(hidden["world"][1].get<double>(), -2.0, 1e-6);
}

TEST(GameDriver, InputBeforeBootAndUnknownScenesAreErrors) {
  GameHarness h{test::board()};
  // The harness is built but not booted, so there is no scene yet to receive a tap.
  EXPECT_THROW(h.tap("Tool"), DriverError);
  try {
    h.boot(9);
    ADD_FAILURE() << "scene 9 booted";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot load scene 9: no scene with build index 9"), std::string::npos)
        << e.what();
  }
}

TEST(GameDriver, WithoutASpriteManifestBootRefusesScenesThatNeedSprites) {
  // No sprites are given, so the driver has to explain the refusal with the manifest path it was
  // told about and the scene file that needs it.
  DriverOptions o;
  o.scenes_dir = test::kBoardScenes;
  o.missing_sprites = "/nowhere/sprites.json";
  GameDriver d(std::move(o));
  try {
    d.boot(0);
    ADD_FAILURE() << "booted without sprites";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("no sprite manifest at /nowhere/sprites.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("00_board.json uses sprites"), std::string::npos) << e.what();
  }
}

TEST(GameDriver, StartsFromAnEmptyGameStateAndLog) {
  {
    // The inner block destroys the first harness before the second is made. The log belongs to the
    // whole process, so its line would still be there if the second harness did not start clean.
    GameHarness a{test::board()};
    a.gm("lips", "lips-3");
    eng::log_line("left over");
  }
  GameHarness b{test::board()};
  EXPECT_EQ(b.gm("lips"), std::nullopt);
  EXPECT_TRUE(b.log_lines().empty());
}

}  // namespace
}  // namespace salon

namespace salon {
namespace {

// A backend that stands for a window: its own pointer input, a measured frame time, a close button.
struct FakeWindow : eng::Backend {
  // The player's input, added again on each pump. The vector is not owned and has to outlive the
  // window, and null means that the player does nothing.
  std::vector<eng::PointerSample>* own = nullptr;
  // Counts pumps, not time: with 6, five pumps return true and the sixth returns false, which
  // stands for the player closing the window.
  int frames_left = 1000;
  std::string name() const override { return "fake"; }
  bool pump(std::vector<eng::PointerSample>& out) override {
    if (own) out.insert(out.end(), own->begin(), own->end());
    return --frames_left > 0;
  }
  // In microseconds, so each real-time frame lasts 50 ms.
  eng::Micros measured_frame_time() override { return 50'000; }
};

DriverOptions window_options(std::unique_ptr<FakeWindow> w, bool scripted) {
  DriverOptions o;
  o.scenes_dir = test::kBoardScenes;
  o.sprites = std::move(test::board().sprites);
  o.backend = std::move(w);
  o.real_time = true;
  o.scripted = scripted;
  return o;
}

TEST(GameDriver, ARealTimeWindowTakesTheMeasuredStepAndItsCloseEndsTheRun) {
  auto w = std::make_unique<FakeWindow>();
  w->frames_left = 6;
  GameDriver d(window_options(std::move(w), true));
  d.boot(0);
  d.wait(0.1);  // two frames of 50 ms
  // The two frames of the wait come on top of one that boot has already run.
  EXPECT_EQ(d.engine().clock().frame(), 3);
  // One second would take twenty frames of 50 ms, and the window closes long before that, so the
  // wait has to end with an error instead of returning early.
  EXPECT_THROW(d.wait(1), DriverError);
  EXPECT_TRUE(d.closed());
}

TEST(GameDriver, AScriptKeepsThePlayersPointerOutAndPlayLetsItIn) {
  // The player clicks the hit button on every frame.
  std::vector<eng::PointerSample> clicks = {{eng::PointerSample::Kind::MouseDown, -1, {-500, 300}},
                                            {eng::PointerSample::Kind::MouseUp, -1, {-500, 300}}};
  for (bool scripted : {true, false}) {
    auto w = std::make_unique<FakeWindow>();
    w->own = &clicks;
    GameDriver d(window_options(std::move(w), scripted));
    d.boot(0);
    d.frames(3);
    // Each click's release lands a frame after its press: three of the four frames end one.
    EXPECT_EQ(d.object("Counter").get<test::ProbeCounter>()->hits, scripted ? 0 : 3) << scripted;
  }
}

TEST(GameDriver, TheBoardSceneChecksClean) {
  auto report = eng::validate_scene_dir(test::kBoardScenes, eng::TypeRegistry::instance(), *test::board().sprites);
  // The first problem is printed on failure, and the check for an empty list keeps the message
  // from reading past its end.
  EXPECT_TRUE(report.ok()) << (report.problems.empty() ? "" : report.problems[0]);
}

TEST(GameDriver, EventsCarrySavedKeysAndLogLines) {
  GameHarness h{test::board()};
  h.pref("Coins", 3);
  eng::log_line("hello");
  const auto& events = eng::events().recorded();
  // Matches an event that holds all the wanted fields, whatever else it carries, and also requires
  // the time and the frame. contains comes before the lookup because reading a missing key from a
  // const json object is undefined.
  auto has = [&](const nlohmann::json& want) {
    for (auto& e : events) {
      bool all = true;
      for (auto& [k, v] : want.items()) all = all && e.contains(k) && e[k] == v;
      if (all && e.contains("t") && e.contains("frame")) return true;
    }
    return false;
  };
  EXPECT_TRUE(has({{"type", "pref"}, {"op", "set"}, {"key", "Coins"}, {"value", 3}}));
  EXPECT_TRUE(has({{"type", "log"}, {"op", "line"}, {"text", "hello"}}));
}

}  // namespace
}  // namespace salon
