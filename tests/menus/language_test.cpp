// The language as a player meets it: chosen in the settings panel, kept for the next start,
// followed by every text and worded picture; and the scene check that keeps each language's words
// inside their buttons and panels.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/TextFitCheck.h"
#include "harness/game_harness.h"
#include "helpers/scene_json.h"
#include "platform/audio/audio_source.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/text/language.h"
#include "platform/text/texts.h"

namespace {

namespace fs = std::filesystem;

class Language : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path tables = fs::path(SALON_BINARY_DIR) / "assets" / "text";
    if (!fs::exists(tables)) GTEST_SKIP() << "the assets are not built";
    ASSERT_EQ(eng::load_language_tables(tables), "");
  }
  void TearDown() override { eng::Texts::instance().clear(); }

  static bool shows_text(const std::string& text) {
    eng::DrawList list;
    eng::build_draw_list(list);
    for (const auto& item : list.items)
      if (item.kind == eng::DrawItem::Kind::Text && item.text == text) return true;
    return false;
  }
  static std::string sprite_id(salon::GameHarness& h, const char* name) {
    eng::Object* o = h.engine().find_path(name);
    auto* s = o ? o->get<eng::Sprite>() : nullptr;
    return s && s->sprite ? s->sprite->id : "";
  }
};

TEST_F(Language, TheSettingsButtonTurnsTheGameAndTheChoiceIsSaved) {
  salon::GameHarness h;
  h.pref("accept", 1);
  h.boot(4);
  EXPECT_TRUE(h.run("tap Setting_Button\nwait 0.5"));
  EXPECT_TRUE(shows_text("Music"));
  EXPECT_TRUE(h.run("tap Language_Button\nwait 0.2"));
  EXPECT_TRUE(h.expect("pref language == 2"));
  EXPECT_TRUE(h.expect("text Language_Name == \"Español\""));
  // what the panel shows turns at once, words in pictures too; the scene's own text stays English
  EXPECT_TRUE(shows_text("Música"));
  EXPECT_TRUE(h.expect("text Music_Label == \"Music\""));
  EXPECT_EQ(sprite_id(h, "Sound_Button"), "menus/switch_on@es");
  // and the next screen speaks it
  EXPECT_TRUE(h.run("tap Setting_Panel/Setting_Bg/Close_Button\nwait 0.5\ntap FreeStyle\nwait 1"));
  EXPECT_TRUE(h.expect("scene == 5"));
  EXPECT_EQ(sprite_id(h, "Title"), "hub/title@es");
}

TEST_F(Language, ASavedChoiceIsSpokenFromTheFirstFrame) {
  for (auto [saved, code] : {std::pair{3, "fr"}, std::pair{4, "de"}, std::pair{5, "pt-BR"}, std::pair{6, "it"}}) {
    salon::GameHarness h;
    h.pref("accept", 1);
    h.pref("language", saved);
    h.boot(2);
    EXPECT_EQ(eng::Texts::instance().language(), code);
    EXPECT_EQ(sprite_id(h, "Play_Button"), std::string("menus/play_button@") + code);
  }
  // no choice: headless runs speak English whatever the machine's language
  salon::GameHarness h;
  h.boot(2);
  EXPECT_EQ(eng::Texts::instance().language(), "en");
}

// A cue made in several languages sounds the language's take; a cue with one take sounds it in
// every language; what the scene and the event stream name stays the cue.
TEST(SpokenCues, AreHeardInTheLanguageInUse) {
  auto* backend = new eng::HeadlessBackend;  // owned by the engine
  eng::Engine e{std::unique_ptr<eng::Backend>(backend)};
  auto sounds = std::make_unique<eng::SoundManifest>();
  for (const char* name : {"Spa_Sound", "Spa_Sound@fr", "Clock_Sound"}) sounds->add({name, std::string(name) + ".ogg", 1.0});
  e.set_sounds(std::move(sounds));
  eng::Texts::instance().clear();
  eng::Language fr;
  fr.code = "fr";
  fr.name = "Français";
  eng::Texts::instance().add(fr);
  auto& voice = e.create_object("Spa_Sound").add<eng::AudioSource>();
  auto& clock = e.create_object("Clock_Sound").add<eng::AudioSource>();
  auto heard = [&](eng::AudioSource& a) {
    a.play();
    a.stop();
    return backend->sounds[backend->sounds.size() - 2].name;
  };
  EXPECT_EQ(heard(voice), "Spa_Sound");
  ASSERT_TRUE(eng::use_language("fr"));
  EXPECT_EQ(heard(voice), "Spa_Sound@fr");
  EXPECT_EQ(heard(clock), "Clock_Sound");
  eng::use_language("en");
  EXPECT_EQ(heard(voice), "Spa_Sound");
  eng::Texts::instance().clear();
}

TEST_F(Language, TheSceneChecksHoldEveryLanguageToItsButtons) {
  nlohmann::json doc = R"({"index": 4, "name": "fit", "objects": [
    {"name": "Main Camera", "pos": [0, 0, -10], "components": [{"type": "Camera", "height": 7.2}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Button", "components": [{"type": "UIButton", "size": [120, 80]}], "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "Music", "size": 40}]}]},
      {"name": "Wide", "pos": [0, -200], "components": [{"type": "UIButton", "size": [600, 80]}], "children": [
        {"name": "Wide_Label", "components": [{"type": "Text", "text": "Music", "size": 40}]}]}]}]})"_json;
  // "Musique" is wider than the 120 units that hold "Music"; the wide button holds every language
  auto problems = test::run_check(check_text_fit, doc, "fit");
  ASSERT_FALSE(problems.empty());
  for (const auto& p : problems) {
    EXPECT_NE(p.find("'Label'"), std::string::npos) << p;
    EXPECT_NE(p.find("'Button'"), std::string::npos) << p;
  }
  bool french = false;
  for (const auto& p : problems) french = french || p.find("Musique") != std::string::npos;
  EXPECT_TRUE(french);
  // the real scenes fit in every language
  const auto& sprites = salon::GameHarness::built_sprites();
  for (const auto& f : eng::scene_files(fs::path(SALON_SOURCE_DIR) / "scenes")) {
    auto scene = eng::read_scene_file(f, eng::TypeRegistry::instance(), sprites, {});
    for (const auto& e : scene.errors) ADD_FAILURE() << e;
    auto real = check_text_fit(scene, f.filename().string(), sprites);
    EXPECT_TRUE(real.empty()) << real.front();
  }
}

}  // namespace
