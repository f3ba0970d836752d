// What the game shows and plays, as state: sprite bounds, the draw list, text labels, audio
// sources, particle effects, opened links and the log's game time.
#include <gtest/gtest.h>

#include <cmath>

#include "helpers/engine_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/fx/particles.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/tween/tween.h"

using namespace eng;
using eng::testing::EngineTest;

namespace {

// A 100 x 50 px image at 100 px per unit: 1 x 0.5 world units, pivot in the middle.
SpriteDef card() {
  SpriteDef d;
  d.id = d.name = "card";
  // width and height measure the whole image, w and h the part left after trimming. They are equal
  // here, so nothing is trimmed until a case changes them.
  d.width = d.w = 100;
  d.height = d.h = 50;
  return d;
}

// Edges are compared one by one within 1e-5, since scaling, rotation and pixel division leave
// float rounding. The label tells which case of a table failed.
void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.l, want.l, 1e-5) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5) << what;
  EXPECT_NEAR(got.r, want.r, 1e-5) << what;
  EXPECT_NEAR(got.t, want.t, 1e-5) << what;
}

// Each row edits the image before it is registered, then the object and sprite once the sprite is
// assigned, and compares the resulting world bounds.
TEST(SpriteBounds, FollowPivotTrimFlipSizeAndTheTransform) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers. A row that needs no
    // change passes an empty one, because both are called without a null check.
    void (*def)(SpriteDef&);
    void (*set)(Object&, Sprite&);
    Rect want;
  };
  // Trimmed: x runs from 10 - 50 = -40 px to 90 - 50 = 40 px, and y from 10 - 25 = -15 px to 25
  // px, which at 100 px per unit gives the expected edges. Flipped: a pivot at a quarter gives
  // -0.25 to 0.75, mirrored about the pivot to -0.75 to 0.25. Scaled and moved: half sizes 0.5 x 2
  // = 1 and 0.25 x 3 = 0.75 around (1, 1). A disabled sprite still reports its bounds.
  const Case cases[] = {
      {"plain", [](SpriteDef&) {}, [](Object&, Sprite&) {}, {-0.5f, -0.25f, 0.5f, 0.25f}},
      {"pivot bottom left", [](SpriteDef& d) { d.pivot_x = d.pivot_y = 0; }, [](Object&, Sprite&) {}, {0, 0, 1, 0.5f}},
      // 80 x 40 trimmed pixels from the top-left corner (10, 0): the bottom 10 rows are empty.
      {"trimmed", [](SpriteDef& d) { d.trim_x = 10; d.w = 80; d.h = 40; }, [](Object&, Sprite&) {},
       {-0.4f, -0.15f, 0.4f, 0.25f}},
      {"flipped", [](SpriteDef& d) { d.pivot_x = 0.25f; }, [](Object&, Sprite& s) { s.flip_x = true; },
       {-0.75f, -0.25f, 0.25f, 0.25f}},
      {"scaled and moved", [](SpriteDef&) {},
       [](Object& o, Sprite&) { o.set_local_scale({2, 3}); o.set_local_position(Vec2{1, 1}); }, {0, 0.25f, 2, 1.75f}},
      {"rotated", [](SpriteDef&) {}, [](Object& o, Sprite&) { o.set_local_rotation(90); }, {-0.25f, -0.5f, 0.25f, 0.5f}},
      {"draw size", [](SpriteDef&) {}, [](Object&, Sprite& s) { s.draw_size = {2, 2}; }, {-1, -1, 1, 1}},
      {"disabled", [](SpriteDef&) {}, [](Object&, Sprite& s) { s.set_enabled(false); }, {-0.5f, -0.25f, 0.5f, 0.25f}},
  };
  for (const auto& c : cases) {
    // A fresh engine per case lets every row register its own version of the image under the same
    // id.
    Engine e;
    SpriteDef d = card();
    c.def(d);
    e.sprites().add(d);
    auto& o = e.create_object("Card");
    auto& s = o.add<Sprite>();
    s.sprite = e.sprites().by_id("card");
    c.set(o, s);
    expect_rect(s.bounds(), c.want, c.what);
  }
}

// Registers one image and a camera at z -10, so the sprites at z 0 and the backgrounds at z 5 lie
// on the same side of it.
class DrawTest : public EngineTest {
 public:
  DrawTest() {
    engine_.sprites().add(card());
    auto& cam = engine_.create_object("Main Camera");
    cam.set_local_position(Vec3{0, 0, -10});
    cam.add<Camera>();
  }
  // Returns the object rather than the sprite, so a test can go on to move it, deactivate it or
  // reach its sprite through get.
  Object& sprite(const char* name, int order, Object* parent = nullptr) {
    auto& o = engine_.create_object(name, parent);
    auto& s = o.add<Sprite>();
    s.sprite = engine_.sprites().by_id("card");
    s.order = order;
    return o;
  }
  // Kind and text or sprite name of each item, in drawing order.
  std::vector<std::string> drawn() {
    // All sprites here share one image, so the red channel tells them apart: red 0.3 becomes
    // "sprite 3". Rounding absorbs the float error of the product. A test must therefore give each
    // sprite its own tenth of red.
    DrawList list;
    build_draw_list(list);
    std::vector<std::string> out;
    for (auto& i : list.items)
      out.push_back((i.ui ? "ui " : "") + (i.kind == DrawItem::Kind::Text ? "text " + i.text : "sprite " + std::to_string(std::lround(i.color.r * 10))));
    return out;
  }
};

TEST_F(DrawTest, WorldBySortOrderThenHierarchyThenTheCanvasAbove) {
  auto& canvas = engine_.create_object("Canvas");
  canvas.add<Canvas>();
  // The order of -100 is lower than any in the world, yet this must come out after the world's
  // items: sort order does not carry a canvas item below the world.
  sprite("Hud", -100, &canvas).get<Sprite>()->color.r = 0.9f;
  sprite("Back", 2).get<Sprite>()->color.r = 0.3f;
  // First and Second share order 1, so creation order under the same parent decides between them.
  // Back was created earlier but has order 2 and follows both.
  sprite("First", 1).get<Sprite>()->color.r = 0.1f;
  sprite("Second", 1).get<Sprite>()->color.r = 0.2f;
  auto& title = engine_.create_object("Title", &canvas).add<TextLabel>();
  title.text = "Play";
  auto& world_label = engine_.create_object("Sign").add<TextLabel>();
  world_label.text = "Spa";
  world_label.order = 5;
  // Three ways of not being drawn: an inactive object, a disabled sprite and, below, a disabled
  // label. None of them may leave an item in the list.
  sprite("Hidden", 0).set_active(false);
  sprite("Off", 0).get<Sprite>()->set_enabled(false);
  auto& muted = engine_.create_object("Muted").add<TextLabel>();
  muted.text = "nothing";
  muted.set_enabled(false);

  EXPECT_EQ(drawn(), (std::vector<std::string>{"sprite 1", "sprite 2", "sprite 3", "text Spa", "ui sprite 9", "ui text Play"}));
}

// A background drawn on into the letterbox: mirror images across each of its edges, drawn past the
// view, right after it; the picture itself stays inside the view.
TEST_F(DrawTest, AMirroredBackgroundContinuesPastEachEdge) {
  auto& bg = sprite("Bg", -10);
  bg.set_local_position(Vec3{2, 1, 5});
  bg.get<Sprite>()->mirror_beyond = true;
  DrawList list;
  build_draw_list(list);
  // The picture plus four images. The assertion is fatal because the loop below reads up to
  // items[4].
  ASSERT_EQ(list.items.size(), 5u);
  EXPECT_FALSE(list.items[0].bleed);
  // The card is 1 x 0.5 around (2, 1): its images lie beside it, each edge shared.
  const Rect want[] = {{0.5f, 0.75f, 1.5f, 1.25f}, {2.5f, 0.75f, 3.5f, 1.25f}, {1.5f, 0.25f, 2.5f, 0.75f}, {1.5f, 1.25f, 2.5f, 1.75f}};
  // The images are expected in the order left, right, below, above, starting at index 1 because
  // index 0 is the picture itself.
  for (std::size_t i = 0; i < 4; ++i) {
    const DrawItem& copy = list.items[i + 1];
    EXPECT_TRUE(copy.bleed) << i;
    expect_rect(copy.transform.bounds_of(copy.local), want[i], "mirror " + std::to_string(i));
    // mirrored, not moved: the edge it shares shows the same pixels on both sides
    const float det = copy.transform.a * copy.transform.d - copy.transform.b * copy.transform.c;
    // A negative determinant means one axis is reversed. A mere shift of this unrotated, unscaled
    // picture would give 1.
    EXPECT_LT(det, 0) << i;
  }
}

// Where the manifest has a background's plain layers ("card~beyond", here at half the resolution),
// the bars show those, at the picture's own size, in the world and on the canvas alike.
TEST_F(DrawTest, AMirroredBackgroundShowsItsPlainLayersInTheBars) {
  // Half the pixels at half the pixels per unit: 50 / 50 by 25 / 50 is 1 x 0.5 units, the same
  // world size as the card.
  SpriteDef plain = card();
  plain.id = plain.name = "card~beyond";
  plain.width = plain.w = 50;
  plain.height = plain.h = 25;
  plain.ppu = 50;
  engine_.sprites().add(plain);
  auto& canvas = engine_.create_object("Canvas");
  canvas.add<Canvas>();
  // Both passes share one engine, so the first background has to be gone before the second is
  // listed.
  for (bool ui : {false, true}) {
    SCOPED_TRACE(ui ? "canvas" : "world");
    auto& bg = sprite("Bg", -10, ui ? &canvas : nullptr);
    const float k = ui ? 100.0f : 1.0f;  // a UI sprite is one of its pixels a canvas unit
    bg.set_local_position(Vec3{2 * k, 1 * k, 5});
    bg.get<Sprite>()->mirror_beyond = true;
    DrawList list;
    build_draw_list(list);
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[0].sprite->id, "card");
    const Rect want[] = {{0.5f, 0.75f, 1.5f, 1.25f}, {2.5f, 0.75f, 3.5f, 1.25f}, {1.5f, 0.25f, 2.5f, 0.75f}, {1.5f, 1.25f, 2.5f, 1.75f}};
    for (std::size_t i = 0; i < 4; ++i) {
      const DrawItem& copy = list.items[i + 1];
      EXPECT_EQ(copy.sprite->id, "card~beyond") << i;
      const Rect& w = want[i];
      // On the canvas every edge is a hundred times larger: the left image runs from 50 to 150.
      // The plain layer is only 50 px wide, so this fails if its own pixel count sets the size
      // instead of the picture's.
      expect_rect(copy.transform.bounds_of(copy.local), {w.l * k, w.b * k, w.r * k, w.t * k}, "mirror " + std::to_string(i));
    }
    // The frame after the destroy lets the removal finish. A background left over would add its
    // own items and break the count of five.
    engine_.destroy(&bg);
    engine_.run_frames(1);
  }
}

// Provides one source with a clip one second long, which is 60 frames at the harness's step, and
// reads back the commands the backend received.
class SoundTest : public EngineTest {
 public:
  SoundTest() {
    auto m = std::make_unique<SoundManifest>();
    m->add({"chime", "chime.ogg", 1.0});
    // The engine takes ownership of the manifest, so m is empty from here on.
    engine_.set_sounds(std::move(m));
    source = &engine_.create_object("Bell").add<AudioSource>();
    source->clip = "chime";
  }
  // Not owned: the component belongs to the Bell object, and the pointer holds only while that
  // object lives.
  AudioSource* source;
  std::vector<SoundCommand::Op> sent() const {
    std::vector<SoundCommand::Op> out;
    for (auto& c : backend_->sounds) out.push_back(c.op);
    return out;
  }
};

// A long run plays sounds and writes lines without end: what tests read stays, the latest of it.
TEST_F(SoundTest, LongRunsKeepOnlyTheLatestSoundsAndLogLines) {
  // More than twice the limit, so the record must have been cut back at least once whatever the
  // limit is.
  const std::size_t plays = 3 * HeadlessBackend::kKeptSounds + 7;
  for (std::size_t i = 0; i < plays; ++i) source->play();
  EXPECT_GE(backend_->sounds.size(), HeadlessBackend::kKeptSounds);
  // The same bound as "at most twice the limit": the record may grow to double and is then cut,
  // never below the limit.
  EXPECT_LT(backend_->sounds.size(), 2 * HeadlessBackend::kKeptSounds + 1);
  EXPECT_EQ(backend_->sounds.back().op, SoundCommand::Op::Play);

  const std::size_t lines = 3 * Log::kKeptLines + 5;
  for (std::size_t i = 0; i < lines; ++i) log_line("line " + std::to_string(i));
  EXPECT_GE(log().lines().size(), Log::kKeptLines);
  EXPECT_LE(log().lines().size(), 2 * Log::kKeptLines);
  EXPECT_EQ(log().written(), lines);
  // dropped() turns a line's running number into an index. If 200 of 305 lines were dropped, the
  // last one, number 304, sits at index 104.
  EXPECT_EQ(log().lines()[lines - 1 - log().dropped()].text, "line " + std::to_string(lines - 1));
  EXPECT_TRUE(log().contains("line " + std::to_string(lines - 1)));
}

TEST_F(SoundTest, PlaysOnceForTheClipsLength) {
  EXPECT_FALSE(source->is_playing());
  source->play();
  // 59 frames stop one short of the clip's second; the next frame completes it.
  engine_.run_frames(59);
  EXPECT_TRUE(source->is_playing());
  engine_.frame();
  EXPECT_FALSE(source->is_playing());
  // A clip that runs out sends no Stop, so the Play is the only command.
  ASSERT_EQ(backend_->sounds.size(), 1u);
  EXPECT_EQ(backend_->sounds[0].name, "chime");
  EXPECT_EQ(backend_->sounds[0].channel, source->channel());
}

TEST_F(SoundTest, LoopsUntilStopped) {
  source->loop = true;
  source->play();
  engine_.run_for(5);
  EXPECT_TRUE(source->is_playing());
  source->stop();
  EXPECT_FALSE(source->is_playing());
  // Five seconds cover five lengths of the clip, yet Play is sent once: the repeat is left to the
  // loop flag in the command.
  EXPECT_EQ(sent(), (std::vector<SoundCommand::Op>{SoundCommand::Op::Play, SoundCommand::Op::Stop}));
  EXPECT_TRUE(backend_->sounds[0].loop);
}

// Destroyed with its object, a loop or a paused clip is stopped on the device; a clip playing
// once plays out.
TEST_F(SoundTest, ALoopOrAPausedClipDestroyedWithItsObjectIsStopped) {
  struct Case {
    const char* what;
    bool loop, pause;
    std::vector<SoundCommand::Op> sent;
  };
  using Op = SoundCommand::Op;
  const Case cases[] = {
      {"a loop", true, false, {Op::Play, Op::Stop}},
      {"a paused clip", false, true, {Op::Play, Op::Pause, Op::Stop}},
      {"a clip playing once", false, false, {Op::Play}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one backend, so commands of the previous case are cleared before the next is
    // compared.
    backend_->sounds.clear();
    auto& s = engine_.create_object("Loop").add<AudioSource>();
    s.clip = "chime";
    s.loop = c.loop;
    s.play();
    engine_.run_frames(10);
    if (c.pause) s.pause();
    // Read before the destroy, since s refers to a component that goes with its object.
    const int channel = s.channel();
    engine_.destroy(s.owner());
    engine_.frame();
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(backend_->sounds.back().channel, channel);
  }
}

TEST_F(SoundTest, PauseHoldsTheRestForResume) {
  source->play();
  engine_.run_frames(30);
  source->pause();
  EXPECT_FALSE(source->is_playing());
  EXPECT_TRUE(source->paused());
  // Two seconds is longer than the whole clip, so the pause would swallow the remaining half if
  // its clock kept running.
  engine_.run_for(2);
  source->resume();
  engine_.run_frames(29);
  EXPECT_TRUE(source->is_playing()) << "half the clip was left";
  engine_.frame();
  EXPECT_FALSE(source->is_playing());
  EXPECT_EQ(sent(), (std::vector<SoundCommand::Op>{SoundCommand::Op::Play, SoundCommand::Op::Pause, SoundCommand::Op::Resume}));
}

TEST_F(SoundTest, PlayingAPausedSourceResumesIt) {
  source->play();
  engine_.run_frames(30);
  source->pause();
  engine_.run_for(1);
  // Sends Resume, not a second Play. A restart would leave half the clip to go after the next 30
  // frames.
  source->play();
  EXPECT_TRUE(source->is_playing());
  engine_.run_frames(30);
  EXPECT_FALSE(source->is_playing()) << "the second half only";
  EXPECT_EQ(sent(), (std::vector<SoundCommand::Op>{SoundCommand::Op::Play, SoundCommand::Op::Pause, SoundCommand::Op::Resume}));
}

// A fade moves the share of the source's own volume that the device plays; a stop ends it, so a
// later play starts at the source's own volume.
TEST_F(SoundTest, AVolumeTweenFadesTheSourceInAndAStopEndsTheFade) {
  source->loop = true;
  source->volume = 0.8f;
  // Set before play so that the first command already carries 0.8 x 0 = 0 and nothing is heard at
  // full volume.
  source->set_gain(0);
  source->play();
  EXPECT_FLOAT_EQ(backend_->sounds.back().volume, 0);
  engine_.tweens().fade_sound(*source->owner(), 1, 0.5);
  engine_.run_for(0.25);
  EXPECT_EQ(backend_->sounds.back().op, SoundCommand::Op::Volume);
  // Halfway, the gain is near 0.5 and the device volume near 0.5 x 0.8 = 0.4. One frame of an even
  // fade moves it by about 0.027, which the tolerance allows.
  EXPECT_NEAR(backend_->sounds.back().volume, 0.4, 0.03);
  engine_.run_for(0.3);
  EXPECT_FLOAT_EQ(backend_->sounds.back().volume, 0.8f);
  EXPECT_FLOAT_EQ(source->gain(), 1);

  // Without the reset in stop, the next play would go out at 0.25 x 0.8 = 0.2.
  source->set_gain(0.25f);
  source->stop();
  source->play();
  EXPECT_EQ(backend_->sounds.back().op, SoundCommand::Op::Play);
  EXPECT_FLOAT_EQ(backend_->sounds.back().volume, 0.8f);
}

TEST_F(EngineTest, ParticleEffectStopsEmittingAndItsParticlesFade) {
  auto& fx = engine_.create_object("Sparkles").add<ParticleEffect>();
  fx.lifetime = 1;
  // Twice the time run before stop, so it is the stop and not the duration that ends the emission.
  fx.duration = 2;
  fx.rate = 20;
  EXPECT_FALSE(fx.is_playing());
  fx.play();
  engine_.run_frames(60);
  EXPECT_TRUE(fx.emitting());
  fx.stop();
  EXPECT_FALSE(fx.emitting());
  EXPECT_TRUE(fx.is_playing()) << "live particles fade out";
  engine_.run_frames(30);
  auto items = fx.draw_items(false);
  // Keeps the loop below from passing on an empty list. Even the youngest particle is now half a
  // lifetime old, so each must have faded visibly.
  ASSERT_FALSE(items.empty());
  for (auto& i : items) EXPECT_LT(i.color.a, 0.75f);
  engine_.run_frames(30);
  EXPECT_FALSE(fx.is_playing());
  // Accepts either an empty list or items that are fully transparent.
  for (auto& i : fx.draw_items(false)) EXPECT_NEAR(i.color.a, 0, 1e-6) << "nothing left to see";
}

TEST_F(EngineTest, AnEffectThatIsNotLoopingEndsAfterItsDurationAndLifetime) {
  auto& fx = engine_.create_object("Puff").add<ParticleEffect>();
  fx.lifetime = 0.5f;
  fx.duration = 1;
  fx.play();
  // Emission ends at 60 frames, the duration. Particles born last live 30 more, so the effect is
  // over at 1 + 0.5 seconds, frame 90.
  engine_.run_frames(60);
  EXPECT_FALSE(fx.emitting());
  EXPECT_TRUE(fx.is_playing());
  engine_.run_frames(30);
  EXPECT_FALSE(fx.is_playing());
}

TEST_F(EngineTest, OpenedLinksAreRecorded) {
  engine_.open_link("https://example.org/more-games");
  EXPECT_EQ(engine_.opened_links(), std::vector<std::string>{"https://example.org/more-games"});
  ASSERT_FALSE(events().recorded().empty());
  auto& ev = events().recorded().back();
  EXPECT_EQ(ev["type"], "link");
  EXPECT_EQ(ev["url"], "https://example.org/more-games");
}

// A link the platform refuses is reported as refused, never as opened; and a long run that opens
// links without end keeps only the latest.
TEST(EngineLinks, ARefusedLinkIsReportedAsSuchAndTheRecordStaysBounded) {
  // The text returned by open_link is the reason for a refusal, which must reach both the event's
  // "why" and the log unchanged.
  struct Refusing : Backend {
    std::string name() const override { return "refusing"; }
    bool pump(std::vector<PointerSample>&) override { return true; }
    std::string open_link(const std::string& url) override {
      return url.rfind("market://", 0) == 0 ? "only http and https links are opened here" : "";
    }
  };
  Engine engine(std::make_unique<Refusing>());
  // The event record is reached through a free function, not through this engine, so earlier
  // entries are cleared by hand here.
  events().clear();
  engine.open_link("market://details?id=com.example");
  EXPECT_TRUE(engine.opened_links().empty());
  ASSERT_FALSE(events().recorded().empty());
  const auto& refused = events().recorded().back();
  EXPECT_EQ(refused["op"], "refused");
  EXPECT_EQ(refused["why"], "only http and https links are opened here");
  EXPECT_TRUE(log().contains("link not opened: only http and https links are opened here"));
  for (int i = 0; i < 1000; ++i) engine.open_link("https://example.org/" + std::to_string(i));
  // Holds as long as the limit is at most 1000. Unlike the sound and log records, this one is
  // expected at exactly its limit.
  EXPECT_EQ(engine.opened_links().size(), Engine::kKeptLinks);
  EXPECT_EQ(engine.opened_links().back(), "https://example.org/999");
  EXPECT_EQ(events().recorded().back()["op"], "open");
}

TEST_F(EngineTest, LogLinesCarryGameTimeAndKeepTheirMarkup) {
  engine_.run_frames(30);
  log_line("<b>Coins</b> 5");
  ASSERT_FALSE(log().lines().empty());
  const LogLine& l = log().lines().back();
  // Game time in microseconds: 30 frames at 60 a second are half a second.
  EXPECT_EQ(l.t, 500'000);
  EXPECT_EQ(l.frame, 30);
  EXPECT_EQ(l.text, "<b>Coins</b> 5");
  EXPECT_EQ(strip_markup(l.text), "Coins 5");
}

}  // namespace
