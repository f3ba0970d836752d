// Home's and mode selection's content rules: the real scenes pass; a broken copy is named precisely.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "helpers/scene_json.h"
#include "menus/MenusSceneCheck.h"

namespace {

using test::object_named;

// Runs the menu check over the real home and mode selection scenes, which must give no problems,
// and then over copies with one thing broken, which must give exactly one. The file name serves
// both to load the scene and as the label that starts each message. Many cases reach components
// and children by position, so reordering those lists in a scene file changes what a case breaks.
std::vector<std::string> check(const nlohmann::json& doc, const std::string& label) {
  return test::run_check(check_menu_scene, doc, label);
}
nlohmann::json scene_file(const std::string& file) { return test::scene_json(file); }

TEST(MenusSceneCheck, HomeAndModeSelectionHoldWhatTheirControllersAddress) {
  // Skips before any scene is read, because the check needs the built sprites.
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  for (const char* file : {"02_home.json", "04_mode_selection.json"})
    EXPECT_EQ(check(scene_file(file), file), std::vector<std::string>{}) << file;
}

TEST(MenusSceneCheck, BrokenCopiesAreNamed) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  // There is no separate description here; the expected message also names the case when it fails.
  struct Case {
    const char* file;
    std::function<void(nlohmann::json&)> spoil;
    const char* expected;
  };
  // Most values stay well formed and are wrong only for their place: Gate_Button, for instance,
  // gets sound_btn, an op that another button really uses. Erasing child 2 of BackGround_Sound
  // leaves two of the three tracks the rule asks for.
  const Case cases[] = {
      {"02_home.json", [](nlohmann::json& d) { object_named(d, "Rate")["components"][1]["size"] = {1.2, 2.0, 0.2}; },
       "02_home.json: home's 'Rate' at rest reaches into the home banner's strip"},
      {"02_home.json", [](nlohmann::json& d) { object_named(d, "BackGround_Sound")["children"].erase(2); },
       "02_home.json: 'BackGround_Sound' needs 3 children with a track each"},
      {"02_home.json", [](nlohmann::json& d) { object_named(d, "BackGround_Sound")["components"] = nlohmann::json::array(); },
       "02_home.json: 'BackGround_Sound' needs a BgSoundScript so the music carries on"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "Setting_Panel")["active"] = true; },
       "04_mode_selection.json: the settings panel 'Setting_Panel' must start inactive"},
      {"04_mode_selection.json",
       [](nlohmann::json& d) {
         auto& kids = object_named(d, "Setting_Bg")["children"];
         // Both buttons remain in the panel, so only their order is wrong. This shows that the
         // rule goes by position and not just by presence.
         std::swap(kids[3], kids[4]);
       },
       "04_mode_selection.json: child 4 of 'Setting_Bg' must be 'VoiceOver_Button'"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "Gate_Button")["components"][1]["op"] = "sound_btn"; },
       "04_mode_selection.json: the settings panel needs 'Gate_Button' with a sprite and a button calling gate_btn"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "Setting_Bg")["pos"] = {-6.5, -5.79}; },
       "04_mode_selection.json: 'Setting_Bg' must rest where the panel hides it, off the top of the screen"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "FreeStyle")["components"].erase(2); },
       "04_mode_selection.json: mode selection's 'FreeStyle' needs a SceneButton (the panel disables it)"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "Cross_Promo")["pos"] = {150, -300}; },
       "04_mode_selection.json: mode selection's 'Cross_Promo' reaches into home's banner strip, which stays up"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "More_Button")["pos"] = {0, -320}; },
       "04_mode_selection.json: mode selection's 'More_Button' reaches into home's banner strip, which stays up"},
      {"04_mode_selection.json", [](nlohmann::json& d) { object_named(d, "Sounds")["children"].erase(0); },
       "04_mode_selection.json: mode selection needs a sound cue 'PopUp_Sound'"},
  };
  for (const auto& c : cases) {
    // A new copy for each case, so one case's damage doesn't reach the next.
    nlohmann::json doc = scene_file(c.file);
    c.spoil(doc);
    // The whole list is compared, so a change that trips a second rule fails too.
    EXPECT_EQ(check(doc, c.file), std::vector<std::string>{c.expected}) << c.expected;
  }
}

}  // namespace
