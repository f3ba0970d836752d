// The language tables: what a player reads for the game's English words, numbers kept, the system's
// language matched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/text/number_words.h"
#include "platform/text/texts.h"

namespace {

eng::Language table(std::string code, std::map<std::string, std::string, std::less<>> texts) {
  eng::Language l;
  l.code = code;
  l.name = code + "-name";
  l.texts = std::move(texts);
  return l;
}

class TextsTest : public ::testing::Test {
 protected:
  eng::Texts& t = eng::Texts::instance();
  void SetUp() override {
    t.clear();
    t.add(table("en", {{"Close", "Close"}, {"Reward in {n}", "Reward in {n}"}}));
    t.add(table("es", {{"Close", "Cerrar"}, {"Reward in {n}", "Premio en {n}"}, {"{n} of {n}", "{n} de {n}"}}));
    t.add(table("pt-BR", {{"Close", "Fechar"}}));
  }
  void TearDown() override { t.clear(); }
};

TEST_F(TextsTest, ShowsTheLanguagesWordsKeepsNumbersAndFallsBackToEnglish) {
  ASSERT_TRUE(t.set_language("es"));
  struct Case { const char* english; const char* shown; } cases[] = {
      {"Close", "Cerrar"},
      {"Reward in 3", "Premio en 3"},
      {"Reward in 120", "Premio en 120"},
      {"2 of 10", "2 de 10"},
      {"120", "120"},                      // a number alone is its own text
      {"Not in any table", "Not in any table"},  // English, never an id
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(t.show(c.english), c.shown) << c.english;
  // a language without the entry shows English
  ASSERT_TRUE(t.set_language("pt-BR"));
  EXPECT_EQ(t.show("Reward in 3"), "Reward in 3");
  EXPECT_EQ(t.show("Close"), "Fechar");
  // an unknown code changes nothing
  EXPECT_FALSE(t.set_language("xx"));
  EXPECT_EQ(t.language(), "pt-BR");
}

TEST_F(TextsTest, MatchesTheSystemsLanguageTagsInOrder) {
  struct Case { std::vector<std::string> tags; const char* code; } cases[] = {
      {{"es_ES.UTF-8"}, "es"},
      {{"pt_BR.UTF-8"}, "pt-BR"},
      {{"pt_PT.UTF-8"}, "pt-BR"},  // same language, other country
      {{"PT-br"}, "pt-BR"},
      {{"es-MX", "en"}, "es"},
      {{"de_DE", "es"}, "es"},     // the first that has a table
      {{"C.UTF-8"}, "en"},
      {{"POSIX"}, "en"},
      {{}, "en"},
      {{"ja_JP"}, "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.match(c.tags), c.code) << (c.tags.empty() ? "(none)" : c.tags[0]);
}

TEST(TextTables, ABadTableSaysWhichFileAndEntryAndLeavesEnglish) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("salon-texts-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "en.json") << R"({"code": "en", "name": "English", "texts": {"Play": "Play"}})";
  std::ofstream(dir / "fr.json") << R"({"code": "fr", "name": "Français", "texts": {"Play": 3}})";
  std::string problem = eng::load_language_tables(dir);
  EXPECT_NE(problem.find("fr.json"), std::string::npos) << problem;
  EXPECT_NE(problem.find("Play"), std::string::npos) << problem;
  EXPECT_EQ(eng::Texts::instance().languages().size(), 0u);
  EXPECT_EQ(eng::Texts::instance().show("Play"), "Play");
  fs::remove_all(dir);
}

// The tables the game ships: each has every English id and no other, and every word the scenes
// and the worded art show has an id (the art is checked by the asset builder).
TEST(TextTables, EveryLanguageHasEveryTextAndNoOther) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(SALON_SOURCE_DIR) / "assets" / "text";
  auto keys = [](const fs::path& f) {
    std::ifstream in(f);
    nlohmann::json j = nlohmann::json::parse(in);
    std::set<std::string> k;
    for (auto& [key, v] : j["texts"].items()) k.insert(key);
    return k;
  };
  std::set<std::string> english = keys(dir / "en.json");
  int languages = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++languages;
    std::set<std::string> own = keys(e.path());
    for (const auto& k : english) EXPECT_TRUE(own.count(k)) << e.path().filename() << " has no \"" << k << "\"";
    for (const auto& k : own) EXPECT_TRUE(english.count(k)) << e.path().filename() << " has \"" << k << "\", which is no English text";
  }
  EXPECT_GE(languages, 6);

  // every word of every scene
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& file) {
    if (j.is_object()) {
      if (j.value("type", "") == "Text" && j.contains("text")) {
        std::string text = j["text"];
        bool letters = std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (letters && text != "English") {  // the language button shows the language's own name
          EXPECT_TRUE(english.count(eng::Texts::template_of(text))) << file << ": \"" << text << "\" has no entry in en.json";
        }
      }
      if (j.value("type", "") == "Loading_Script") {
        for (const auto& tip : j["t"]) EXPECT_TRUE(english.count(tip.get<std::string>())) << file << ": tip " << tip;
      }
      for (auto& [k, v] : j.items()) walk(v, file);
    } else if (j.is_array()) {
      for (const auto& v : j) walk(v, file);
    }
  };
  for (const auto& e : fs::directory_iterator(fs::path(SALON_SOURCE_DIR) / "scenes")) {
    std::ifstream in(e.path());
    walk(nlohmann::json::parse(in), e.path().filename().string());
  }
}


}  // namespace

namespace {

// The gate says its number as a child hears it; each language has its own way of joining tens and ones.
TEST(NumberWords, EachLanguageJoinsTensAndOnesItsOwnWay) {
  struct Case { int n; const char* lang; const char* words; } cases[] = {
      {47, "en", "forty-seven"}, {21, "en", "twenty-one"}, {90, "en", "ninety"},
      {21, "es", "veintiuno"}, {26, "es", "veintiséis"}, {47, "es", "cuarenta y siete"}, {60, "es", "sesenta"},
      {21, "fr", "vingt et un"}, {47, "fr", "quarante-sept"}, {71, "fr", "soixante et onze"},
      {75, "fr", "soixante-quinze"}, {80, "fr", "quatre-vingts"}, {81, "fr", "quatre-vingt-un"},
      {97, "fr", "quatre-vingt-dix-sept"},
      {21, "de", "einundzwanzig"}, {47, "de", "siebenundvierzig"}, {30, "de", "dreißig"},
      {47, "pt-BR", "quarenta e sete"}, {16, "pt-BR", "dezesseis"},
      {21, "it", "ventuno"}, {28, "it", "ventotto"}, {23, "it", "ventitré"}, {47, "it", "quarantasette"},
      {47, "xx", "47"}, {120, "en", "120"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::number_in_words(c.n, c.lang), c.words) << c.n << " " << c.lang;
}

}  // namespace
