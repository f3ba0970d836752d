// The popup slide: where the popup goes, how it eases on the way, and which cue sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PopupSlide.h"
#include "helpers/engine_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/log/events.h"

namespace {

using eng::Vec2;

class PopupSlideTest : public eng::testing::EngineTest {
 public:
  PopupSlideTest() {
    for (const char* cue : {"PopUp_Sound", "PopUp_Back_Sound"}) engine_.create_object(cue).add<eng::AudioSource>();
    popup_ = &engine_.create_object("Test_PopUp");
    popup_->set_local_position(Vec2{0, 800});
  }

  static std::vector<std::string> cues_played() {
    std::vector<std::string> out;
    for (const auto& e : eng::events().recorded())
      if (e["type"] == "sound" && e["op"] == "play") out.push_back(e["name"].get<std::string>());
    return out;
  }

  // The popup's y at every frame for `seconds` (60 frames a second).
  std::vector<float> track_y(double seconds) {
    std::vector<float> ys;
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      step();
      ys.push_back(popup_->local_position().y);
    }
    return ys;
  }

  eng::Object* popup_ = nullptr;
};

TEST_F(PopupSlideTest, ShowOvershootsIntoPlaceAndHidePullsBackFirst) {
  struct Case {
    const char* what;
    Vec2 from, to;
    bool showing;
    bool with_cue;
    const char* cue;
  };
  const Case cases[] = {
      {"show", {0, 800}, {-6.5f, -5.79f}, true, true, "PopUp_Sound"},
      {"hide", {-6.5f, -5.79f}, {-6.5f, 892.5f}, false, true, "PopUp_Back_Sound"},
      {"slide in", {0, 800}, {-0.5f, 4.5f}, true, false, nullptr},
      {"slide out", {-0.5f, 4.5f}, {0.5f, 1307.5f}, false, false, nullptr},
  };
  for (const Case& c : cases) {
    popup_->set_local_position(c.from);
    eng::events().clear();
    eng::TweenRef t = c.showing ? (c.with_cue ? PopupSlide::show("Test_PopUp", c.to) : PopupSlide::slide_in("Test_PopUp", c.to))
                                : (c.with_cue ? PopupSlide::hide("Test_PopUp", c.to) : PopupSlide::slide_out("Test_PopUp", c.to));
    EXPECT_TRUE(t.running()) << c.what;
    // The cue starts with the slide, not after it.
    EXPECT_EQ(cues_played(), c.cue ? std::vector<std::string>{c.cue} : std::vector<std::string>{}) << c.what;
    std::vector<float> ys = track_y(0.25);
    const float dir = c.to.y > c.from.y ? 1.f : -1.f;
    if (c.showing) {
      // Out-back passes the place before settling on it.
      bool passed = false;
      for (float y : ys) passed |= (y - c.to.y) * dir > 0.01f;
      EXPECT_TRUE(passed) << c.what << ": no overshoot";
    } else {
      // In-back first moves away from where it is going.
      EXPECT_LT((ys.front() - c.from.y) * dir, 0) << c.what << ": no pull-back";
    }
    EXPECT_TRUE(t.running()) << c.what << ": still sliding before 0.3 s";
    track_y(0.1);
    EXPECT_FALSE(t.running()) << c.what;
    EXPECT_FLOAT_EQ(popup_->local_position().x, c.to.x) << c.what;
    EXPECT_FLOAT_EQ(popup_->local_position().y, c.to.y) << c.what;
  }
}

TEST_F(PopupSlideTest, AMissingPopupIsSkippedButItsCueStillSounds) {
  eng::events().clear();
  EXPECT_FALSE(PopupSlide::show("No_Such_PopUp", {0, 0}).running());
  EXPECT_FALSE(PopupSlide::hide("No_Such_PopUp", {0, 0}).running());
  EXPECT_EQ(cues_played(), (std::vector<std::string>{"PopUp_Sound", "PopUp_Back_Sound"}));
  EXPECT_EQ(popup_->local_position().y, 800);
}

TEST_F(PopupSlideTest, ASecondSlideTakesOverFromWhereTheFirstIs) {
  // Closing a popup while it is still opening: it turns back from where it is, and ends at rest.
  PopupSlide::show("Test_PopUp", {0, 0});
  track_y(0.1);
  const float mid = popup_->local_position().y;
  EXPECT_LT(mid, 800);
  EXPECT_GT(mid, 0);
  eng::TweenRef back = PopupSlide::hide("Test_PopUp", {0, 800});
  track_y(0.35);
  EXPECT_FALSE(back.running());
  EXPECT_FLOAT_EQ(popup_->local_position().y, 800);
}

}  // namespace
