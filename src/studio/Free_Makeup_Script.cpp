/*
 * Runs the makeup screen from two constant tables whose rows point at the script's own panels,
 * sprite lists, counters and flags, so one set of routines serves all six categories. A press in
 * an item panel goes to choose(), which puts the matching sprite on the girl and stores its name
 * in GameManager. Categories without a tool are finished there; the others get their applicator
 * back, and update() watches the count of wiped pieces until finish() may run. The done flags both
 * paths set are what update() reads to start the celebration. Button sounds, waits and slides are
 * sequenced in routines, so state can change between their steps.
 */
#include "studio/Free_Makeup_Script.h"

#include <string>

#include "core/GameManager.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "studio/Free_Makeup_Drag.h"
#include "figure/Celebrate.h"
#include "figure/ItemIdentity.h"
#include "figure/VideoLock.h"

using eng::Vec2;
using eng::wait;
using ItemIdentity::Makeup;

namespace {

using S = Free_Makeup_Script;
using Category = S::Category;
using Tool = S::Tool;
using GM = GameManager;
using L = GameManager::Look;
using Lock = SavedKeys::VideoLock;

// Each row ties a shared applicator to this script's piece group, its finishing latch and its
// arming count. The members are reached as this->*t.finishing and so on, so a row holds no state
// of its own.
const Tool kLipstickTool{&MakeupTools::kLipstickTool, &S::lips_collider, &S::lips_finishing, &S::lips_arming};
const Tool kBlushonTool{&MakeupTools::kBlushonTool, &S::blushon_collider, &S::blushon_finishing, &S::blushon_arming};
const Tool kEyelashTool{&MakeupTools::kEyelashTool, &S::eyelash_collider, &S::eyelash_finishing, &S::eyelash_arming};
// The per-frame test runs over the tools in this order.
const Tool* const kTools[] = {&kLipstickTool, &kBlushonTool, &kEyelashTool};

// In the order the video locks are restored.
const Category kLipstick{&MakeupTools::kLipstick, &S::lipstick_panel, &S::lipstick, {&GM::girl, &L::lips},
                         &S::lips_done, Lock::Lips, &kLipstickTool, "ShowRewardedVideo", "CompleteMethod"};
// The null tool makes choose() mark this category done at the press, and keeps it out of the
// rubbing steps.
const Category kLens{&MakeupTools::kLens, &S::lens_panel, &S::lens, {&GM::girl, &L::lens},
                     &S::lens_done, Lock::Lens, nullptr, "ShowRewardedVideo2", "CompleteMethod2"};
const Category kEyeShade{&MakeupTools::kEyeShade, &S::eyeshade_panel, &S::eyeshade, {&GM::girl, &L::eyeshade},
                         &S::eyeshade_done, Lock::EyeShade, nullptr, "ShowRewardedVideo3", "CompleteMethod3"};
const Category kEyelash{&MakeupTools::kEyelash, &S::eyelash_panel, &S::eyelash, {&GM::girl, &L::eyelash},
                        &S::eyelash_done, Lock::EyeLash, &kEyelashTool, "ShowRewardedVideo4", "CompleteMethod4"};
const Category kEyebrow{&MakeupTools::kEyebrow, &S::eyebrow_panel, &S::eyebrow, {&GM::girl, &L::eyebrow},
                        &S::eyebrow_done, Lock::EyeBrow, nullptr, "ShowRewardedVideo5", "CompleteMethod5"};
const Category kBlushon{&MakeupTools::kBlushon, &S::blushon_panel, &S::blushon, {&GM::girl, &L::blushon},
                        &S::blushon_done, Lock::Blushon, &kBlushonTool, "ShowRewardedVideo6", "CompleteMethod6"};
const Category* const kCategories[] = {&kLipstick, &kLens, &kEyeShade, &kEyelash, &kEyebrow, &kBlushon};

// The studio's own objects and cues; scene_names() adds what the shared tables name.
constexpr std::string_view kBack = "Back", kSparkles = "Sparkles", kEntryCue = "Entry_Sound", kLaughCue = "Laugh_Sound";

// Both places share the same y, so "Back" slides purely sideways, by 1.79 units (from -4.38 to
// -2.59).
constexpr Vec2 kBackShown{-2.59f, -1.84f};
constexpr Vec2 kBackHidden{-4.38f, -1.84f};
constexpr double kSlide = 0.3;       // every move of a tool, "Back" and "Next"
constexpr double kButtonWait = 0.2;  // the press cue, then the panels change
constexpr double kFinishWait = 0.3;
constexpr double kConfettiTime = 1.5;

}  // namespace

std::span<const Category* const> Free_Makeup_Script::categories() { return kCategories; }

// Collects names for the scene check to look up. An object or cue newly addressed by name in this
// script has to be added here, or its absence from a scene goes unreported.
std::vector<std::string> Free_Makeup_Script::scene_names() {
  std::vector<std::string> out = SoundCues::variant_names();
  for (std::string_view n : MakeupTools::scene_names()) out.emplace_back(n);
  for (std::string_view n : {kBack, kSparkles, kEntryCue, kLaughCue, Celebrate::kConfetti, Celebrate::kNext,
                             Celebrate::kProudCue, ApplicatorDrag::kDownCue, ApplicatorDrag::kUpCue})
    out.emplace_back(n);
  return out;
}

void Free_Makeup_Script::start() { start_routine(scene_start()); }

eng::Routine Free_Makeup_Script::scene_start() {
  VideoLock::preload();
  // A panel that is not set is skipped, so the remaining categories still get their locks
  // restored.
  for (const Category* c : kCategories)
    if (eng::Object* panel = (this->*c->panel).get()) VideoLock::restore(panel->child(0), VideoLock::kMakeupOverlay, c->lock);
  // The loop gets a routine of its own, so this one can end at once.
  start_routine(laugh_sound_loop());
  co_return;
}

eng::Routine Free_Makeup_Script::laugh_sound_loop() {
  return SoundCues::laugh_loop(*this, kLaughCue, SoundCues::kStudioLaughAfterWait);
}

// ---- panels ---------------------------------------------------------------------------------------

void Free_Makeup_Script::show_panels(const Category* open) {
  // Entries are compared by address, so open must be one of the table's own rows. Null equals none
  // of them: every item panel closes and the main panel shows.
  for (const Category* c : kCategories)
    if (eng::Object* p = (this->*c->panel).get()) p->set_active(c == open);
  if (eng::Object* m = main_panel.get()) m->set_active(open == nullptr);
}

// The reference is kept across the wait, so c has to outlive the routine; the table rows last for
// the whole run.
eng::Routine Free_Makeup_Script::open_table(const Category& c) {
  SoundCues::button_sound();
  co_await wait(kButtonWait);
  show_panels(&c);
  SceneObjects::move_local(kBack, kBackShown, kSlide);
  SoundCues::play(kEntryCue);
}

eng::Routine Free_Makeup_Script::_table_lipstick() { return open_table(kLipstick); }
eng::Routine Free_Makeup_Script::_table_eyelens() { return open_table(kLens); }
eng::Routine Free_Makeup_Script::_table_eyeshade() { return open_table(kEyeShade); }
eng::Routine Free_Makeup_Script::_table_eyelash() { return open_table(kEyelash); }
eng::Routine Free_Makeup_Script::_table_eyebrow() { return open_table(kEyebrow); }
eng::Routine Free_Makeup_Script::_table_blushon() { return open_table(kBlushon); }

// Reached from the "Back" button and from finish(). Only panels and positions change here: wiped
// counts, arming counts and done flags keep their values.
eng::Routine Free_Makeup_Script::back() {
  SoundCues::button_sound();
  co_await wait(kButtonWait);
  SceneObjects::move_local(kBack, kBackHidden, kSlide);
  show_panels(nullptr);
  co_await wait(kButtonWait);
  // The tools leave after a second wait, 0.4 in all after the start, when the panel is already
  // closed.
  park_tools();
}

// Sends every tool home, because back() is not told which category was open.
void Free_Makeup_Script::park_tools() {
  for (const Tool* t : kTools) SceneObjects::move_local(t->applicator->name, t->applicator->parking, kSlide);
}

// ---- choosing an item -----------------------------------------------------------------------------

void Free_Makeup_Script::choose(const Category& c) {
  SoundCues::button_sound();
  // The pressed item's icon, together with the category's kind, gives the name of the face sprite
  // to look for.
  const std::string wanted = ItemIdentity::face_sprite(c.look->kind, ItemIdentity::pressed_icon());
  std::size_t matched = 0;
  eng::Sprite* shown = MakeupTools::put_on(*c.look, this->*c.sprites, lipstick_object, wanted, &matched);
  // With no sprite shown, the look stored earlier stays as it was.
  if (shown) GameManager::Instance()[c.field] = shown->sprite_name();
  // A tool category is not done yet at this point, even on a match; its flag waits for finish().
  if (matched > 0 && !c.tool) {
    this->*c.done = true;
    SoundCues::win_sound();
    SceneObjects::play_effect(kSparkles);
  }
  if (!c.tool) return;
  // Matched or not, the tool comes back with a fresh set of pieces.
  ApplicatorDrag::rearm<Free_Makeup_Drag>(*this, *c.tool, kSlide);
}

// These handlers take no argument: one operation serves every item of a panel, since choose()
// reads which icon was pressed.
void Free_Makeup_Script::lips_panel_work() { choose(kLipstick); }
void Free_Makeup_Script::lens_panel_work() { choose(kLens); }
void Free_Makeup_Script::eyeshade_panel_work() { choose(kEyeShade); }
void Free_Makeup_Script::eyelash_panel_work() { choose(kEyelash); }
void Free_Makeup_Script::eyebrow_panel_work() { choose(kEyebrow); }
void Free_Makeup_Script::blushon_panel_work() { choose(kBlushon); }

// ---- every frame ----------------------------------------------------------------------------------

void Free_Makeup_Script::update() {
  for (const Category* c : {&kLipstick, &kBlushon, &kEyelash}) {
    const Tool& t = *c->tool;
    const MakeupTool& a = *t.applicator;
    // The latch keeps a finished tool from starting finish() again on each frame. The count is a
    // minimum: if 28 pieces are needed, 27 skips the tool while 28 or 30 goes on.
    if (this->*t.finishing || this->*a.counter < a.needed) continue;
    this->*t.finishing = true;
    if (eng::Object* tool = SceneObjects::object(a.name)) ApplicatorDrag::disarm(*tool);
    // A Piece_Reveal that watches this group sees it inactive, hides its cells and draws the whole
    // layer, so the unwiped remainder appears too.
    if (eng::Object* group = (this->*t.group).get()) group->set_active(false);
    // The arming count is passed by value, as a snapshot that finish() compares after its wait.
    start_routine(finish(*c, this->*t.arming));
  }
  // The done flags are not cleared by a later choice, so trying another colour does not undo a
  // category. The celebrated latch limits this to one run per visit.
  if (!celebrated && lips_done && lens_done && eyeshade_done && eyelash_done &&
      eyebrow_done && blushon_done) {
    celebrated = true;
    start_routine(Celebrate::celebrate({Celebrate::Cue::Proud, kNextShown, 0, kConfettiTime}));
  }
}

// ---- finishing ------------------------------------------------------------------------------------

eng::Routine Free_Makeup_Script::finish(const Category& c, int arming) {
  // Say finish() started with arming 3. If a new colour raises the count to 4 during the wait, the
  // routine ends with no sound, no done flag and no way back to the main panel, leaving the player
  // rubbing the new colour.
  const Tool& t = *c.tool;
  co_await wait(kFinishWait);
  // A colour chosen during the wait has brought the tool back: this finish is no longer its own.
  if (this->*t.arming != arming) co_return;
  SoundCues::win_sound();
  SceneObjects::play_effect(kSparkles);
  // The tool starts home now; the parking in back() comes only after both of its waits.
  SceneObjects::move_local(t.applicator->name, t.applicator->parking, kSlide);
  this->*c.done = true;
  // Going back runs as a separate routine with its own button sound, as if "Back" had been
  // pressed.
  start_routine(back());
}

// These take the arming count at the moment of the call, so only a colour chosen after it can stop
// them.
eng::Routine Free_Makeup_Script::lipstick_wait() { return finish(kLipstick, lips_arming); }
eng::Routine Free_Makeup_Script::blushon_wait() { return finish(kBlushon, blushon_arming); }
eng::Routine Free_Makeup_Script::eyelash_wait() { return finish(kEyelash, eyelash_arming); }

eng::Routine Free_Makeup_Script::stop_particle() { return Celebrate::stop_confetti(kConfettiTime); }

eng::Routine Free_Makeup_Script::next() {
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(kButtonWait);
  // The key is written before the scene change is asked for, so it is already set when the hub
  // loads.
  eng::engine().prefs().set(SavedKeys::girl_makeup_done, 1);
  SceneCatalogue::route_through_loading(SceneCatalogue::Selection);
}

// ---- video locks ----------------------------------------------------------------------------------

void Free_Makeup_Script::request_video(const Category& c) {
  // The callback may run after this function has returned, so it captures a pointer to the table
  // row and not the reference parameter.
  const Category* which = &c;
  VideoLock::request(*this, pending_lock, [this, which] { complete_video(*which); });
}

// The overlay comes from pending_lock, which all categories share; c only tells which group of
// locks it belongs to.
void Free_Makeup_Script::complete_video(const Category& c) { VideoLock::open(pending_lock.get(), c.lock); }

// Scenes bind buttons and fields by these strings, so renaming one breaks the scenes that use it.
// The scene check compares item buttons with the same operation names.
SALON_REGISTER(Free_Makeup_Script) {
  t.field("main_panel", &S::main_panel)
      .field("lipstick_panel", &S::lipstick_panel)
      .field("lens_panel", &S::lens_panel)
      .field("eyeshade_panel", &S::eyeshade_panel)
      .field("eyelash_panel", &S::eyelash_panel)
      .field("eyebrow_panel", &S::eyebrow_panel)
      .field("blushon_panel", &S::blushon_panel)
      .field("lips_collider", &S::lips_collider)
      .field("blushon_collider", &S::blushon_collider)
      .field("eyelash_collider", &S::eyelash_collider)
      .field("lipstick", &S::lipstick)
      .field("lens", &S::lens)
      .field("eyeshade", &S::eyeshade)
      .field("eyelash", &S::eyelash)
      .field("eyebrow", &S::eyebrow)
      .field("blushon", &S::blushon)
      .field("lipstick_object", &S::lipstick_object)
      .op("_table_lipstick", &S::_table_lipstick)
      .op("_table_eyelens", &S::_table_eyelens)
      .op("_table_eyeshade", &S::_table_eyeshade)
      .op("_table_eyelash", &S::_table_eyelash)
      .op("_table_eyebrow", &S::_table_eyebrow)
      .op("_table_blushon", &S::_table_blushon)
      .op("back", &S::back)
      .op("lips_panel_work", &S::lips_panel_work)
      .op("lens_panel_work", &S::lens_panel_work)
      .op("eyeshade_panel_work", &S::eyeshade_panel_work)
      .op("eyelash_panel_work", &S::eyelash_panel_work)
      .op("eyebrow_panel_work", &S::eyebrow_panel_work)
      .op("blushon_panel_work", &S::blushon_panel_work)
      .op("lipstick_wait", &S::lipstick_wait)
      .op("blushon_wait", &S::blushon_wait)
      .op("eyelash_wait", &S::eyelash_wait)
      .op("stop_particle", &S::stop_particle)
      .op("next", &S::next);
  // Capturing c by value copies only the pointer to a lasting row. The lens row, for example,
  // yields "ShowRewardedVideo2" and "CompleteMethod2"; the optional number passed to an operation
  // is ignored.
  for (const Category* c : kCategories) {
    t.op(std::string(c->request_op), [c](S& s, std::optional<int>) { s.request_video(*c); });
    t.op(std::string(c->complete_op), [c](S& s, std::optional<int>) { s.complete_video(*c); });
  }
}
