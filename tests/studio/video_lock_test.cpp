// Video locks over the simulated ad networks: only a watched video opens an item, for good.
#include <gtest/gtest.h>

#include <deque>

#include "../ads/ads_rig.h"
#include "core/SavedKeys.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/ui/ui_button.h"
#include "figure/VideoLock.h"

using namespace ads_test;
using RN = RewardedVideoAdNetwork;
using Lock = SavedKeys::VideoLock;

namespace {

// Follows a locked item from the press on its overlay, through a rewarded video on a simulated ad
// network, to the opened button and the key stored in the prefs. LockedItems builds the scene and
// imitates the press, while Studio holds the pending overlay and counts completions. A profile has
// to be set before ready loads the video, then comes the press, and then seconds pass until the
// video has ended. The last test needs no video, as it restores items from keys already stored.
class Studio : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> pending_lock;
  int completions = 0;
};

// One studio scene: a canvas with a panel of item buttons, each locked by an overlay child.
struct LockedItems {
  // A deque, because adding at its end does not move the elements already there; the item sprites
  // keep pointers to them, which a growing vector would break.
  std::deque<eng::SpriteDef> icons;
  eng::Object* panel = nullptr;
  Studio* studio = nullptr;

  explicit LockedItems(eng::Engine& e, std::initializer_list<const char*> names, int overlay_child = 0) {
    eng::Object& canvas = e.create_object("Canvas");
    canvas.add<eng::Canvas>();
    panel = &e.create_object("Items", &canvas);
    for (const char* n : names) {
      icons.push_back({});
      icons.back().name = n;
      eng::Object& item = e.create_object(std::string("Item_") + n, panel);
      item.add<eng::Sprite>().sprite = &icons.back();
      item.add<eng::UIButton>().interactable = false;
      // Puts another child in front, so that the lock becomes the second child and code that
      // assumes the first is found out.
      if (overlay_child == 1) e.create_object("Frame", &item);
      e.create_object("Lock", &item).add<eng::UIButton>();
    }
    studio = &e.create_object("Studio").add<Studio>();
  }
  eng::Object* item(std::size_t i) const { return panel->child(i); }
  eng::Object* overlay(std::size_t i, int overlay_child = 0) const { return item(i)->child(overlay_child); }
  // Both halves of opening are needed: the button accepts presses and the overlay is switched off.
  bool open(std::size_t i, int overlay_child = 0) const {
    return item(i)->get<eng::UIButton>()->interactable && !overlay(i, overlay_child)->active_self();
  }
  // What pressing overlay i does: it becomes the selected control and calls the request handler.
  void press(eng::Engine& e, std::size_t i, Lock lock) {
    // Has to come before the request, which is not handed the overlay and can learn it only from
    // the selected control.
    e.input().last_selected = eng::Ref<eng::Object>(overlay(i));
    Studio* s = studio;
    VideoLock::request(*s, s->pending_lock, [s, lock] {
      ++s->completions;
      // Reads pending_lock when the video completes, not when the overlay is pressed, so a later
      // press or a destroyed overlay changes what is opened.
      VideoLock::open(s->pending_lock.get(), lock);
    });
  }
};

// Offers a single network, so the outcome can come from no other, and then gives the load 0.3 s to
// finish.
void ready(AdsRig& rig, RN network) {
  rig.boot({placement({}, InterstitialAdNetwork::None, {network}, RN::None)});
  rig.ads->LoadRewardedVideo();
  rig.seconds(0.3);
}

TEST(VideoLock, OnlyAWatchedVideoOpensTheItemOnEveryNetwork) {
  struct Case {
    const char* profile;
    RN network;
    bool opens;
  };
  const Case cases[] = {
      {"admob=watched", RN::Admob, true},
      {"admob=skipped", RN::Admob, false},
      {"admob=nofill", RN::Admob, false},
      {"admob=showfail=Internal error", RN::Admob, false},
      {"facebook=watched", RN::Facebook, true},
      // This network completes on every close; the lock asks whether the video was earned.
      {"facebook=skipped", RN::Facebook, false},
      {"facebook=closed", RN::Facebook, false},
      {"rivex=watched", RN::Rivex, true},
      {"rivex=skipped", RN::Rivex, false},
      {"applovin=watched", RN::Applovin, true},
      {"applovin=skipped", RN::Applovin, false},
      {"admob=fail=Server busy", RN::Admob, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    AdsRig rig;
    set_profile(c.profile);
    ready(rig, c.network);
    LockedItems items(rig.e, {"4", "5"});
    // Index 1 is the item with icon '5', and the stored key is that name followed by the
    // category's suffix: '5_Lensvideo'.
    items.press(rig.e, 1, Lock::Lens);
    EXPECT_FALSE(items.open(1)) << "nothing changes before the video ends";
    rig.seconds(2.0);
    EXPECT_EQ(items.open(1), c.opens);
    EXPECT_EQ(rig.e.prefs().get("5_Lensvideo"), c.opens ? 1 : 0);
    EXPECT_FALSE(items.open(0)) << "the other item stays locked";
    // A video that was not earned must not even reach the completion, on whichever network it ran.
    EXPECT_EQ(items.studio->completions, c.opens ? 1 : 0);
  }
}

TEST(VideoLock, ACompletionAfterTheStudioOrTheOverlayIsGoneTouchesNothing) {
  for (bool whole_scene : {true, false}) {
    SCOPED_TRACE(whole_scene ? "the player left the studio" : "the overlay was destroyed");
    AdsRig rig;
    ready(rig, RN::Admob);
    LockedItems items(rig.e, {"1"});
    items.press(rig.e, 0, Lock::Lips);
    if (whole_scene) {
      // Both parts go, the studio that holds the pending overlay and the canvas with the items, so
      // afterwards only the prefs can still be looked at.
      rig.e.destroy(&items.studio->object());
      rig.e.destroy(items.panel->parent());
    } else {
      rig.e.destroy(items.overlay(0));
    }
    rig.seconds(2.0);
    EXPECT_EQ(rig.e.prefs().get("1_Lipsvideo"), 0);
    if (!whole_scene) {
      // With the studio still there the completion does run, but its overlay is gone, so the item
      // stays shut and no key is written.
      EXPECT_EQ(items.studio->completions, 1);
      EXPECT_FALSE(items.item(0)->get<eng::UIButton>()->interactable);
    }
  }
}

TEST(VideoLock, TheLastOverlayPressedIsTheOneTheCompletionOpens) {
  AdsRig rig;
  set_profile("admob=watched,show=1");
  ready(rig, RN::Admob);
  LockedItems items(rig.e, {"1", "2"});
  items.press(rig.e, 0, Lock::Blushon);
  rig.seconds(0.2);
  // Only 0.2 s after the first press, so the first video's completion is still to come and finds
  // item 2 pending.
  items.press(rig.e, 1, Lock::Blushon);  // no second video is ready: only the pending overlay changes
  rig.seconds(2.0);
  EXPECT_FALSE(items.open(0));
  EXPECT_TRUE(items.open(1));
  EXPECT_EQ(rig.e.prefs().get("1_Blushonvideo"), 0);
  EXPECT_EQ(rig.e.prefs().get("2_Blushonvideo"), 1);
  // Two presses but one video, hence one completion and one opened item.
  EXPECT_EQ(items.studio->completions, 1);
}

TEST(VideoLock, RestoreOpensExactlyTheItemsWhoseKeyIsOne) {
  AdsRig rig;
  for (int overlay_child : {VideoLock::kMakeupOverlay, VideoLock::kDressupOverlay}) {
    SCOPED_TRACE(overlay_child);
    auto& prefs = rig.e.prefs();
    // Only the exact value 1 may open an item, so 2 and -1 catch a test for 'not zero' or 'above
    // zero'.
    prefs.set("a_EyeShadevideo", 1);
    prefs.set("b_EyeShadevideo", 2);
    prefs.set("c_EyeShadevideo", -1);
    prefs.set("d_Lipsvideo", 1);  // another category's suffix
    prefs.set("e_EyeShadevideo", 1);
    LockedItems items(rig.e, {"a", "b", "c", "d", "e"}, overlay_child);
    VideoLock::restore(items.panel, overlay_child, Lock::EyeShade);
    EXPECT_TRUE(items.open(0, overlay_child));
    EXPECT_FALSE(items.open(1, overlay_child)) << "2 is not open";
    EXPECT_FALSE(items.open(2, overlay_child)) << "nor is -1";
    EXPECT_FALSE(items.open(3, overlay_child)) << "a key of another category is not this one's";
    EXPECT_TRUE(items.open(4, overlay_child));
    if (overlay_child == 1) {
      // The extra child in front has to stay visible; switching it off would mean that the child
      // index was ignored.
      EXPECT_TRUE(items.item(0)->child(0)->active_self()) << "the first child is not the lock";
    }
    // Both rounds share one rig, so the canvas, its items and the studio are cleared away before
    // the next set is built.
    rig.e.destroy(items.panel->parent());
    rig.e.destroy(&items.studio->object());
    rig.seconds(0.1);
  }
  VideoLock::restore(nullptr, 0, Lock::Girl);  // a missing panel is no error
}

}  // namespace
