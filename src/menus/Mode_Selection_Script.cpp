/*
 * Drives the mode selection screen: the scene buttons lead to free play, the level map or home,
 * while the panel's buttons change saved settings or open links. On start the switch images and
 * the language label are brought in line with what is saved, and each later press updates the
 * saved value and its image together. Opening the panel disables the two mode buttons and closing
 * it enables them again, so setting and cross_btn must stay a matched pair.
 */
#include "menus/Mode_Selection_Script.h"

#include <string_view>

#include "core/SavedKeys.h"
#include "core/SceneButton.h"
#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "core/ScreenMusic.h"
#include "core/SoundCues.h"
#include "core/GameLanguage.h"
#include "core/GrownUpGate.h"
#include "core/Links.h"
#include "core/PopupSlide.h"
#include "menus/ModeSelectionNames.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/tween/tween.h"

using eng::wait;
namespace names = mode_selection;

namespace {


// Any missing part, whether object, sprite or named image, leaves the picture as it was instead of
// clearing it.
void show_switch(eng::Object* button, const char* image) {
  if (!button) return;
  auto* s = button->get<eng::Sprite>();
  if (!s) return;
  if (const eng::SpriteDef* d = eng::engine().sprites().by_name(image)) s->sprite = d;
}

// A saved switch: 0 on, 1 off; any other value leaves the switch as it is.
void show_setting(eng::Object* button, std::string_view key) {
  int v = eng::engine().prefs().get(key);
  if (v == 0) show_switch(button, names::kOn);
  else if (v == 1) show_switch(button, names::kOff);
}

}  // namespace

static void show_language() {
  if (eng::Object* o = eng::engine().find_path(names::kLanguageName))  // the panel may be shut
    if (auto* t = o->get<eng::TextLabel>()) t->text = std::string(GameLanguage::current_name());
}

void Mode_Selection_Script::start() {
  show_setting(panel_child(names::kSoundSwitchIndex), SavedKeys::sound_info);
  show_setting(panel_child(names::kVoiceOverSwitchIndex), SavedKeys::voiceover_info);
  show_language();
  show_setting(eng::engine().find_path(names::kGateSwitch), GrownUpGate::kSavedKey);  // the panel is still closed
}

// Steps from the panel reference to its first child and then to the given index, so no search by
// name is involved while the panel is inactive. Null when the panel or its first child is missing,
// which show_switch accepts.
eng::Object* Mode_Selection_Script::panel_child(std::size_t index) const {
  eng::Object* panel = setting_panel.get();
  eng::Object* holder = panel ? panel->child(0) : nullptr;
  return holder ? holder->child(index) : nullptr;
}

// Both buttons are switched together, and one that is absent is skipped without holding up the
// other.
void Mode_Selection_Script::set_modes_enabled(bool on) {
  for (const char* name : names::kMode)
    if (eng::Object* o = SceneObjects::object(name))
      if (auto* b = o->get<SceneButton>()) b->set_enabled(on);
}

eng::Routine Mode_Selection_Script::free() {
  SceneCatalogue::prepare(SceneCatalogue::Selection);
  co_await wait(kButtonWait);
  SceneCatalogue::load_direct(SceneCatalogue::Selection);
}

eng::Routine Mode_Selection_Script::match() {
  SceneCatalogue::prepare(SceneCatalogue::LevelSelection);
  co_await wait(kButtonWait);
  SceneCatalogue::load_direct(SceneCatalogue::LevelSelection);
}

eng::Routine Mode_Selection_Script::home() {
  // The scene prepared is Loading, not Home, because the loading screen is the first one to appear
  // on this route. The two mode routines load their scene directly and so prepare the destination
  // itself.
  SceneCatalogue::prepare(SceneCatalogue::Loading);
  co_await wait(kButtonWait);
  SceneCatalogue::route_through_loading(SceneCatalogue::Home);
}

eng::Routine Mode_Selection_Script::setting() {
  // The modes are shut off before the pause, so a tap in the 0.2 s before the panel appears cannot
  // start one.
  set_modes_enabled(false);
  co_await wait(kBeforePanel);
  // The panel is made active before the slide begins, since its background could not be seen
  // moving under an inactive parent.
  if (eng::Object* panel = setting_panel.get()) panel->set_active(true);
  PopupSlide::show(names::kPanelBg, kPanelShown);
}

eng::Routine Mode_Selection_Script::cross_btn() {
  PopupSlide::hide(names::kPanelBg, kPanelHidden);
  // The panel stays active for 0.5 s so the slide out can be seen, and the mode buttons come back
  // only after it has been put away.
  co_await wait(kAfterClose);
  if (eng::Object* panel = setting_panel.get()) panel->set_active(false);
  set_modes_enabled(true);
}

// A press at 0 saves 1, shows the off image and stops the music; the next press reverses all
// three. A saved value other than 0 or 1 matches neither branch, so the press changes nothing.
void Mode_Selection_Script::sound_btn() {
  eng::PrefStore& prefs = eng::engine().prefs();
  int v = prefs.get(SavedKeys::sound_info);
  if (v == 0) {
    prefs.set(SavedKeys::sound_info, 1);
    show_switch(panel_child(names::kSoundSwitchIndex), names::kOff);
    ScreenMusic::switch_music(false);
  } else if (v == 1) {
    prefs.set(SavedKeys::sound_info, 0);
    show_switch(panel_child(names::kSoundSwitchIndex), names::kOn);
    ScreenMusic::switch_music(true);
  }
}

// Every text and worded picture turns at once, and the choice is kept for the next start.
void Mode_Selection_Script::language_btn() {
  GameLanguage::choose_next();
  // The label is read after the choice has moved on; the other way round it would show the
  // previous language.
  show_language();
}

// Follows the same 0 and 1 scheme as sound_btn, but only the saved value and the image change
// here; no sound already playing is touched.
void Mode_Selection_Script::voiceover_btn() {
  eng::PrefStore& prefs = eng::engine().prefs();
  int v = prefs.get(SavedKeys::voiceover_info);
  if (v == 0) {
    prefs.set(SavedKeys::voiceover_info, 1);
    show_switch(panel_child(names::kVoiceOverSwitchIndex), names::kOff);
  } else if (v == 1) {
    prefs.set(SavedKeys::voiceover_info, 0);
    show_switch(panel_child(names::kVoiceOverSwitchIndex), names::kOn);
  }
}

// Only a grown-up switches the gate, on or off.
void Mode_Selection_Script::gate_btn() {
  // The image is set from the state handed to the callback, not from the press itself, so it
  // changes only when the callback runs.
  GrownUpGate::toggle_setting([](bool on) { show_switch(eng::engine().find_path(names::kGateSwitch), on ? names::kOn : names::kOff); });
}

void Mode_Selection_Script::store_btn() {
  SoundCues::play(names::kShopSound);
  SceneCatalogue::open_store(SceneCatalogue::ModeSelection);
}

void Mode_Selection_Script::rate_btn() { Links::open(Links::Page::App); }
void Mode_Selection_Script::more_btn() { Links::open(Links::Page::Developer); }
void Mode_Selection_Script::crossPromo() { Links::open(Links::Page::CrossPromo); }
void Mode_Selection_Script::privacy_btn() { Links::open(Links::Page::Privacy); }

// Scene buttons refer to these handlers by text. The scene check also compares sound_btn,
// voiceover_btn and gate_btn as strings, so a rename has to be made there and in the scenes too.
SALON_REGISTER(Mode_Selection_Script) {
  t.field("setting_panel", &Mode_Selection_Script::setting_panel)
      .op("free", &Mode_Selection_Script::free)
      .op("match", &Mode_Selection_Script::match)
      .op("home", &Mode_Selection_Script::home)
      .op("gate_btn", &Mode_Selection_Script::gate_btn)
      .op("setting", &Mode_Selection_Script::setting)
      .op("cross_btn", &Mode_Selection_Script::cross_btn)
      .op("sound_btn", &Mode_Selection_Script::sound_btn)
      .op("voiceover_btn", &Mode_Selection_Script::voiceover_btn)
      .op("language_btn", &Mode_Selection_Script::language_btn)
      .op("store_btn", &Mode_Selection_Script::store_btn)
      .op("rate_btn", &Mode_Selection_Script::rate_btn)
      .op("more_btn", &Mode_Selection_Script::more_btn)
      .op("crossPromo", &Mode_Selection_Script::crossPromo)
      .op("privacy_btn", &Mode_Selection_Script::privacy_btn);
}
