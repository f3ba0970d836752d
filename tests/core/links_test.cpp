// Outside links: built from the settings, identifiers encoded, only https and store schemes opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/GrownUpGate.h"
#include "core/Links.h"
#include "platform/prefs/pref_store.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace {

namespace fs = std::filesystem;

// Feeds made-up settings to Links and compares the addresses it builds, the links it opens and the
// reasons it logs for a refusal. The settings belong to the whole process, so a test installs its
// own and the fixture puts the former ones back. Opened links gather in the fixture's engine for
// the length of one test. The log is cleared before a reason is looked for, so that an older line
// cannot answer.
Links::Settings sample() {
  Links::Settings s;
  s.package = "com.example.salon";
  s.developer = "Example Studio";
  s.crossPromoPackage = "com.example.dressup";
  s.appPage = "https://play.google.com/store/apps/details?id={id}";
  s.developerPage = "https://play.google.com/store/apps/developer?id={id}&hl=en";
  s.privacyPage = "https://example.com/privacy";
  return s;
}

class LinksTest : public ::testing::Test {
 protected:
  // The grown-up gate before each link has its own tests; here the addresses alone are checked.
  LinksTest() {
    eng::log().clear();
    // With 1 stored the gate is off, so open() adds to opened_links() within the call instead of
    // waiting for an answer.
    engine_.prefs().set(GrownUpGate::kSavedKey, 1);
  }
  ~LinksTest() override { Links::set_settings(saved_); }
  // Filled before the constructor's body and before a test changes anything, so it is a copy of
  // the settings to restore.
  Links::Settings saved_ = Links::settings();
  eng::Engine engine_;
};

TEST_F(LinksTest, EachPageIsBuiltFromItsSetting) {
  Links::set_settings(sample());
  struct Case {
    Links::Page page;
    const char* url;
  };
  // The cross-promotion has no template of its own: it fills appPage with crossPromoPackage. Only
  // the inserted value is encoded, so the space in "Example Studio" becomes %20 while the
  // template's own "&hl=en" stays.
  const Case cases[] = {
      {Links::Page::App, "https://play.google.com/store/apps/details?id=com.example.salon"},
      {Links::Page::Developer, "https://play.google.com/store/apps/developer?id=Example%20Studio&hl=en"},
      {Links::Page::CrossPromo, "https://play.google.com/store/apps/details?id=com.example.dressup"},
      {Links::Page::Privacy, "https://example.com/privacy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Links::address(c.page).value_or("(refused)"), c.url);
    EXPECT_TRUE(Links::open(c.page));
    EXPECT_EQ(engine_.opened_links().back(), c.url);
  }
  EXPECT_EQ(engine_.opened_links().size(), 4u);
}

TEST_F(LinksTest, InsertedValuesAreEncodedSoTheyCannotChangeTheAddress) {
  Links::Settings s = sample();
  // Inserted raw, "&id=evil" would add a second parameter and "#frag" would start a fragment.
  s.package = "com.x&id=evil#frag";
  s.developer = "A/B?c=d e";
  Links::set_settings(s);
  EXPECT_EQ(Links::address(Links::Page::App).value_or(""),
            "https://play.google.com/store/apps/details?id=com.x%26id%3Devil%23frag");
  EXPECT_EQ(Links::address(Links::Page::Developer).value_or(""),
            "https://play.google.com/store/apps/developer?id=A%2FB%3Fc%3Dd%20e&hl=en");
}

TEST_F(LinksTest, StoreSchemesOpenAndEverythingElseIsRefusedWithAReason) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"market://details?id=com.example.salon", true},
      {"itms-apps://itunes.apple.com/app/id123", true},
      {"http://example.com/privacy", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"-https://example.com", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nSet-Cookie", false},
      {"https://example.com/\u202Egnp.exe", false},  // reads backwards from here on
      {"https://example.com/\u2028line", false},
      {"https://exa\u200Bmple.com/", false},
      {"https://example.com/caf\u00e9", true},  // ordinary non-ASCII stays
      {"HTTPS://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Links::allowed(c.url), c.allowed) << c.url;
    eng::log().clear();
    // The engine serves the whole table, so each row measures growth from here: one more link if
    // allowed, none if refused.
    std::size_t before = engine_.opened_links().size();
    EXPECT_EQ(Links::open_address(c.url), c.allowed) << c.url;
    EXPECT_EQ(engine_.opened_links().size(), before + (c.allowed ? 1 : 0)) << c.url;
    EXPECT_EQ(eng::log().contains("link refused"), !c.allowed) << c.url;
  }
}

TEST_F(LinksTest, BrokenSettingsRefuseThePageAndSayWhy) {
  struct Case {
    const char* what;
    void (*change)(Links::Settings&);
    Links::Page page;
    const char* reason;
  };
  // The template without a slot is asked for through the cross-promotion, which shows that it
  // depends on appPage too.
  const Case cases[] = {
      {"no package", [](Links::Settings& s) { s.package.clear(); }, Links::Page::App, "no package identifier is set"},
      {"no developer", [](Links::Settings& s) { s.developer.clear(); }, Links::Page::Developer, "no developer name"},
      {"template without slot", [](Links::Settings& s) { s.appPage = "https://play.google.com/store"; },
       Links::Page::CrossPromo, "needs exactly one {id}"},
      {"template with two slots", [](Links::Settings& s) { s.appPage = "https://x/{id}/{id}"; }, Links::Page::App,
       "needs exactly one {id}"},
      {"plain http template", [](Links::Settings& s) { s.appPage = "http://play.google.com/?id={id}"; },
       Links::Page::App, "is not an https or store address"},
      {"no privacy page", [](Links::Settings& s) { s.privacyPage.clear(); }, Links::Page::Privacy,
       "no address is set"},
      {"script privacy page", [](Links::Settings& s) { s.privacyPage = "javascript:void(0)"; }, Links::Page::Privacy,
       "is not an https or store address"},
  };
  for (const Case& c : cases) {
    // A new sample for each row keeps one row's damage out of the next.
    Links::Settings s = sample();
    c.change(s);
    Links::set_settings(s);
    eng::log().clear();
    EXPECT_FALSE(Links::open(c.page)) << c.what;
    EXPECT_TRUE(eng::log().contains(c.reason)) << c.what;
  }
  EXPECT_TRUE(engine_.opened_links().empty());
}

TEST_F(LinksTest, TheDataFileIsReadAndItsMistakesNamed) {
  // The authored file that ships with the game gives an openable address for every page.
  std::string error;
  auto authored = Links::load(fs::path(SALON_SOURCE_DIR) / Links::kDataFile, &error);
  ASSERT_TRUE(authored) << error;
  Links::set_settings(*authored);
  for (Links::Page p : {Links::Page::App, Links::Page::Developer, Links::Page::CrossPromo, Links::Page::Privacy})
    EXPECT_TRUE(Links::address(p)) << static_cast<int>(p);

  struct Case {
    const char* text;
    const char* reason;
  };
  // A misspelt key is an error, not a value quietly ignored. Valid JSON that is not an object gets
  // the same reason as text that does not parse.
  const Case cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{\"package\": 7}", "\"package\" must be text"},
      {"{\"pakage\": \"com.x\"}", "unknown key \"pakage\""},
      {"{not json", "not a JSON object"},
  };
  // The process id keeps test processes running side by side from overwriting each other's file.
  fs::path file = fs::temp_directory_path() / ("salon-links-test-" + std::to_string(::getpid()) + ".json");
  for (const Case& c : cases) {
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // load() reads it.
    std::ofstream(file) << c.text;
    error.clear();
    EXPECT_FALSE(Links::load(file, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
  // Removed before the last call, which needs a path where no file exists.
  fs::remove(file);
  error.clear();
  EXPECT_FALSE(Links::load(file, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
