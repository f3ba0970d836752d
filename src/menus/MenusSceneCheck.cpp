// What home and mode selection must hold: every object, cue and switch image their controllers
// address by name or by place, the settings panel closed at the start, and home's buttons clear of
// the banner strip that home asks for. The validator runs these rules over every scene file.
#include <string>
#include <vector>

#include "core/BannerClear.h"
#include "core/BgSoundScript.h"
#include "core/SceneButton.h"
#include "menus/HomeNames.h"
#include "menus/MenusSceneCheck.h"
#include "menus/MainMenu_Script.h"
#include "menus/ModeSelectionNames.h"
#include "menus/Mode_Selection_Script.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_area.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"

namespace {

using Report = std::function<void(const std::string&)>;

// Returns the first match in walk order, or null. The walk cannot be stopped from inside the
// lambda, so the `!found` test is what keeps a later duplicate from replacing the first.
eng::Object* named(const eng::SceneLoadResult& scene, std::string_view name) {
  eng::Object* found = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (!found && o.name == name) found = &o;
    });
  return found;
}

// Each missing name gets its own problem, so one run lists them all instead of ending at the
// first.
void need(const eng::SceneLoadResult& scene, const Report& report, std::string_view screen,
          std::initializer_list<const char*> objects) {
  for (const char* n : objects)
    if (!named(scene, n)) report(std::string(screen) + " needs an object named '" + n + "'");
}

// A missing object and an object without an audio source give the same message, since either way
// there is no cue to play.
void need_cues(const eng::SceneLoadResult& scene, const Report& report, std::string_view screen,
               std::initializer_list<const char*> cues) {
  for (const char* n : cues) {
    eng::Object* o = named(scene, n);
    if (!o || !o->get<eng::AudioSource>()) report(std::string(screen) + " needs a sound cue '" + n + "'");
  }
}

void check_home(const eng::SceneLoadResult& scene, const Report& report) {
  need(scene, report, "home", {home::kTitle, home::kPlayButton, home::kMore, home::kRate, home::kMusicHolder});
  if (eng::Object* holder = named(scene, home::kMusicHolder)) {
    // Sources are counted on the direct children only, because the controller picks its track by
    // child index and does not look deeper.
    int tracks = 0;
    for (auto& c : holder->children())
      if (c->get<eng::AudioSource>()) ++tracks;
    if (tracks < MainMenu_Script::kTracks || holder->child_count() < static_cast<std::size_t>(MainMenu_Script::kTracks))
      report("'" + holder->name + "' needs " + std::to_string(MainMenu_Script::kTracks) + " children with a track each");
    if (!holder->get<BgSoundScript>()) report("'" + holder->name + "' needs a BgSoundScript so the music carries on");
  }
  // At rest the buttons must leave the banner's strip free: a tap meant for them would hit the ad.
  auto strip = home_banner_strip();
  // Without a banner there is no strip to keep clear, so the button rules end here.
  if (!strip) return;
  // The resting places come from the controller's constants, not from the scene: the authored
  // position is where a button waits before it slides in.
  const struct { const char* name; eng::Vec2 rest; } buttons[] = {
      {home::kPlayButton, MainMenu_Script::kPlayAt}, {home::kMore, MainMenu_Script::kMoreAt}, {home::kRate, MainMenu_Script::kRateAt}};
  constexpr float kCanvasPerWorld = 100.0f;  // 720 canvas units over the 7.2 world units of the view
  for (const auto& b : buttons) {
    eng::Object* o = named(scene, b.name);
    if (!o) continue;
    if (!o->get<SceneButton>()) report("home's '" + std::string(b.name) + "' needs a SceneButton");
    auto* area = o->get<eng::BoxArea>();
    if (!area) continue;
    eng::Vec2 s = o->local_scale();
    // The area's offset and size are in the object's own units, so both are scaled before the step
    // to canvas units. Play rests at x -1.59: with a centred area 2 wide at scale 1, cx is -159
    // and hw is 100, which gives a box from -259 to -59.
    float cx = (b.rest.x + area->centre().x * s.x) * kCanvasPerWorld, cy = (b.rest.y + area->centre().y * s.y) * kCanvasPerWorld;
    float hw = area->size().x * s.x * kCanvasPerWorld / 2, hh = area->size().y * s.y * kCanvasPerWorld / 2;
    if (strip->overlaps(eng::Rect{cx - hw, cy - hh, cx + hw, cy + hh}))
      report("home's '" + std::string(b.name) + "' at rest reaches into the home banner's strip");
  }
}

// Where a UI object sits in canvas units with the settings panel open: its own and its
// ancestors' places up to the canvas, the panel's background at its shown place.
eng::Vec2 open_canvas_place(const eng::Object& o) {
  eng::Vec2 at{0, 0};
  // The climb stops at the canvas without adding the canvas's own position. Only offsets are
  // summed; the scales of the ancestors play no part.
  for (const eng::Object* p = &o; p && !p->get<eng::Canvas>(); p = p->parent()) {
    eng::Vec3 local = p->local_position();
    // The background is authored at its hidden place, y 892.5, which would lift the whole panel
    // far from where it is pressed. With the shown place, a switch at (100, 50) directly under it
    // counts as (93.5, 44.21) before any further ancestors are added.
    eng::Vec2 step = p->name == mode_selection::kPanelBg ? Mode_Selection_Script::kPanelShown : eng::Vec2{local.x, local.y};
    at = at + step;
  }
  return at;
}

// Home's banner stays up after home: mode selection's buttons, the panel's open, stay clear of it.
void check_banner_clear(const eng::SceneLoadResult& scene, const Report& report) {
  auto strip = home_banner_strip();
  if (!strip) return;
  constexpr float kCanvasPerWorld = 100.0f;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      eng::Rect r;
      if (auto* b = o.get<eng::UIButton>()) {
        // A button that fills the 1280 by 720 canvas would overlap any strip on the screen, so it
        // is left out. The return leaves only the lambda, and the walk goes on to the next object.
        if (b->size.x >= 1280 && b->size.y >= 720) return;  // a panel's press catcher
        eng::Vec2 c = open_canvas_place(o);
        r = {c.x - b->size.x / 2, c.y - b->size.y / 2, c.x + b->size.x / 2, c.y + b->size.y / 2};
      } else if (o.get<SceneButton>() && o.get<eng::BoxArea>()) {
        // Scene buttons are laid out in world units, unlike UI buttons, so their box is multiplied
        // by 100 before the comparison. The place read is the local one, with no parent's offset
        // added.
        auto* area = o.get<eng::BoxArea>();
        eng::Vec3 p = o.local_position();
        eng::Vec2 sc = o.local_scale();
        float cx = (p.x + area->centre().x * sc.x) * kCanvasPerWorld, cy = (p.y + area->centre().y * sc.y) * kCanvasPerWorld;
        float hw = area->size().x * sc.x * kCanvasPerWorld / 2, hh = area->size().y * sc.y * kCanvasPerWorld / 2;
        r = {cx - hw, cy - hh, cx + hw, cy + hh};
      } else {
        return;
      }
      if (strip->overlaps(r)) report("mode selection's '" + o.name + "' reaches into home's banner strip, which stays up");
    });
}

// Checks that need no panel come first, because a missing panel or a wrong first child ends the
// function: everything after that point is reached through the panel's background.
void check_mode_selection(const eng::SceneLoadResult& scene, const Report& report, const Mode_Selection_Script& ms,
                          const eng::SpriteManifest& sprites) {
  namespace n = mode_selection;
  need(scene, report, "mode selection", {n::kFreeStyle, n::kMatchMode, n::kPanelBg});
  check_banner_clear(scene, report);
  need_cues(scene, report, "mode selection", {"PopUp_Sound", "PopUp_Back_Sound", n::kShopSound});
  // A missing mode object is passed over here, as the name check above has already reported it.
  for (const char* mode : n::kMode)
    if (eng::Object* o = named(scene, mode); o && !o->get<SceneButton>())
      report("mode selection's '" + std::string(mode) + "' needs a SceneButton (the panel disables it)");
  for (const char* image : {n::kOn, n::kOff})
    if (!sprites.by_name(image)) report(std::string("the settings switches need a sprite named '") + image + "'");

  eng::Object* panel = ms.setting_panel.get();
  if (!panel) {
    report("Mode_Selection_Script.setting_panel is not set");
    return;
  }
  if (panel->active_self()) report("the settings panel '" + panel->name + "' must start inactive");
  // The controller reaches its switches through child 0 of the panel, so another object in that
  // place would send each index lookup to the wrong parent.
  eng::Object* bg = panel->child(0);
  if (!bg || bg->name != n::kPanelBg) {
    report("the settings panel's first child must be '" + std::string(n::kPanelBg) + "'");
    return;
  }
  // The comparison is exact, with no tolerance. That works because -6.5 and 892.5 are both held
  // exactly by a float; a new hidden place must match the scene's value just as closely.
  eng::Vec3 at = bg->local_position();
  if (at.x != Mode_Selection_Script::kPanelHidden.x || at.y != Mode_Selection_Script::kPanelHidden.y)
    report("'" + bg->name + "' must rest where the panel hides it, off the top of the screen");
  // Place, name and handler are tied together: child 2 must be Sound_Button calling sound_btn, and
  // child 4 VoiceOver_Button calling voiceover_btn. Inserting a child before them shifts the
  // places and is reported.
  const struct { std::size_t index; const char* name; const char* op; } switches[] = {
      {n::kSoundSwitchIndex, n::kSoundSwitch, "sound_btn"}, {n::kVoiceOverSwitchIndex, n::kVoiceOverSwitch, "voiceover_btn"}};
  for (const auto& s : switches) {
    eng::Object* o = bg->child(s.index);
    std::string where = "child " + std::to_string(s.index) + " of '" + bg->name + "'";
    if (!o || o->name != s.name) {
      report(where + " must be '" + s.name + "'");
      continue;
    }
    auto* b = o->get<eng::UIButton>();
    // The button must point at the very object that holds the controller; the right handler name
    // on another target is still a problem.
    if (!o->get<eng::Sprite>() || !b || b->op != s.op || b->target.get() != &ms.object())
      report("'" + o->name + "' needs a sprite and a button calling " + s.op);
  }
  // The grown-up gate's switch is found by name under the panel's background.
  eng::Object* gate = nullptr;
  // Unlike the two switches above, this one may sit at any depth under the background, and the
  // first match counts.
  bg->walk([&](eng::Object& o) {
    if (!gate && o.name == n::kGateSwitch) gate = &o;
  });
  auto* gate_button = gate ? gate->get<eng::UIButton>() : nullptr;
  if (!gate || !gate->get<eng::Sprite>() || !gate_button || gate_button->op != "gate_btn" ||
      gate_button->target.get() != &ms.object())
    report("the settings panel needs '" + std::string(n::kGateSwitch) + "' with a sprite and a button calling gate_btn");
}

}  // namespace

// Both banner checks take the strip from here, so home and mode selection are measured against the
// same area.
std::optional<eng::Rect> home_banner_strip() { return banner::strip(); }

// Which rules run depends on the controllers found in the scene, not on its file name. A scene
// with neither returns an empty list, and one with both is held to both sets; if a controller
// appears twice, the first in walk order is used.
std::vector<std::string> check_menu_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                          const eng::SpriteManifest& sprites) {
  std::vector<std::string> problems;
  // The lambda holds `problems` by reference, so it must not be kept beyond this call.
  Report report = [&](const std::string& what) { problems.push_back(label + ": " + what); };
  const MainMenu_Script* home = nullptr;
  const Mode_Selection_Script* modes = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (!home) home = o.get<MainMenu_Script>();
      if (!modes) modes = o.get<Mode_Selection_Script>();
    });
  if (home) check_home(scene, report);
  if (modes) check_mode_selection(scene, report, *modes, sprites);
  return problems;
}

namespace {
// The constant exists so that its initialiser runs during static initialisation, which registers
// the check without any caller having to name it.
const bool registered = [] {
  eng::register_scene_check(check_menu_scene);
  return true;
}();

}  // namespace
