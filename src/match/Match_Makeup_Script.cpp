/*
 * Runs the make-up half of a match level from two constant tables, so that six categories share
 * one path for picking, judging and closing. The card shows the whole target, then hides it and
 * reveals one category at a time while that category's panel opens. A pick puts the item on the
 * face and is judged by sprite name. Instant categories close straight after a right pick, while
 * tool categories record the verdict and wait until update sees enough wiped pieces. Both ways end
 * in the reveal of the next category in kOrder, except for the last one, which ends in the
 * celebration.
 */
#include "match/Match_Makeup_Script.h"

#include <string>

#include "core/GameManager.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "match/MatchNames.h"
#include "match/MatchStage.h"
#include "match/Match_Makeup_Drag.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "figure/Celebrate.h"
#include "figure/ItemIdentity.h"

using eng::Vec2;
using eng::wait;
namespace M = MatchObjects;

// Holds pointers to members instead of values, so the constant tables can describe the state while
// each script instance keeps its own flags, counters and piece groups. They are read as
// this->*t.finishing and so on.
struct Match_Makeup_Script::Tool {
  const MakeupTool* applicator;
  eng::Ref<eng::Object> Match_Makeup_Script::*group;
  bool Match_Makeup_Script::*finishing;  // coverage reached, the finishing wait begun
  bool Match_Makeup_Script::*right;      // the current pick matches the target
  int Match_Makeup_Script::*arming;
};

// One row per category. The category routines take it by reference and keep that reference across
// their waits, which works because the rows passed to them are namespace-scope constants that
// outlive any routine.
struct Match_Makeup_Script::Category {
  std::size_t index;  // place in the fixed order
  const MakeupCategory* look;
  eng::Ref<eng::Object> Match_Makeup_Script::*panel;
  std::vector<eng::SpriteRef> Match_Makeup_Script::*sprites;
  GameManager::LookPart target;
  std::string_view card_image;
  const Tool* tool;       // null: the item takes effect at once
  double finish_wait;     // instant categories: before the panel closes
  std::string_view field;  // the target's name in the game state
};

namespace {

using S = Match_Makeup_Script;
using Category = S::Category;
using Tool = S::Tool;
using GM = GameManager;
using L = GameManager::Look;

// The three tools differ only in the members they point at. A row that mixed members of two tools
// would let wiping one of them finish or overtake the other.
const Tool kEyelashTool{&MakeupTools::kEyelashTool, &S::eyelash_collider, &S::eyelash_finishing, &S::eyelash_right,
                        &S::eyelash_arming};
const Tool kLipstickTool{&MakeupTools::kLipstickTool, &S::lips_collider, &S::lips_finishing, &S::lips_right,
                         &S::lips_arming};
const Tool kBlushonTool{&MakeupTools::kBlushonTool, &S::blushon_collider, &S::blushon_finishing, &S::blushon_right,
                        &S::blushon_arming};

// In these rows the first number must equal the row's place in kOrder, because closed_ and the
// step to the next category both use it. A null tool goes with a finish wait above zero, and a
// tool goes with a wait of 0 that is not read.
const Category kLens{0, &MakeupTools::kLens, &S::lens_panel, &S::lens, {&GM::target, &L::lens}, M::Match_Face_Lens,
                     nullptr, 0.2, "lens"};
const Category kEyeShade{1, &MakeupTools::kEyeShade, &S::eyeshade_panel, &S::eyeshade, {&GM::target, &L::eyeshade},
                         M::Match_Face_EyeShade, nullptr, 0.2, "eye_shade"};
const Category kEyebrow{2, &MakeupTools::kEyebrow, &S::eyebrow_panel, &S::eyebrow, {&GM::target, &L::eyebrow},
                        M::Match_Face_Eye_Brow, nullptr, 0.3, "eye_brow"};
const Category kEyelash{3, &MakeupTools::kEyelash, &S::eyelash_panel, &S::eyelash, {&GM::target, &L::eyelash},
                        M::Match_Face_Eye_Lash, &kEyelashTool, 0, "eye_lash"};
// The lips row joins two sets of names: the panel and sprite list are the lipstick members, while
// the target part, card image and tool flags are those of the lips.
const Category kLips{4, &MakeupTools::kLipstick, &S::lipstick_panel, &S::lipstick, {&GM::target, &L::lips},
                     M::Match_Face_Lips, &kLipstickTool, 0, "lips"};
const Category kBlushon{5, &MakeupTools::kBlushon, &S::blushon_panel, &S::blushon, {&GM::target, &L::blushon},
                        M::Match_Face_Blushon, &kBlushonTool, 0, "blushon"};
// Play order. reveal_next takes kOrder[index + 1], so moving a row here also means renumbering its
// index, and closed_ in the header needs one slot per entry.
const std::array<const Category*, 6> kOrder = {&kLens, &kEyeShade, &kEyebrow, &kEyelash, &kLips, &kBlushon};
// The stage start fills the card in this order.
const Category* const kCardFillOrder[] = {&kLens, &kEyebrow, &kLips, &kBlushon, &kEyeShade, &kEyelash};

// Seconds a tool takes to slide, used both when a pick re-arms it and when it returns to its
// parking place.
constexpr double kSlide = 0.3;
constexpr float kRevealScale = 2;  // a newly revealed card image starts this large

// A panel reference that is not set is skipped, so a gap in the scene leaves the routine running;
// the scene check reports such gaps.
void set_panel(eng::Object* panel, bool shown) {
  if (panel) panel->set_active(shown);
}

// Sets the scale at once, used on a card image while it is still hidden so that the jump to the
// large size is not seen.
void scale_now(std::string_view name, float s) {
  if (eng::Object* o = SceneObjects::object(name)) o->set_local_scale({s, s});
}

void scale_over(std::string_view name, float s, double seconds, eng::Ease ease) {
  if (eng::Object* o = SceneObjects::object(name)) eng::engine().tweens().scale_to(*o, {s, s}, seconds, ease);
}

// The target's sprite from the category's list, or null when the target names none.
eng::SpriteRef target_sprite(const std::vector<eng::SpriteRef>& list, const GameManager::Text& target) {
  // With no sprite of the target's name the result stays null. If the list held the name twice,
  // the later sprite would win, since each match overwrites the one before.
  eng::SpriteRef found = nullptr;
  if (target) ItemIdentity::for_each_named(list, *target, [&](std::size_t, eng::SpriteRef s) { found = s; });
  return found;
}

}  // namespace

// Joins the constant rows with this instance's panels and sprite lists. The sprite pointers refer
// to the script's own vectors, so an offer must not outlive the script.
std::vector<Match_Makeup_Script::Offer> Match_Makeup_Script::offers() const {
  std::vector<Offer> out;
  for (const Category* c : kOrder)
    out.push_back({c->field, c->look->kind, (this->*c->panel).get(), c->look->panel_field, c->look->item_op,
                   c->look->list_field, &(this->*c->sprites)});
  return out;
}

// Pairs each tool with the object that holds its wipeable pieces. The group is null when the
// reference is not set, and the caller has to test for that.
std::vector<Match_Makeup_Script::PieceGroup> Match_Makeup_Script::piece_groups() const {
  std::vector<PieceGroup> out;
  for (const Tool* t : {&kEyelashTool, &kLipstickTool, &kBlushonTool})
    out.push_back({t->applicator, (this->*t->group).get()});
  return out;
}

void Match_Makeup_Script::start() { start_routine(scene_start()); }

// Plays the opening of the stage. The waits add up to 0.5 + 1.5 + 0.5 + 0.8 = 3.3 seconds before
// the lens panel opens, so no category panel is opened by this script until the target has been
// shown.
eng::Routine Match_Makeup_Script::scene_start() {
  MatchStage::keep_card_drawn();
  start_routine(SoundCues::laugh_loop(*this, M::Laugh_Sound, SoundCues::kStudioLaughAfterWait));
  GameManager& gm = GameManager::Instance();
  // A target part that is empty or has no sprite in its list leaves the card image with the sprite
  // it already had.
  for (const Category* c : kCardFillOrder)
    if (eng::SpriteRef s = target_sprite(this->*c->sprites, gm[c->target]))
      if (auto* image = SceneObjects::sprite(c->card_image)) image->sprite = s;
  co_await wait(0.5);
  MatchStage::scale_card(kCardLarge, 0.5);
  co_await wait(1.5);
  // The full target has been on view up to here. From now on each image stays hidden until its
  // category's turn, which is what reveals the card step by step.
  for (const Category* c : kOrder) SceneObjects::show_sprite(c->card_image, false);
  scale_now(kLens.card_image, kRevealScale);
  co_await wait(0.5);
  scale_over(kLens.card_image, 1, 0.3, eng::Ease::OutBack);
  SceneObjects::show_sprite(kLens.card_image, true);
  // The card's button is enabled only after the opening animation has used the card, and only if
  // the object has such a button.
  if (eng::Object* card = SceneObjects::object(M::kMatchPopUp))
    if (auto* b = card->get<eng::UIButton>()) b->set_enabled(true);
  co_await wait(0.8);
  MatchStage::scale_card(MatchStage::kCardSmall);
  set_panel(lens_panel.get(), true);
}

// ---- picks ----------------------------------------------------------------------------------------

void Match_Makeup_Script::pick(const Category& c) {
  // A category judged right is over: a second tap of the right item, or any tap while it closes,
  // must not run its reveal again or bring its tool back.
  if (closed_[c.index]) return;
  // The pressed icon is turned into the name of the face sprite, because the target is stored
  // under that name and the comparison below is by exact text.
  const std::string name = ItemIdentity::face_sprite(c.look->kind, ItemIdentity::pressed_icon());
  // The item is put on before it is judged, so wrong picks go through this step as well.
  MakeupTools::put_on(*c.look, this->*c.sprites, lipstick_object, name);
  const GameManager::Text& target = GameManager::Instance()[c.target];
  // An empty target makes every pick wrong, so a category without a target cannot be completed
  // through pick.
  const bool right = target && name == *target;

  if (!c.tool) {
    if (MatchStage::judge(right)) {
      // Closed before the routine starts, so that a further tap during its waits returns at the
      // top of pick and cannot start a second reveal.
      closed_[c.index] = true;
      start_routine(instant_complete(c));
    }
    return;
  }
  const Tool& t = *c.tool;
  ApplicatorDrag::rearm<Match_Makeup_Drag>(*this, t, kSlide);
  // The verdict is stored because a tool category finishes later, in tool_wait. Each new pick
  // overwrites it, so the item picked last decides.
  this->*t.right = right;
  // The result is not used here: a right pick of a tool category closes nothing until its pieces
  // are wiped.
  MatchStage::judge(right);
}

void Match_Makeup_Script::lens_panel_work() { pick(kLens); }
void Match_Makeup_Script::eyeshade_panel_work() { pick(kEyeShade); }
void Match_Makeup_Script::eyebrow_panel_work() { pick(kEyebrow); }
void Match_Makeup_Script::eyelash_panel_work() { pick(kEyelash); }
void Match_Makeup_Script::lips_panel_work() { pick(kLips); }
void Match_Makeup_Script::blushon_panel_work() { pick(kBlushon); }

// ---- every frame: coverage of the tool categories ---------------------------------------------------

void Match_Makeup_Script::update() {
  // The instant categories have no pieces to count and are left out, which also keeps the tool
  // pointer below from being null.
  for (const Category* c : {&kEyelash, &kLips, &kBlushon}) {
    const Tool& t = *c->tool;
    if (this->*t.finishing || this->*t.applicator->counter < t.applicator->needed) continue;
    // Set before the routine starts, since the counter stays at or above the threshold and the
    // next frame would otherwise start it again.
    this->*t.finishing = true;
    if (eng::Object* group = (this->*t.group).get()) group->set_active(false);
    // The arming number is passed by value, so the routine can compare the pick it was started for
    // with the one current after its wait.
    start_routine(tool_wait(*c, this->*t.arming));
  }
}

// ---- finishing ------------------------------------------------------------------------------------

eng::Routine Match_Makeup_Script::instant_complete(const Category& c) {
  // For the lens the next panel opens 0.2 + 0.3 + 0.3 + 1.0 = 1.8 seconds after the right pick.
  co_await wait(c.finish_wait);
  set_panel((this->*c.panel).get(), false);
  win_sound();
  SceneObjects::play_effect(M::Sparkles);
  co_await wait(0.3);
  co_await reveal_next(c);
}

eng::Routine Match_Makeup_Script::reveal_next(const Category& c) {
  // Needs a category that has a successor. Blush-on has index 5, and kOrder[6] would be past the
  // end, so tool_wait tests for the last category before coming here.
  const Category& next = *kOrder[c.index + 1];
  MatchStage::scale_card(kCardLarge);
  scale_now(next.card_image, kRevealScale);
  co_await wait(0.3);
  scale_over(next.card_image, 1, 0.3, eng::Ease::OutBack);
  SceneObjects::show_sprite(next.card_image, true);
  co_await wait(1.0);
  MatchStage::scale_card(MatchStage::kCardSmall);
  set_panel((this->*next.panel).get(), true);
}

// Finishes a tool category after its coverage was reached. Both early returns leave closed_ false,
// so the category still accepts picks.
eng::Routine Match_Makeup_Script::tool_wait(const Category& c, int arming) {
  const Tool& t = *c.tool;
  co_await wait(0.3);
  // A pick during the wait has re-armed the tool with fresh pieces: this finish is not its own.
  if (this->*t.arming != arming) co_return;
  // Coverage with a wrong pick finishes nothing; the player picks again.
  if (!(this->*t.right)) co_return;
  // Only now do further picks stop counting; until this point a new pick could still overtake the
  // finish.
  closed_[c.index] = true;
  if (eng::Object* tool = SceneObjects::object(t.applicator->name)) ApplicatorDrag::disarm(*tool, true);
  SceneObjects::move_local(t.applicator->name, t.applicator->parking, kSlide);
  co_await wait(0.2);
  // Lips have index 4, and 5 < 6 leads on to blush-on. Blush-on has index 5, and 6 < 6 is false,
  // so it falls through to the celebration.
  if (c.index + 1 < kOrder.size()) {
    set_panel((this->*c.panel).get(), false);
    win_sound();
    SceneObjects::play_effect(M::Sparkles);
    co_await wait(0.3);
    co_await reveal_next(c);
    co_return;
  }
  // The blush-on was the last: the stage is done.
  set_panel((this->*c.panel).get(), false);
  co_await Celebrate::celebrate({Celebrate::Cue::Proud, kNextShown, 0.3, 1.5});
}

// These wrappers start the same closing sequences directly, without judging a pick.
eng::Routine Match_Makeup_Script::lens_complete() { return instant_complete(kLens); }
eng::Routine Match_Makeup_Script::eyeshade_complete() { return instant_complete(kEyeShade); }
eng::Routine Match_Makeup_Script::eye_brow_complete() { return instant_complete(kEyebrow); }
// Passes the arming number of this moment, so only a tool pick made after the call can overtake
// the routine.
eng::Routine Match_Makeup_Script::eyelash_wait() { return tool_wait(kEyelash, eyelash_arming); }
eng::Routine Match_Makeup_Script::lipstick_wait() { return tool_wait(kLips, lips_arming); }
eng::Routine Match_Makeup_Script::blushon_wait() { return tool_wait(kBlushon, blushon_arming); }

// ---- buttons ----------------------------------------------------------------------------------------

void Match_Makeup_Script::match_popup_btn() { MatchStage::toggle_card(bg_size, kCardLarge); }

eng::Routine Match_Makeup_Script::next() {
  // The loading scene is prepared before the short wait, and the change of scene follows after it.
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(0.3);
  SceneCatalogue::route_through_loading(SceneCatalogue::LevelDressup);
}

eng::Routine Match_Makeup_Script::home() { return MatchStage::home(); }
void Match_Makeup_Script::stay_btn() { MatchStage::stay(); }
void Match_Makeup_Script::leave_btn() { MatchStage::leave(); }
void Match_Makeup_Script::button_sound() { SoundCues::button_sound(); }
void Match_Makeup_Script::win_sound() { SoundCues::win_sound(); }

// The op strings must match what the item buttons call: the scene check compares a button's op
// with the category's item_op and reports a panel where none agrees.
SALON_REGISTER(Match_Makeup_Script) {
  t.field("lens_panel", &S::lens_panel)
      .field("eyeshade_panel", &S::eyeshade_panel)
      .field("eyebrow_panel", &S::eyebrow_panel)
      .field("eyelash_panel", &S::eyelash_panel)
      .field("lipstick_panel", &S::lipstick_panel)
      .field("blushon_panel", &S::blushon_panel)
      .field("lips_collider", &S::lips_collider)
      .field("blushon_collider", &S::blushon_collider)
      .field("eyelash_collider", &S::eyelash_collider)
      .field("lens", &S::lens)
      .field("eyeshade", &S::eyeshade)
      .field("eyebrow", &S::eyebrow)
      .field("eyelash", &S::eyelash)
      .field("lipstick", &S::lipstick)
      .field("blushon", &S::blushon)
      .field("lipstick_object", &S::lipstick_object)
      .op("lens_panel_work", &S::lens_panel_work)
      .op("eyeshade_panel_work", &S::eyeshade_panel_work)
      .op("eyebrow_panel_work", &S::eyebrow_panel_work)
      .op("eyelash_panel_work", &S::eyelash_panel_work)
      .op("lips_panel_work", &S::lips_panel_work)
      .op("blushon_panel_work", &S::blushon_panel_work)
      .op("match_popup_btn", &S::match_popup_btn)
      .op("next", &S::next)
      .op("home", &S::home)
      .op("stay_btn", &S::stay_btn)
      .op("leave_btn", &S::leave_btn)
      .op("button_sound", &S::button_sound)
      .op("win_sound", &S::win_sound);
}
