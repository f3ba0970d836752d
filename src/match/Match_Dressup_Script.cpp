/*
 * Runs the dressing stage of a match level as a chain of timed routines. scene_start dresses the
 * target card from GameManager's target look, shows it, then opens the hair panel. Each press goes
 * through pick, which wears and judges the item; a right one starts finish, which closes the panel
 * and reveals the next category, or brings in "Next" after the last. next pays the reward and
 * stores the star, and ok_btn starts the coin flight and the closing buttons. One constant
 * Category record per kind of item lets the same pick and finish serve all four.
 */
#include "match/Match_Dressup_Script.h"

#include <charconv>

#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/GirlFramings.h"
#include "core/Links.h"
#include "core/PopupSlide.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "match/MatchNames.h"
#include "match/MatchStage.h"
#include "platform/base/random.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"
#include "figure/Celebrate.h"
#include "figure/ItemIdentity.h"
#include "figure/Wardrobe.h"

using eng::Vec2;
using eng::wait;
namespace M = MatchObjects;

// Describes one kind of item through member pointers, so a single constant record works with any
// instance by way of this->*. index is the slot in finished_ and, for all but the last category,
// in kReveals, so it must follow the playing order.
struct Match_Dressup_Script::Category {
  std::size_t index;
  const WearCategory* wear;
  eng::Ref<eng::Object> Match_Dressup_Script::*panel;
  std::vector<eng::SpriteRef> Match_Dressup_Script::*sprites;
  std::vector<Vec2> Match_Dressup_Script::*positions;
  GameManager::LookPart target;
  std::string Match_Dressup_Script::*save;  // null: never taken off (hair)
  std::string_view card_image;
  std::string_view panel_field;
};

namespace {

using S = Match_Dressup_Script;
using Category = S::Category;
using GM = GameManager;
using L = GameManager::Look;

// The four records carry indexes 0 to 3 in the order they are played: hair, shoes, dress, glasses.
// Changing the order means changing the indexes and the reveals together.
const Category kHair{0, &Wardrobe::kHair, &S::hair_panel, &S::hair_array, &S::hair_pos, {&GM::target, &L::hair},
                     nullptr, M::Match_Hair, "hair_panel"};
const Category kShoes{1, &Wardrobe::kShoes, &S::shoes_panel, &S::shoes_array, &S::shoes_pos, {&GM::target, &L::shoes},
                      &S::shoes_save, M::Match_Shoes, "shoes_panel"};
const Category kDress{2, &Wardrobe::kDress, &S::dress_panel, &S::long_dress_array, &S::dress_pos,
                      {&GM::target, &L::dress}, &S::dress_save, M::Match_Dress, "dress_panel"};
const Category kGlasses{3, &Wardrobe::kGlasses, &S::glasses_panel, &S::glasses_array, &S::glasses_pos,
                        {&GM::target, &L::glasses}, &S::glasses_save, M::Match_Glasses, "glasses_panel"};

// The free dress-up's framings of the girl.
using View = girl_framing::Framing;
constexpr View kFull = girl_framing::kWhole;
constexpr View kCloseUp = girl_framing::kHead;
constexpr View kHairView = girl_framing::kHair;
constexpr View kLow = girl_framing::kFeet;
constexpr double kViewTime = 0.5;

// The next card image after a category: placed at once, then brought to its place.
struct Reveal {
  // The category that opens next, not the one just finished.
  const Category* next;
  float start_scale;
  Vec2 start_pos;
  float end_scale;
  std::optional<Vec2> end_pos;  // nullopt: the dress's own place, card_dress_pos
  View view;
};
// After the hair, the shoes' card image appears at double size at y 119 and shrinks to size 1
// while moving down to y -299.7; x stays at -42.9. The girl is then framed at her feet, ready for
// the shoes panel.
const Reveal kAfterHair{&kShoes, 2, {-42.9f, 119}, 1, Vec2{-42.9f, -299.7003f}, kLow};
const Reveal kAfterShoes{&kDress, 1.5f, {-42.9f, -167}, 1, std::nullopt, kFull};
const Reveal kAfterDress{&kGlasses, 10, {2, -648}, 3.3f, Vec2{2, 206}, kCloseUp};
// Indexed by the finished category: 0 gives kAfterHair, 2 gives kAfterDress. Glasses, index 3,
// have no entry, so finish must return before it reads this array for them.
const Reveal* const kReveals[] = {&kAfterHair, &kAfterShoes, &kAfterDress};

// One makeup layer that appears twice, on the girl and on the card. Both get the same sprite,
// since makeup is not matched in this stage.
struct FaceLayer {
  std::vector<eng::SpriteRef> S::*sprites;
  GameManager::LookPart target;
  std::string_view girl, card;
};
const FaceLayer kFace[] = {
    {&S::lens_array, {&GM::target, &L::lens}, M::Girl_Eye_Lens, M::Match_Lens},
    {&S::eyeshade_array, {&GM::target, &L::eyeshade}, M::Girl_EyeShade, M::Match_EyeShade},
    {&S::eyebrow_array, {&GM::target, &L::eyebrow}, M::Girl_Eye_Brow, M::Match_EyeBrow},
    {&S::eyelash_array, {&GM::target, &L::eyelash}, M::Girl_EyeLash, M::Match_EyeLash},
    {&S::lips_array, {&GM::target, &L::lips}, M::Girl_Lips, M::Match_Lips},
    {&S::blushon_array, {&GM::target, &L::blushon}, M::Girl_Blushon, M::Match_Blushon},
};

constexpr Vec2 kHairRevealPos{-37.9f, 39};
constexpr float kHairRevealScale = 2;
constexpr Vec2 kNextGone{3.99f, -3.15f};
constexpr Vec2 kHomeAside{-4.17f, 2.36f};
constexpr Vec2 kCompleteShown{-0.5f, 0};
constexpr Vec2 kCompleteRest{-0.5f, 747.5f};
constexpr Vec2 kNextButtonShown{2.4f, 2.34f};
constexpr Vec2 kBgButtonShown{2.4f, 1.08f};
constexpr Vec2 kRateButtonShown{2.4f, -1.47f};
constexpr double kSlide = 0.3;

eng::TweenSystem& tweens() { return eng::engine().tweens(); }

// An absent position or scale leaves the object's present value alone.
void place(std::string_view name, std::optional<Vec2> pos, std::optional<float> scale) {
  eng::Object* o = SceneObjects::object(name);
  if (!o) return;
  if (pos) o->set_local_position(*pos);
  if (scale) o->set_local_scale({*scale, *scale});
}

void set_sprite(std::string_view name, eng::SpriteRef sprite) {
  if (auto* s = SceneObjects::sprite(name)) s->sprite = sprite;
}

void move_linear(std::string_view name, Vec2 to) {
  if (eng::Object* o = SceneObjects::object(name)) tweens().move_local(*o, to, kSlide, eng::Ease::Linear);
}

// Bounds-checked lookup for lists that run parallel to a sprite list but may be shorter. Null
// tells the caller to keep the value it already has.
template <class T>
const T* at(const std::vector<T>& list, std::size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

}  // namespace

// Accepts the prefix followed by a plain number and nothing else. "Level7" leaves "7", which falls
// in the band 6 to 10; "Level07", "Level7x" and a bare "Level" are refused, and "Level21" parses
// but fits no band.
std::optional<Match_Dressup_Script::Band> Match_Dressup_Script::band_of(std::string_view level_no) {
  constexpr std::string_view prefix = "Level";
  if (level_no.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view digits = level_no.substr(prefix.size());
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The empty test must come before front(). ec also catches a number too large for int, and
  // comparing end with the end of the digits catches trailing characters.
  if (digits.empty() || digits.front() == '0' || ec != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  // Both ends belong to the band, so 5 is still in the first and 6 starts the second.
  for (const Band& b : kBands)
    if (b.first <= n && n <= b.last) return b;
  return std::nullopt;
}

// The result points into this object's own lists and panels, so it must not outlive the script. A
// panel that is not set comes out as null.
std::vector<Match_Dressup_Script::Offer> Match_Dressup_Script::offers() const {
  std::vector<Offer> out;
  for (const Category* c : {&kHair, &kShoes, &kDress, &kGlasses})
    out.push_back({c->wear->name, (this->*c->panel).get(), c->panel_field, c->wear->item_op, c->wear->list_field,
                   &(this->*c->sprites), &(this->*c->positions)});
  return out;
}

void Match_Dressup_Script::start() { start_routine(scene_start()); }

eng::Routine Match_Dressup_Script::scene_start() {
  MatchStage::keep_card_drawn();
  if (eng::Object* girl = SceneObjects::object(M::Girl)) girl->add<eng::DrawGroup>();
  if (auto* label = SceneObjects::object(M::kCoinsLabel))
    if (auto* t = label->get<eng::TextLabel>()) t->text = std::to_string(Coins::balance());
  // Started as a routine of its own, so the laughing goes on beside the introduction below.
  start_routine(SoundCues::laugh_loop(*this, M::Laugh_Sound, SoundCues::kStudioLaughAfterWait));
  GameManager& gm = GameManager::Instance();
  for (const FaceLayer& f : kFace) {
    const GameManager::Text& target = gm[f.target];
    // Without a target for this layer, girl and card keep the sprites the scene gave them.
    if (!target) continue;
    ItemIdentity::for_each_named(this->*f.sprites, *target, [&](std::size_t, eng::SpriteRef s) {
      set_sprite(f.girl, s);
      set_sprite(f.card, s);
    });
  }
  // The index found in hair_array also selects the entry of match_hair_pos and match_hair_scale,
  // so the three lists must keep the same order. Place and scale are remembered in members because
  // the reveal below moves the image away and has to bring it back.
  if (gm.target.hair)
    ItemIdentity::for_each_named(hair_array, *gm.target.hair, [&](std::size_t i, eng::SpriteRef s) {
      set_sprite(kHair.card_image, s);
      if (const Vec2* p = at(match_hair_pos, i)) card_hair_pos = *p;
      if (const Vec2* k = at(match_hair_scale, i)) card_hair_scale = *k;
      place(kHair.card_image, card_hair_pos, card_hair_scale.x);
    });
  if (gm.target.glasses)
    ItemIdentity::for_each_named(glasses_array, *gm.target.glasses, [&](std::size_t, eng::SpriteRef s) {
      set_sprite(kGlasses.card_image, s);
    });
  if (gm.target.shoes)
    ItemIdentity::for_each_named(shoes_array, *gm.target.shoes, [&](std::size_t, eng::SpriteRef s) {
      set_sprite(kShoes.card_image, s);
    });
  // card_dress_pos is kept for much later: finish uses it as the end point when the dress is
  // revealed after the shoes.
  if (gm.target.dress)
    ItemIdentity::for_each_named(long_dress_array, *gm.target.dress, [&](std::size_t j, eng::SpriteRef s) {
      set_sprite(kDress.card_image, s);
      if (const Vec2* p = at(match_dress_pos, j)) card_dress_pos = *p;
      place(kDress.card_image, card_dress_pos, std::nullopt);
    });
  co_await wait(0.5);
  MatchStage::scale_card(kCardLarge);
  co_await wait(1.5);
  // The complete look has been on show for 1.5 s; now the four items to be matched vanish from the
  // card and come back one by one, hair first. The makeup layers stay.
  for (const Category* c : {&kShoes, &kDress, &kGlasses, &kHair}) SceneObjects::show_sprite(c->card_image, false);
  // Placed while still hidden, so the image does not flash up at its old position.
  place(kHair.card_image, kHairRevealPos, kHairRevealScale);
  SceneObjects::show_sprite(kHair.card_image, true);
  co_await wait(0.8);
  if (eng::Object* h = SceneObjects::object(kHair.card_image)) {
    tweens().scale_to(*h, card_hair_scale, 0.3, eng::Ease::OutBack);
    tweens().move_local(*h, card_hair_pos, 0.3, eng::Ease::Linear);
  }
  co_await wait(0.5);
  // The card's button is switched on only after the introduction has finished enlarging it, so the
  // player's toggle does not compete with those tweens.
  if (eng::Object* card = SceneObjects::object(M::kMatchPopUp))
    if (auto* b = card->get<eng::UIButton>()) b->set_enabled(true);
  MatchStage::scale_card(MatchStage::kCardSmall);
  if (eng::Object* p = hair_panel.get()) p->set_active(true);
  view(kHairView.pos, kHairView.scale);
}

// There is no camera move: the girl herself is shifted and scaled, and a larger scale gives a
// closer view. Both tweens take kViewTime so that they end together.
void Match_Dressup_Script::view(Vec2 pos, float scale) {
  if (eng::Object* girl = SceneObjects::object(M::Girl)) {
    tweens().move_local(*girl, pos, kViewTime, eng::Ease::Linear);
    tweens().scale_to(*girl, {scale, scale}, kViewTime, eng::Ease::Linear);
  }
}

// ---- picks ----------------------------------------------------------------------------------------

void Match_Dressup_Script::pick(const Category& c) {
  if (finished_[c.index]) return;
  const std::string name = ItemIdentity::pressed_icon();
  std::string hair;  // the hair is never taken off
  // The item is worn before it is judged, so a wrong pick shows on the girl too. Hair has no save
  // field, so a local string takes its place for the call.
  Wardrobe::wear(*c.wear, this->*c.sprites, this->*c.positions, c.save ? this->*c.save : hair, name);
  const GameManager::Text& target = GameManager::Instance()[c.target];
  // With no target set, every pick is judged wrong and the category stays open.
  if (MatchStage::judge(target && name == *target)) {
    // Set before the routine starts, because finish waits 0.3 s before it closes the panel and
    // another press could arrive in that time.
    finished_[c.index] = true;
    start_routine(finish(c));
  }
}

void Match_Dressup_Script::hair_panel_work() { pick(kHair); }
void Match_Dressup_Script::shoes_panel_work() { pick(kShoes); }
void Match_Dressup_Script::long_dress_panel_work() { pick(kDress); }
void Match_Dressup_Script::glasses_panel_work() { pick(kGlasses); }

// ---- finishing ------------------------------------------------------------------------------------

eng::Routine Match_Dressup_Script::finish(const Category& c) {
  // c is a reference held across the waits of this coroutine. That works because the Category
  // records are constants at namespace scope; a temporary would be gone after the first wait.
  co_await wait(0.3);
  if (eng::Object* p = (this->*c.panel).get()) p->set_active(false);
  win_sound();
  // Glasses: 3 + 1 equals the four slots of finished_. The stage ends here with the whole girl in
  // view and "Next" brought to kNextShown, and returning keeps kReveals from being read past its
  // end.
  if (c.index + 1 == finished_.size()) {
    view(kFull.pos, kFull.scale);
    co_await Celebrate::celebrate({Celebrate::Cue::None, kNextShown, 0.5, 1.0});
    co_return;
  }
  SceneObjects::play_effect(M::Sparkles);
  const Reveal& r = *kReveals[c.index];
  view(kFull.pos, kFull.scale);
  MatchStage::scale_card(kCardLarge);
  // Start position and scale are set before the image is shown, as in the introduction.
  place(r.next->card_image, r.start_pos, r.start_scale);
  SceneObjects::show_sprite(r.next->card_image, true);
  co_await wait(0.8);
  if (eng::Object* image = SceneObjects::object(r.next->card_image)) {
    tweens().scale_to(*image, {r.end_scale, r.end_scale}, 0.3, eng::Ease::Linear);
    // Only the dress has no fixed end position, because its place on the card depends on which
    // dress is the target. scene_start must have filled card_dress_pos by now; without a target
    // dress it is still (0, 0).
    tweens().move_local(*image, r.end_pos.value_or(card_dress_pos), 0.3);
  }
  co_await wait(0.5);
  MatchStage::scale_card(MatchStage::kCardSmall, MatchStage::kCardTime, eng::Ease::Default);
  co_await wait(0.3);
  view(r.view.pos, r.view.scale);
  // The next panel opens last, 1.9 s after the right pick (0.3 + 0.8 + 0.5 + 0.3), when the card
  // has been shrunk again.
  if (eng::Object* p = (this->*r.next->panel).get()) p->set_active(true);
}

// ---- completing the level -------------------------------------------------------------------------

eng::Routine Match_Dressup_Script::next() {
  // One reward per completed visit, however often "Next" is pressed.
  if (completed_) co_return;
  // Must be set before the first wait: a second press during those 0.2 s would otherwise run the
  // routine again and pay twice.
  completed_ = true;
  co_await wait(0.2);
  if (eng::Object* bar = SceneObjects::object(M::Bar)) bar->set_active(false);
  move_linear(M::kNext, kNextGone);
  if (eng::Object* card = SceneObjects::object(M::kMatchPopUp)) card->set_active(false);
  move_linear(M::kHome, kHomeAside);
  const std::string level_no = GameManager::Instance().level_no.value_or("");
  // A level_no outside the bands earns no coins and leaves the popup's text as the scene has it.
  if (auto band = band_of(level_no)) {
    // "Level7" draws a reward between 500 and 800. The same number goes to the balance and into
    // the text, so it is drawn once and kept.
    const int reward = eng::random_int(band->reward_lo, band->reward_hi);
    // The balance changes here, but the counter on screen is left alone until coin_flight ends.
    Coins::add(reward);
    if (eng::Object* t = SceneObjects::object(M::Level_Complete_Text))
      if (auto* label = t->get<eng::TextLabel>())
        label->text = "Level Completed you earned " + std::to_string(reward) + " coins.";
  }
  // Written whether or not a band was found, so the star does not depend on the reward.
  eng::engine().prefs().set(SavedKeys::level_stars_key(level_no), 1);
  co_await wait(0.3);
  PopupSlide::show(M::Level_Complete, kCompleteShown);
}

// Both routines run side by side and end together: the coins stop after 0.2 + 0.3 + 0.3 s, and the
// buttons start at 0.5 s and slide for 0.3 s.
void Match_Dressup_Script::ok_btn() {
  PopupSlide::hide(M::Level_Complete, kCompleteRest);
  SceneObjects::play_effect(M::Coin_Particle);
  start_routine(coin_flight());
  start_routine(buttons_in());
}

eng::Routine Match_Dressup_Script::coin_flight() {
  // Reads a marker object's local position and drops its z. A missing marker sends the coins to
  // the origin.
  auto stop_at = [](std::string_view marker) -> Vec2 {
    eng::Object* m = SceneObjects::object(marker);
    if (!m) return {0, 0};
    eng::Vec3 p = m->local_position();
    return {p.x, p.y};
  };
  co_await wait(0.2);
  SceneObjects::move_local(M::Coin_Particle, stop_at(M::Coin_Position1), kSlide);
  // As long as kSlide, so the second leg starts when the first has ended. Changing kSlide means
  // changing these waits as well.
  co_await wait(0.3);
  SceneObjects::move_local(M::Coin_Particle, stop_at(M::Coin_Position), kSlide);
  co_await wait(0.3);
  SceneObjects::stop_effect(M::Coin_Particle);
  // The counter catches up only now, when the coins have arrived; the reward itself was already
  // added in next.
  if (auto* label = SceneObjects::object(M::kCoinsLabel))
    if (auto* t = label->get<eng::TextLabel>()) t->text = std::to_string(Coins::balance());
}

eng::Routine Match_Dressup_Script::buttons_in() {
  co_await wait(0.5);
  move_linear(M::Next_Button, kNextButtonShown);
  move_linear(M::Bg_Button, kBgButtonShown);
  move_linear(M::Rate_Button, kRateButtonShown);
}

eng::Routine Match_Dressup_Script::next_btn() {
  // The loading scene is prepared before the short wait, and the map is then reached through it;
  // leave_btn, in contrast, loads its scene directly.
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(0.2);
  SceneCatalogue::route_through_loading(SceneCatalogue::LevelSelection);
}

void Match_Dressup_Script::bg_btn() {
  // A list shorter than six is cycled over what it holds.
  const int count = std::min<int>(kBackgrounds, static_cast<int>(bgz.size()));
  // Also keeps the index below from touching an empty list.
  if (count == 0) return;
  // bg_no is the next picture to show and may equal count between presses, so it wraps before use.
  // With four pictures the presses show 0, 1, 2, 3 and then 0 again.
  if (bg_no >= count) bg_no = 0;
  set_sprite(M::Bg, bgz[static_cast<std::size_t>(bg_no)]);
  ++bg_no;
}

eng::Routine Match_Dressup_Script::rate_btn() {
  co_await wait(0.2);
  Links::open(Links::Page::App);
}

void Match_Dressup_Script::match_popup_btn() { MatchStage::toggle_card(bg_size, kCardLarge); }
// Not a coroutine itself: it hands the shared routine back to whoever called the operation.
eng::Routine Match_Dressup_Script::home() { return MatchStage::home(); }
void Match_Dressup_Script::stay_btn() { MatchStage::stay(); }
void Match_Dressup_Script::leave_btn() { MatchStage::leave(); }
void Match_Dressup_Script::button_sound() { SoundCues::button_sound(); }
void Match_Dressup_Script::win_sound() { SoundCues::win_sound(); }

// Ties the names used in scene data to members and handlers, so renaming a string here breaks the
// scenes that use it. The panel names also appear as panel_field in the Category records and must
// stay equal to them.
SALON_REGISTER(Match_Dressup_Script) {
  // Adds the fields of the inherited makeup lists, which the chain below does not name.
  FaceMakeupLists::register_fields(t);
  t.field("hair_panel", &S::hair_panel)
      .field("shoes_panel", &S::shoes_panel)
      .field("dress_panel", &S::dress_panel)
      .field("glasses_panel", &S::glasses_panel)
      .field("hair_array", &S::hair_array)
      .field("shoes_array", &S::shoes_array)
      .field("long_dress_array", &S::long_dress_array)
      .field("glasses_array", &S::glasses_array)
      .field("hair_pos", &S::hair_pos)
      .field("shoes_pos", &S::shoes_pos)
      .field("dress_pos", &S::dress_pos)
      .field("glasses_pos", &S::glasses_pos)
      .field("match_hair_pos", &S::match_hair_pos)
      .field("match_hair_scale", &S::match_hair_scale)
      .field("match_dress_pos", &S::match_dress_pos)
      .field("bgz", &S::bgz)
      .op("hair_panel_work", &S::hair_panel_work)
      .op("shoes_panel_work", &S::shoes_panel_work)
      .op("long_dress_panel_work", &S::long_dress_panel_work)
      .op("glasses_panel_work", &S::glasses_panel_work)
      .op("match_popup_btn", &S::match_popup_btn)
      .op("next", &S::next)
      .op("ok_btn", &S::ok_btn)
      .op("next_btn", &S::next_btn)
      .op("bg_btn", &S::bg_btn)
      .op("rate_btn", &S::rate_btn)
      .op("home", &S::home)
      .op("stay_btn", &S::stay_btn)
      .op("leave_btn", &S::leave_btn)
      .op("button_sound", &S::button_sound)
      .op("win_sound", &S::win_sound);
}
