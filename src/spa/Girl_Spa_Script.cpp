/*
 * Runs a treatment as a chain of steps in which one table is offered, its tool is worked on the
 * face, and the finished step offers the next table. A press handler returns take(), which quiets
 * the table, prepares the face and gives the tool its drag behaviour. From then on update() polls
 * kCompletions, and a row whose test first holds goes through complete() to a finishing routine,
 * usually finish(), which calls invite() for the next table. Counters, flags, layer alphas and
 * sprite names carry the progress that the tests read. Two stretches leave this pattern: the clock
 * between the two cucumber rows, and the steamer, which steamer_drag() drives without a row.
 */
#include "spa/Girl_Spa_Script.h"

#include "core/SavedKeys.h"
#include "core/SceneButton.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/SoundCues.h"
#include "figure/Celebrate.h"
#include "platform/physics/box_area.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"
#include "spa/Girl_Spa_Drag.h"
#include "spa/SpaNames.h"

using eng::Vec2;
using eng::wait;
using namespace SpaNames;

namespace {

using Table = Girl_Spa_Script::Table;
// A marker, not a size: table_off() compares against it, so a table cannot be given a real zero
// scale this way.
constexpr Vec2 kKeepScale{0, 0};
// Take and Finish hold these tables by reference across their waits, so a Table passed to them
// must outlive the routine, as these constants do.
const Table kSoapTable{Soap_Table, Soap_Particle, soap_anim, {1, 1}};
const Table kShowerTable{Shower_Table, Shower_Table_Particle, shower_anim, {1, 1}};
const Table kTowelTable{Towel_Table, Towel_Table_Particle, towel_anim, {0.8f, 0.8f}};
const Table kCutterTable{Eye_Brow_Cutter_Table, Eye_Brow_Cutter_Table_Particle, eye_brow_anim, {1, 1}};
const Table kPimpleTable{Pimple_Table, Pimple_Table_Particle, pimple_anim, {1, 1}};
const Table kPimpleCleanTable{Pimple_Clean_Table, Pimple_Clean_Table_Particle, pimple_clean_anim, {0.7f, 0.7f}};
const Table kMaskTable{Mask_Table, Mask_Particle, mask_anim, kKeepScale};
const Table kCucumberTable{Cucumber_Table, Cucumber_Table_Particle, cucumber_anim, {1, 1}};
const Table kSteamerTable{Steamer_Table, Steamer_Table_Particle, steamer_anim, {0.6f, 0.6f}};

// Where the tools wait by the face, and where they go when their step is over.
constexpr Vec2 kParking{5.24f, -0.68f};
constexpr Vec2 kCleanerParking{4.72f, -0.97f};
constexpr Vec2 kMaskParking{4.9f, -0.68f};
constexpr Vec2 kSteamerParking{5.19f, -0.47f};
constexpr Vec2 kPlateFirstWorking{2.19f, -1.85f};
constexpr Vec2 kPlateBackWorking{2.17f, -1.85f};
// The plate works at x 2.19, moves aside to 5.11 while the clock shows, returns to 2.17 to receive
// the slices and ends at 4.57.
constexpr Vec2 kPlateDuringClock{5.11f, -1.85f};
constexpr Vec2 kPlateAtEnd{4.57f, -1.85f};
constexpr Vec2 kSteamerWorking{2.32f, -1.39f};
constexpr Vec2 kSteamerPlaced{0.15f, -0.47f};

// Shown and hidden places differ in x alone, so the bar and the clock slide sideways.
constexpr Vec2 kBarShown{-2.67f, 0};
constexpr Vec2 kBarHidden{-4.07f, 0};
constexpr Vec2 kClockShown{-2.07f, -1.69f};
constexpr Vec2 kClockHidden{-4.52f, -1.69f};
constexpr float kClockHandEnd = -32.543f;

// Several waits are written as a plain 0.3 to match this: the default Finish::after and the pauses
// in cucumber_wait() and steamer_wait(). Lengthen it alone and the following action starts before
// the move has ended.
constexpr double kSlide = 0.3;        // every move of a tool, the bar, the clock and "Next"
constexpr double kButtonWait = 0.2;   // press cue, then the table goes off
constexpr double kSteamFill = 2.0;    // the bar fills while the steam runs
// Longer than kSteamFill by 0.2, so the bar stands full for a moment before the fog stops.
constexpr double kSteamTime = 2.2;

// Gives null when either the object or its button is missing; both callers then skip the button
// and carry on.
SceneButton* button_of(std::string_view table) {
  eng::Object* o = SceneObjects::object(table);
  return o ? o->get<SceneButton>() : nullptr;
}

// Stops at the first pimple that fails, so one untreated pimple keeps the whole step open.
bool all_pimples(bool (*test)(std::string_view)) {
  for (const Pimple& p : kPimples)
    if (!test(p.pimple)) return false;
  return true;
}

// A name without an alpha value counts as not faded, so a missing layer holds its step open
// instead of completing it.
bool faded(std::string_view name) {
  auto a = SceneObjects::alpha_of(name);
  return a && *a <= 0;
}

// Exactly opaque: a slice on its way (0.99) is not laid yet.
bool opaque(std::string_view name) {
  auto a = SceneObjects::alpha_of(name);
  return a && *a == 1.0f;
}

// Progress is read from the sprite itself: the pimple counts once it shows pimple5, and a missing
// sprite does not count.
bool squeezed(std::string_view pimple) {
  auto* s = SceneObjects::sprite(pimple);
  return s && s->sprite_name() == pimple5;
}

}  // namespace

// Nothing clears a latch again, so a condition that turns false and later true does not fire a
// second time.
bool Girl_Spa_Script::once(bool& latch, bool condition) {
  if (latch || !condition) return false;
  latch = true;
  return true;
}

void Girl_Spa_Script::start() { start_routine(scene_start()); }

eng::Routine Girl_Spa_Script::scene_start() {
  SoundCues::play(Hi_Sound);
  co_await wait(0.5);
  SoundCues::play(Spa_Sound);
  invite(kSoapTable);
  start_routine(laugh_sound_loop());
}

eng::Routine Girl_Spa_Script::laugh_sound_loop() { return SoundCues::laugh_loop(*this); }

void Girl_Spa_Script::button_sound() { SoundCues::button_sound(); }
void Girl_Spa_Script::win_sound() { SoundCues::win_sound(); }

// ---- taking a table -------------------------------------------------------------------------

eng::Routine Girl_Spa_Script::take(Take t) {
  // The routine owns its copy of t, so the blocks and names survive the waits after soap_btn() and
  // its like have returned. The delays add up: for the soap the table goes off at 0.2 and the tool
  // sets out at 0.4; for the cutter at 0.2 and 0.5.
  button_sound();
  co_await wait(kButtonWait);
  table_off(t.table);
  if (t.first_block) t.first_block();
  co_await wait(t.second_wait);
  // Runs before the tool gets its drag behaviour, so the pieces and layers are ready when dragging
  // becomes possible.
  if (t.second_block) t.second_block();
  bring_tool(t);
}

void Girl_Spa_Script::table_off(const Table& t) {
  if (auto* b = button_of(t.name)) b->set_enabled(false);
  // Paused before the scale is set, since a tween still running could write over the resting size.
  SceneObjects::pause_tween(t.tween);
  if (eng::Object* o = SceneObjects::object(t.name); o && !(t.scale == kKeepScale)) o->set_local_scale(t.scale);
  SceneObjects::stop_effect(t.effect);
}

void Girl_Spa_Script::bring_tool(const Take& t) {
  SceneObjects::move_local(t.tool, t.working, kSlide);
  // Only dragged1 is tested, so a step that drags something other than its tool has to name both
  // objects.
  if (t.dragged1.empty()) {
    attach_drag(t.tool);
  } else {
    attach_drag(t.dragged1);
    attach_drag(t.dragged2);
  }
  SoundCues::play(Entry_Sound);
  if (t.bar) slide_bar(true);
}

void Girl_Spa_Script::attach_drag(std::string_view tool) {
  eng::Object* o = SceneObjects::object(tool);
  // A missing object is skipped, and one that already has the behaviour keeps it instead of
  // gaining a second.
  if (o && !o->get<Girl_Spa_Drag>()) o->add<Girl_Spa_Drag>();
}

// The one take with the bar that does not empty it first; it also leaves soap_collider as it finds
// it, where the first shower resets that group.
eng::Routine Girl_Spa_Script::soap_btn() {
  return take({kSoapTable, {}, 0.2, {}, Soap, {2.33f, -0.68f}, true});
}

eng::Routine Girl_Spa_Script::shower_btn() {
  // The fill is emptied before bring_tool() slides the bar in. The soap's completion switched
  // soap_collider off, so reset_group() brings the same pieces back, and this step also ends at
  // kSoapPieces.
  return take({kShowerTable, [this] { fill_scale({0, 1}); }, 0.2,
               [this] { reset_group(soap_collider.get()); }, Shower, {2.41f, -0.32f}, true});
}

eng::Routine Girl_Spa_Script::towel_btn() {
  return take({kTowelTable, [this] { fill_scale({0, 1}); }, 0.2,
               [this] { reset_group(water_collider.get()); }, Towel, {2.51f, -0.68f}, true});
}

eng::Routine Girl_Spa_Script::eye_brow_btn() {
  return take({kCutterTable, {}, 0.3, {}, Cutter, {2.7f, -0.02f}, false});
}

eng::Routine Girl_Spa_Script::pimple_btn() {
  return take({kPimpleTable, {}, 0.3, {}, Pimple_Tool, {2.44f, 0.41f}, false});
}

eng::Routine Girl_Spa_Script::pimple_clean_btn() {
  return take({kPimpleCleanTable, {}, 0.3, {}, Pimple_Cleaner, {2.49f, -0.97f}, false});
}

eng::Routine Girl_Spa_Script::mask_btn() {
  return take({kMaskTable, [this] { fill_scale({0, 1}); }, 0.3,
               [this] {
                 // The mask group is only switched on for its first use; the second shower, which
                 // goes over the same pieces again, calls reset_group() instead.
                 set_group_active(mask_collider.get(), true);
                 SceneObjects::show_sprite(Purple_Mask, true);
               },
               Mask_Stick, {2.63f, -0.68f}, true});
}

// Cucumber1_Plate and Cucumber2_Plate are dragged on the way to the face. The way back uses two
// other objects, Cucumber1 and Cucumber2, which clock_wait() makes draggable.
eng::Routine Girl_Spa_Script::cucumber_btn() {
  // The plate comes to the face; the slices on it are what the player drags.
  return take({kCucumberTable, {}, 0.3, {}, Cucumber_Plate, kPlateFirstWorking, false, Cucumber1_Plate,
               Cucumber2_Plate});
}

eng::Routine Girl_Spa_Script::shower_btn2() {
  return take({kShowerTable,
               [this] {
                 fill_scale({0, 1});
                 // The first shower's completion left this layer at order 10 and the first towel's
                 // hid it. It goes back to 7 before it is shown, and the second shower's
                 // completion raises it to 10 again.
                 SceneObjects::set_order(Water_Mask, 7);
                 SceneObjects::show_sprite(Water_Mask, true);
               },
               0.3, [this] { reset_group(mask_collider.get()); }, Shower2, {2.41f, -0.32f}, true});
}

eng::Routine Girl_Spa_Script::towel_btn2() {
  // The first towel switched every cloth piece's area off; this towel needs them back.
  return take({kTowelTable, [this] { fill_scale({0, 1}); }, 0.2,
               [this] { reset_group(water_collider.get(), true); }, Towel2, {2.51f, -0.68f}, true});
}

// No row in kCompletions closes this step; steamer_drag() carries it on once the steamer has been
// brought.
eng::Routine Girl_Spa_Script::steamer_btn() {
  return take({kSteamerTable, {}, 0.3, {}, Steamer, kSteamerWorking, false});
}

// ---- completion tests ---------------------------------------------------------------------------

// Checked in this order every frame; each row fires once, the frame its test first holds.
const Girl_Spa_Script::Completion Girl_Spa_Script::kCompletions[] = {
    {&Girl_Spa_Script::soap_done, [](const Girl_Spa_Script& s) { return s.soap_count >= kSoapPieces; },
     &Girl_Spa_Script::soap_collider, Soap_Sound, {}, {{{Water_Mask, true}}}, Soap, {}, &Girl_Spa_Script::soap_wait},
    {&Girl_Spa_Script::shower_done, [](const Girl_Spa_Script& s) { return s.shower_count >= kSoapPieces; },
     &Girl_Spa_Script::soap_collider, Shower_Sound, {},
     {{{Soap_Mask, false}, {Water_Mask, std::nullopt, 10}, {Dust_Mask, false}}}, Shower,
     {Shower_Particle1, Shower_Particle2}, &Girl_Spa_Script::shower_wait},
    {&Girl_Spa_Script::towel_done, [](const Girl_Spa_Script& s) { return s.towel_count >= kClothPieces; },
     &Girl_Spa_Script::water_collider, Towel_Sound, {}, {{{Water_Mask, false}}}, Towel, {},
     &Girl_Spa_Script::towel_wait},
    {&Girl_Spa_Script::brows_done, [](const Girl_Spa_Script&) { return faded(Eye_Brow1_Clean) && faded(Eye_Brow2_Clean); },
     nullptr, {}, {}, {}, Cutter, {Eye_Brow1_Particle, Eye_Brow2_Particle}, &Girl_Spa_Script::cutter_complete},
    {&Girl_Spa_Script::pimples_squeezed, [](const Girl_Spa_Script&) { return all_pimples(squeezed); },
     nullptr, Pimple_Sound, Pimple_Gone_Sound, {}, Pimple_Tool, {}, &Girl_Spa_Script::pimple_wait},
    {&Girl_Spa_Script::pimples_clean, [](const Girl_Spa_Script&) { return all_pimples(faded); },
     nullptr, {}, {}, {}, Pimple_Cleaner, {}, &Girl_Spa_Script::pimple_clean_wait},
    {&Girl_Spa_Script::mask_done, [](const Girl_Spa_Script& s) { return s.mask_count >= kMaskPieces; },
     &Girl_Spa_Script::mask_collider, Mask_Sound, {}, {}, Mask_Stick, {}, &Girl_Spa_Script::mask_wait},
    {&Girl_Spa_Script::cucumbers_on, [](const Girl_Spa_Script&) { return opaque(Cucumber1) && opaque(Cucumber2); },
     nullptr, {}, {}, {}, {}, {}, &Girl_Spa_Script::cucumber_wait},
    {&Girl_Spa_Script::slices_back, [](const Girl_Spa_Script& s) { return s.slice1_on_plate && s.slice2_on_plate; },
     nullptr, {}, {}, {}, {}, {}, &Girl_Spa_Script::cucumber_done},
    {&Girl_Spa_Script::shower2_done, [](const Girl_Spa_Script& s) { return s.shower2_count >= kMaskPieces; },
     &Girl_Spa_Script::mask_collider, Shower_Sound2, {}, {{{Purple_Mask, false}, {Water_Mask, std::nullopt, 10}}},
     Shower2, {Shower2_Particle1, Shower2_Particle2}, &Girl_Spa_Script::shower2_wait},
    {&Girl_Spa_Script::towel2_done, [](const Girl_Spa_Script& s) { return s.towel2_count >= kClothPieces; },
     &Girl_Spa_Script::water_collider, Towel_Sound2, {}, {{{Water_Mask, false}}}, Towel2, {},
     &Girl_Spa_Script::towel2_wait},
};

// The test is evaluated before once() looks at the latch, so tests of finished rows still run
// every frame and must stay free of side effects. For the soap, a count of 219 does nothing, 220
// fires the row, and 221 on a later frame is stopped by the latch. Because the tests use >=, a
// count that jumps from 219 to 221 fires too.
void Girl_Spa_Script::update() {
  for (const Completion& c : kCompletions)
    if (once(this->*c.latch, c.done(*this))) complete(c);
}

void Girl_Spa_Script::complete(const Completion& c) {
  // Rows without a piece group hold a null member pointer, which must not be applied to this.
  if (c.group) set_group_active((this->*c.group).get(), false);
  if (!c.stop_cue.empty()) SoundCues::stop(c.stop_cue);
  if (!c.play_cue.empty()) SoundCues::play(c.play_cue);
  for (const Look& l : c.looks) {
    // The array has three fixed places; unused ones have an empty layer name.
    if (l.layer.empty()) continue;
    // An unset optional leaves that property alone: the shower's row gives Water_Mask order 10
    // without touching its visibility.
    if (l.shown) SceneObjects::show_sprite(l.layer, *l.shown);
    if (l.order) SceneObjects::set_order(l.layer, *l.order);
  }
  // Both cucumber rows name no tool, so nothing is taken off the slices here.
  if (!c.tool.empty()) remove_tool(c.tool);
  for (std::string_view fx : c.stop_effects)
    if (!fx.empty()) SceneObjects::stop_effect(fx);
  // Started last, when the layers and the tool are already in their finished state; for the soap
  // this is soap_wait(), which leads to the shower table.
  start_routine((this->*c.then)());
}

// The object itself stays, because the finishing routine still has to slide it to its parking
// place.
void Girl_Spa_Script::remove_tool(std::string_view tool) {
  eng::Object* o = SceneObjects::object(tool);
  if (!o) return;
  if (auto* d = o->get<Girl_Spa_Drag>()) o->remove_component(d);
  if (auto* b = o->get<eng::BoxArea>()) o->remove_component(b);
}

// ---- finishing routines --------------------------------------------------------------------------

eng::Routine Girl_Spa_Script::finish(Finish f) {
  // With the default delays the next table is offered 0.6 after the completion; cucumber_done()
  // passes 0.2 and 0.5, making 0.7.
  co_await wait(f.before);
  if (f.win) win_sound();
  SceneObjects::play_effect(Sparkles);
  SceneObjects::move_local(f.tool, f.parking, kSlide);
  if (f.bar) slide_bar(false);
  co_await wait(f.after);
  invite(f.next_table, f.next_handler);
}

void Girl_Spa_Script::invite(const Table& t, std::string_view handler) {
  SceneObjects::play_effect(t.effect);
  SceneObjects::play_tween(t.tween);
  if (auto* b = button_of(t.name)) {
    // The shower and towel tables each serve two steps, so their second invitation swaps the
    // handler, and does so before the button is enabled. The text must match an operation
    // registered at the end of this file, such as "shower_btn2".
    if (!handler.empty()) b->ActionDown = std::string(handler);
    b->set_enabled(true);
  }
}

// The order of the treatment lives in the next_table arguments of these routines. Moving a step
// means relinking its neighbours here, and the handler too where a table is used twice.
eng::Routine Girl_Spa_Script::soap_wait() { return finish({Soap, kParking, true, kShowerTable, {}}); }
eng::Routine Girl_Spa_Script::shower_wait() { return finish({Shower, kParking, true, kTowelTable, {}}); }
eng::Routine Girl_Spa_Script::towel_wait() { return finish({Towel, kParking, true, kCutterTable, {}}); }
eng::Routine Girl_Spa_Script::cutter_complete() { return finish({Cutter, kParking, false, kPimpleTable, {}}); }
eng::Routine Girl_Spa_Script::pimple_wait() {
  // No win cue: "Pimple_Gone_Sound" has just played.
  return finish({Pimple_Tool, kParking, false, kPimpleCleanTable, {}, false});
}
eng::Routine Girl_Spa_Script::pimple_clean_wait() {
  return finish({Pimple_Cleaner, kCleanerParking, false, kMaskTable, {}});
}
eng::Routine Girl_Spa_Script::mask_wait() { return finish({Mask_Stick, kMaskParking, true, kCucumberTable, {}}); }
eng::Routine Girl_Spa_Script::cucumber_done() {
  return finish({Cucumber_Plate, kPlateAtEnd, false, kShowerTable, "shower_btn2", true, 0.2, 0.5});
}
eng::Routine Girl_Spa_Script::shower2_wait() {
  return finish({Shower2, kParking, true, kTowelTable, "towel_btn2"});
}
eng::Routine Girl_Spa_Script::towel2_wait() { return finish({Towel2, kParking, true, kSteamerTable, {}}); }

// ---- the cutter's snipping ------------------------------------------------------------------------

void Girl_Spa_Script::cutter_anim_start() { start_routine(cutter_anim()); }

eng::Routine Girl_Spa_Script::cutter_anim() {
  co_await wait(0.2);
  SceneObjects::set_sprite_resource(Cutter, cutter_close);
  co_await wait(0.2);
  SceneObjects::set_sprite_resource(Cutter, cutter_open);
  // The flag is read only at the end of a cycle of 0.4, so the cutter always stops open, up to 0.4
  // after the flag is set. If the flag is already true at the start, one snip still plays.
  if (!cutter_off_brows) start_routine(cutter_anim());
}

// ---- cucumbers and clock -------------------------------------------------------------------------

eng::Routine Girl_Spa_Script::cucumber_wait() {
  // The pauses keep the moves apart: the plate has cleared the space before the clock slides in,
  // and the clock has arrived before its tween starts.
  co_await wait(0.3);
  SceneObjects::move_local(Cucumber_Plate, kPlateDuringClock, kSlide);
  co_await wait(0.3);
  SceneObjects::move_local(Clock, kClockShown, kSlide);
  co_await wait(0.3);
  SceneObjects::play_tween(clock_anim);
  // The routine ends here without waiting for the clock; clock_complete() picks the step up again.
  SoundCues::play(Clock_Sound);
}

void Girl_Spa_Script::clock_complete() {
  if (eng::Object* hand = SceneObjects::object(Clock1)) eng::engine().tweens().rotate_local(*hand, kClockHandEnd, kSlide);
  start_routine(clock_wait());
}

eng::Routine Girl_Spa_Script::clock_wait() {
  SoundCues::stop(Clock_Sound);
  // Longer than the hand's turn of kSlide, so the hand comes to rest before the clock leaves.
  co_await wait(0.5);
  SceneObjects::move_local(Clock, kClockHidden, kSlide);
  co_await wait(0.3);
  SceneObjects::move_local(Cucumber_Plate, kPlateBackWorking, kSlide);
  // From here the slices_back row can be met: it waits for both slice flags and then starts
  // cucumber_done().
  attach_drag(Cucumber1);
  attach_drag(Cucumber2);
  SceneObjects::play_tween(cucumber1_anim);
  SceneObjects::play_tween(cucumber2_anim);
}

// ---- steamer ---------------------------------------------------------------------------------------

void Girl_Spa_Script::steamer_drag() {
  SceneObjects::move_local(Steamer, kSteamerPlaced, kSlide);
  // Emptied before the bar slides in, so what the previous step left in it is not seen.
  fill_scale({0, 1});
  slide_bar(true);
  start_routine(steamer_wait());
}

eng::Routine Girl_Spa_Script::steamer_wait() {
  // Lets the steamer and the bar arrive before the sound, the fog and the filling begin.
  co_await wait(0.3);
  SoundCues::play(Steamer_Sound);
  SceneObjects::play_effect(Fog);
  if (eng::Object* bar = SceneObjects::object(Bar))
    if (eng::Object* fill = bar->child(0)) eng::engine().tweens().scale_to(*fill, {1, 1}, kSteamFill);
  co_await wait(kSteamTime);
  SceneObjects::stop_effect(Fog);
  SoundCues::stop(Steamer_Sound);
  co_await wait(0.3);
  SceneObjects::move_local(Steamer, kSteamerParking, kSlide);
  slide_bar(false);
  SoundCues::play(Skin_Sound);
  // Reached 2.8 after the routine began (0.3, 2.2 and 0.3), so the celebration starts at 3.3.
  co_await wait(0.5);
  // This is the last step: no further table is invited, and the "Next" button's place is handed
  // over instead.
  co_await Celebrate::celebrate({Celebrate::Cue::Win, kNextShown, 0.3, 1.0});
}

eng::Routine Girl_Spa_Script::next() {
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(0.3);
  // Stored before the scene change is requested, so the finished spa is already recorded when this
  // scene is left.
  eng::engine().prefs().set(SavedKeys::spa_done, 1);
  SceneCatalogue::route_through_loading(SceneCatalogue::Selection);
}

// ---- pieces and bar --------------------------------------------------------------------------------

void Girl_Spa_Script::reset_group(eng::Object* group, bool enable_areas) {
  // An unset group is ignored. Otherwise the pieces are made ready for another pass: each one's
  // first child is hidden and the piece itself switched on.
  if (!group) return;
  for (auto& piece : group->children()) {
    if (eng::Object* first = piece->child(0)) first->set_active(false);
    piece->set_active(true);
    if (enable_areas)
      if (auto* area = piece->get<eng::BoxArea>()) area->set_enabled(true);
  }
  // Switched on last, so the group appears with its pieces already reset.
  group->set_active(true);
}

void Girl_Spa_Script::set_group_active(eng::Object* group, bool on) {
  if (group) group->set_active(on);
}

// The bar's first child is its fill, and only x carries progress: {0, 1} is empty and {1, 1}, the
// steamer's target, is full. Reordering the bar's children would scale the wrong object.
void Girl_Spa_Script::fill_scale(Vec2 s) {
  if (eng::Object* bar = SceneObjects::object(Bar))
    if (eng::Object* fill = bar->child(0)) fill->set_local_scale(s);
}

void Girl_Spa_Script::slide_bar(bool shown) { SceneObjects::move_local(Bar, shown ? kBarShown : kBarHidden, kSlide); }

// Operations are found by these strings, so renaming one also means changing whatever refers to it
// by text, such as the handlers given to finish() and kClockDone in SpaNames.
SALON_REGISTER(Girl_Spa_Script) {
  t.field("soap_collider", &Girl_Spa_Script::soap_collider)
      .field("water_collider", &Girl_Spa_Script::water_collider)
      .field("mask_collider", &Girl_Spa_Script::mask_collider)
      .op("soap_btn", &Girl_Spa_Script::soap_btn)
      .op("shower_btn", &Girl_Spa_Script::shower_btn)
      .op("towel_btn", &Girl_Spa_Script::towel_btn)
      .op("eye_brow_btn", &Girl_Spa_Script::eye_brow_btn)
      .op("pimple_btn", &Girl_Spa_Script::pimple_btn)
      .op("pimple_clean_btn", &Girl_Spa_Script::pimple_clean_btn)
      .op("mask_btn", &Girl_Spa_Script::mask_btn)
      .op("cucumber_btn", &Girl_Spa_Script::cucumber_btn)
      .op("shower_btn2", &Girl_Spa_Script::shower_btn2)
      .op("towel_btn2", &Girl_Spa_Script::towel_btn2)
      .op("steamer_btn", &Girl_Spa_Script::steamer_btn)
      .op("cutter_anim_start", &Girl_Spa_Script::cutter_anim_start)
      .op("steamer_drag", &Girl_Spa_Script::steamer_drag)
      .op("clock_complete", &Girl_Spa_Script::clock_complete)
      .op("next", &Girl_Spa_Script::next)
      .op("button_sound", &Girl_Spa_Script::button_sound)
      .op("win_sound", &Girl_Spa_Script::win_sound);
}
