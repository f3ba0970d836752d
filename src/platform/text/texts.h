#pragma once
// The player's language: one table per language turns the game's English texts (each its own id)
// into that language. A text no table has is shown as written, so numbers, names and a missing
// translation fall back to English, never to an id. The log, saved keys and routing names never
// pass through here.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

struct Language {
  std::string code;    // "en", "es", "pt-BR"
  std::string name;    // in its own language, for the settings panel: "Español"
  std::map<std::string, std::string, std::less<>> texts;  // English -> this language
  std::map<std::string, double, std::less<>> widths;      // English -> width in em, as drawn here
};

class Texts {
 public:
  static Texts& instance();

  // Reads every <code>.json of `dir` (format in docs/languages.md); English must be there. Throws
  // std::runtime_error naming the file and the entry that is wrong.
  void load_dir(const std::filesystem::path& dir);
  void add(Language language);  // replaces a table of the same code
  void clear();

  const std::vector<Language>& languages() const { return languages_; }
  const Language* find(std::string_view code) const;
  const std::string& language() const { return current_; }
  // Unknown codes leave the language as it is and return false.
  bool set_language(std::string_view code);

  // What the player reads for `english`. Digits are the table's "{n}" places, so "Reward in 3"
  // finds "Reward in {n}" and keeps its 3.
  const std::string& show(const std::string& english);
  // Width in em of `english` as shown in `code`, or a negative number when nothing was measured.
  double width_em(std::string_view code, const std::string& english) const;

  // The best table for the system's language tags, most wanted first ("de_DE.UTF-8", "pt-BR",
  // "fr"): an exact code, else the same language of another country. English when none matches.
  std::string match(const std::vector<std::string>& tags) const;

  // "Reward in 3" -> "Reward in {n}" and its numbers.
  static std::string template_of(std::string_view text, std::vector<std::string>* numbers = nullptr);

 private:
  std::vector<Language> languages_;
  std::string current_ = "en";
  std::unordered_map<std::string, std::string> shown_;  // cache for the current language
  std::unordered_set<std::string> reported_;  // words found in no table, said once each
  bool untranslated(const std::string& english) const;
};

// Reads the tables of `dir` when there is such a folder (a build without them speaks English);
// returns what is wrong with them, or an empty text. A bad table leaves the game in English.
std::string load_language_tables(const std::filesystem::path& dir);

// The system's wanted languages on the desktop: LANGUAGE (a colon list), LC_ALL, LC_MESSAGES, LANG.
std::vector<std::string> system_language_tags();

}  // namespace eng
