// The dress-up and photo scenes' own content rules, and the photo saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "photo/PhotoSaver.h"
#include "photo/ScreenShot_Scene_Script.h"
#include "studio/Free_Boy_Dressup_Script.h"
#include "studio/Free_Dressup_Script.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/validator.h"

namespace fs = std::filesystem;

namespace {

// Spoils one list at a time in the scene files and checks that the validator names the fault, then
// plays the dress-up and photo scenes through the game harness to see what the scripts do with
// such lists at run time. A scene check passes one JSON document from scene to script_of to
// validate, which writes it to a temporary folder for the validator to read. The photo tests steer
// where the PNG lands through environment variables, which belong to the whole process, so a test
// that changes them has to put them back. Tests that need the built sprites skip themselves when
// there are none.
nlohmann::json scene(const std::string& file) {
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/scenes/" + file);
  return nlohmann::json::parse(in);
}

// Returns a reference into doc, not a copy, so what a case does to the script changes the document
// that is validated next. The first component of the type wins; a type that is nowhere in the
// scene throws, which fails the test instead of spoiling nothing.
nlohmann::json& script_of(nlohmann::json& doc, const std::string& type) {
  for (auto& o : doc["objects"]) {
    if (!o.contains("components")) continue;
    for (auto& c : o["components"])
      if (c["type"] == type) return c;
  }
  throw std::runtime_error("no " + type);
}

struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test programs running side by side apart, and rand() tells apart the
    // folders made within one process.
    path = fs::temp_directory_path() / ("salon-dressup-" + std::to_string(::getpid()) + "-" + std::to_string(rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from throwing; an exception leaving a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::vector<std::string> validate(const std::string& file, const nlohmann::json& doc) {
  TempDir dir;
  fs::path f = dir.path / file;
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the validator opens it.
  std::ofstream(f) << doc.dump();
  return eng::validate_scene_file(f, eng::TypeRegistry::instance(), salon::GameHarness::built_sprites()).problems;
}

// Looks for the text anywhere inside a problem, so a case need not spell out whatever the
// validator puts around it.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (auto& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

TEST(DressupSceneCheck, RepeatedNamesShortListsAndMisnamedShoesAreReported) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  struct Case {
    const char* file;
    const char* type;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(nlohmann::json& script);
    const char* expected;
  };
  // Each spoil breaks one rule. Erasing one entry of dress_pos leaves 36 for 37 dresses, erasing
  // index 5 of bgz drops the sixth background, and swapping the first two shoes puts 'loafers-2'
  // at index 0, where the name has to end in '-1'.
  const Case cases[] = {
      {"09_free_dressup.json", "Free_Dressup_Script",
       [](nlohmann::json& s) { s["long_dress_array"].push_back(s["long_dress_array"][2]); },
       "long_dress_array holds the sprite name 'dress-3' more than once"},
      {"09_free_dressup.json", "Free_Dressup_Script", [](nlohmann::json& s) { s["dress_pos"].erase(0); },
       "dress_pos has 36 positions for the 37 sprites of long_dress_array"},
      {"10_boy_dressup.json", "Free_Boy_Dressup_Script",
       [](nlohmann::json& s) { std::swap(s["shoes_array"][0], s["shoes_array"][1]); },
       "shoes_array[0] is named 'loafers-2'; its place in the list needs the name to end in '-1'"},
      {"10_boy_dressup.json", "Free_Boy_Dressup_Script", [](nlohmann::json& s) { s["hair_pos"] = nlohmann::json::array(); },
       "hair_pos has 0 positions for the 6 sprites of hair_array"},
      {"10_boy_dressup.json", "Free_Boy_Dressup_Script",
       [](nlohmann::json& s) { s["tie_array"].push_back(s["tie_array"][0]); },
       "tie_array holds the sprite name 'tie-1' more than once"},
      {"13_screenshot.json", "ScreenShot_Scene_Script", [](nlohmann::json& s) { s["bgz"].erase(5); },
       "bgz holds 5 backgrounds; the background button cycles through 6"},
      {"13_screenshot.json", "ScreenShot_Scene_Script", [](nlohmann::json& s) { s["boy_pent_pos"].erase(0); },
       "boy_pent_pos has 5 positions for the 6 sprites of boy_pent_array"},
  };
  for (const auto& c : cases) {
    // Read afresh for every case, so one case's damage never reaches the next.
    nlohmann::json doc = scene(c.file);
    // The untouched scene has to give no problems first; otherwise a problem found after the spoil
    // could have been there all along.
    EXPECT_EQ(validate(c.file, doc), std::vector<std::string>{}) << c.file << " as it stands";
    c.spoil(script_of(doc, c.type));
    auto problems = validate(c.file, doc);
    // All problems are searched, but a failure prints only the first of them.
    EXPECT_TRUE(mentions(problems, c.expected)) << c.expected << "\nfound:\n"
                                                << (problems.empty() ? std::string("(none)") : problems.front());
  }
}

// The photo's folder comes from XDG_PICTURES_DIR for the length of one test.
struct PicturesDir {
  std::string old;
  // Tells a variable that was unset from one set to an empty text, since both leave old empty and
  // the destructor treats them differently.
  bool had;
  explicit PicturesDir(const fs::path& dir) {
    const char* v = std::getenv("XDG_PICTURES_DIR");
    had = v != nullptr;
    // Copied because the pointer from getenv may no longer hold the old value once setenv has run.
    if (had) old = v;
    ::setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
  }
  ~PicturesDir() {
    if (had) ::setenv("XDG_PICTURES_DIR", old.c_str(), 1);
    else ::unsetenv("XDG_PICTURES_DIR");
  }
};

// A folder that does not exist gives an empty list instead of an exception. The sort is needed
// because directory_iterator promises no order.
std::vector<fs::path> photos_in(const fs::path& dir) {
  std::vector<fs::path> out;
  if (fs::exists(dir))
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A failed ASSERT in here leaves only this helper; the calling test carries on with its next line,
// so later checks may fail as a consequence.
void wait_for_photo(salon::GameHarness& h) {
  auto* photo = h.engine().find_component<ScreenShot_Scene_Script>();
  ASSERT_NE(photo, nullptr);
  // The photo is made on a worker in real time while the frames go on.
  for (int i = 0; i < 2000 && photo->saving(); ++i) {
    // Frames have to run as well as real time, and the limit of 2000 rounds of at least 5 ms gives
    // the worker ten seconds or more before the test gives up.
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(photo->saving());
}

TEST(PhotoSave, ThePairIsSavedWithoutTheButtonsAndNeverOverwritten) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  TempDir dir;
  fs::path pictures = dir.path / "Pictures";
  // Set before the harness exists and declared after dir, so on the way out the harness goes
  // first, then the variable is restored, then the folder is removed.
  PicturesDir env(pictures);
  salon::GameHarness h;
  // Stored before the boot, so that the photo scene finds the dress when it starts.
  h.gm("girl_dress", std::string("dress-3"));
  h.boot(13);
  h.tap("Camera_Btn");
  wait_for_photo(h);
  // Pressed again only after the first save has ended, so this is a second photo and not a press
  // during the first.
  h.tap("Camera_Btn");
  wait_for_photo(h);

  auto files = photos_in(pictures / "Salon Spa Makeover");
  ASSERT_EQ(files.size(), 2u) << "a second photo gets a name of its own";
  EXPECT_EQ(files[0].extension(), ".png");
  // Which of the two photos comes first does not matter, as nothing in the scene was changed
  // between them. With names like those save_new gives, '-2.png' even sorts before '.png', because
  // '-' comes before '.'.
  auto img = Photo::decode_png(files[0]);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, Photo::kWidth);
  EXPECT_EQ(img->height, Photo::kHeight);
  auto px = [&](int x, int y) {
    // Pixels lie row by row, four bytes each: x = 2, y = 1 in a picture 10 wide starts at byte (10
    // + 2) * 4 = 48.
    const std::uint8_t* p = &img->rgba[(static_cast<std::size_t>(y) * img->width + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The camera button (coral) is where its centre would be: the photo shows the garden there.
  auto under_camera = px(640 + 550, 360 + 265);
  // Coral needs all three channels in range at once, red above 240 with green and blue from 141 to
  // 174, so one channel outside is enough to show that the button is not there.
  EXPECT_FALSE(under_camera[0] > 240 && under_camera[1] > 140 && under_camera[1] < 175 && under_camera[2] > 140 &&
               under_camera[2] < 175);
  // The girl's pink floor-length dress (#F7A1C4) is in the picture, at her skirt.
  auto skirt = px(640 - 58 + 0, 360 + 200);
  // The margin of 24 allows for shading: red 247 accepts 223 and up, green 161 accepts 137 to 185,
  // blue 196 accepts 172 to 220.
  EXPECT_NEAR(skirt[0], 0xF7, 24);
  EXPECT_NEAR(skirt[1], 0xA1, 24);
  EXPECT_NEAR(skirt[2], 0xC4, 24);
  EXPECT_TRUE(h.expect("log contains \"photo saved\""));
}

TEST(PhotoSave, AFolderThatCannotBeWrittenGivesANoticeAndTheSceneGoesOn) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  TempDir dir;
  // An ordinary file stands where a folder is needed, so creating anything beneath it fails for
  // every user; missing write permission would not stop root.
  fs::path blocker = dir.path / "not-a-folder";
  std::ofstream(blocker) << "x";
  PicturesDir env(blocker / "Pictures");
  salon::GameHarness h;
  h.boot(13);
  h.tap("Camera_Btn");
  wait_for_photo(h);
  EXPECT_TRUE(h.expect("active Photo_Notice == true"));
  EXPECT_TRUE(h.expect("text Photo_Notice_Text == \"The photo could not be saved\""));
  EXPECT_TRUE(h.expect("log contains \"photo not saved\""));
  // The background button has to answer while the notice is still up, which shows that a failed
  // save does not block the scene.
  h.tap("Bg_Btn");
  EXPECT_TRUE(h.expect("sprite Bg == bg-beach"));
  h.wait(3.2);
  EXPECT_TRUE(h.expect("active Photo_Notice == false"));
}

TEST(PhotoSave, NamesAreTakenOnlyWhenFree) {
  TempDir dir;
  // Three bytes that are no picture will do, because this test is about names and not about
  // content.
  std::vector<std::uint8_t> png = {1, 2, 3};
  // Takes the plain name in advance, so the first save has to move on to '-2' and the second,
  // finding that taken as well, to '-3'.
  std::ofstream(dir.path / "salon-photo-20260101-120000.png") << "earlier";
  auto a = Photo::save_new(dir.path, "20260101-120000", png);
  auto b = Photo::save_new(dir.path, "20260101-120000", png);
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.file.filename(), "salon-photo-20260101-120000-2.png");
  EXPECT_EQ(b.file.filename(), "salon-photo-20260101-120000-3.png");
  // The content is read back because a right name for the new files does not prove that the old
  // one was left alone.
  std::ifstream earlier(dir.path / "salon-photo-20260101-120000.png");
  std::string kept;
  earlier >> kept;
  EXPECT_EQ(kept, "earlier");
}

TEST(PhotoSave, PicturesFolderFollowsTheUserDirs) {
  TempDir dir;
  // With XDG_PICTURES_DIR unset, this file in the XDG_CONFIG_HOME folder decides. Its $HOME has to
  // be replaced by the variable's value, which gives /home/kid/Bilder.
  std::ofstream(dir.path / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const char* saved_home = std::getenv("HOME");
  std::string home = saved_home ? saved_home : "";
  const char* pic = std::getenv("XDG_PICTURES_DIR");
  // Copied before the environment changes; afterwards pic serves only to tell whether the variable
  // was set.
  std::string pic_old = pic ? pic : "";
  ::unsetenv("XDG_PICTURES_DIR");
  ::setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
  ::setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(Photo::pictures_dir(), fs::path("/home/kid/Bilder"));
  // Without the file, the answer falls back to 'Pictures' under HOME.
  fs::remove(dir.path / "user-dirs.dirs");
  EXPECT_EQ(Photo::pictures_dir(), fs::path("/home/kid/Pictures"));
  EXPECT_EQ(Photo::photos_dir(), fs::path("/home/kid/Pictures/Salon Spa Makeover")) << "a folder of the game's own";
  Photo::set_pictures_override(dir.path);
  EXPECT_EQ(Photo::photos_dir(), dir.path) << "an override is the folder itself";
  // The override is held outside this test, so it is emptied again before dir disappears.
  Photo::set_pictures_override({});
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  if (pic) ::setenv("XDG_PICTURES_DIR", pic_old.c_str(), 1);
}

}  // namespace

namespace {

// A position list or a background list shorter than its sprite list is a scene fault the check
// reports; at run time the entries past its end are never read.
TEST(ShortLists, EntriesPastTheEndAreNeverRead) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  salon::GameHarness h;
  h.boot(9);
  auto* girl = h.engine().find_component<Free_Dressup_Script>();
  ASSERT_NE(girl, nullptr);
  // Written straight into the running script, past the scene check, which would have reported the
  // list.
  girl->dress_pos = {{0.25f, 0}};  // one entry for 37 dresses
  h.tap("Short_Dress_Btn");
  h.wait(0.6);
  h.pick("dress-1");  // index 0: placed by its entry
  EXPECT_TRUE(h.expect("pos Dress == 0.25,0"));
  h.pick("dress-16");  // past the end: dressed where the layer is
  EXPECT_TRUE(h.expect("sprite Dress == dress-16"));
  EXPECT_TRUE(h.expect("pos Dress == 0.25,0"));

  h.boot(13);
  auto* photo = h.engine().find_component<ScreenShot_Scene_Script>();
  ASSERT_NE(photo, nullptr);
  photo->bgz.resize(2);
  // Presses one and two show beach and city. Three and four point past the shortened list and
  // leave the city standing, while bg_no counts on to 4.
  for (int i = 0; i < 4; ++i) h.tap("Bg_Btn");
  EXPECT_TRUE(h.expect("sprite Bg == bg-city"));  // the list's second (beach, city)
  EXPECT_EQ(photo->bg_no, 4);
  for (int i = 0; i < 3; ++i) h.tap("Bg_Btn");  // the cycle is six long: the seventh press is the first again
  EXPECT_TRUE(h.expect("sprite Bg == bg-beach"));
}

}  // namespace

namespace {

// The boy's shoes belong to their icon only at their own place in the list: a list whose sprites
// are out of order matches nothing for the misplaced ones (and the scene check names them).
TEST(BoyShoes, ASpriteAtTheWrongPlaceNeverMatches) {
  if (salon::GameHarness::built_sprites().sprites().empty()) GTEST_SKIP() << "art not built";
  salon::GameHarness h;
  h.boot(10);
  auto* boy = h.engine().find_component<Free_Boy_Dressup_Script>();
  ASSERT_NE(boy, nullptr);
  std::swap(boy->shoes_array[0], boy->shoes_array[1]);  // "loafers-2" first, "sneakers-1" second
  h.tap("Shoes_Btn");
  h.wait(0.6);
  // The icon looks for 'loafers-1' at index 0 and 'loafers-2' at index 1. The list now has
  // 'loafers-2' at index 0, so neither place matches and nothing is worn or stored.
  h.pick("loafers");
  EXPECT_TRUE(h.expect("visible Shoes == false"));
  EXPECT_TRUE(h.expect("gm boy_shoes == null"));
  h.pick("boots");  // still at its own place
  EXPECT_TRUE(h.expect("sprite Shoes == boots-3"));
  EXPECT_TRUE(h.expect("gm boy_shoes == boots-3"));
}

}  // namespace
