/*
 * Loads one JSON table per language, keeps the chosen language and turns English text into it.
 * load_language_tables fills the shared Texts, match turns the system's tags into a table's code,
 * and set_language puts a code in force; show then looks a text up, first exactly and then by its
 * {n} template. Results are cached for the current language alone, so a change of tables or
 * language empties the cache. English needs no table: show returns it untouched, which is what
 * remains when loading fails.
 */
#include "platform/text/texts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/data_file.h"
#include "platform/log/log.h"

namespace eng {

namespace {

using nlohmann::json;

// Texts shown change with the coins and counters; the cache of what was shown stays small.
constexpr std::size_t kShownCacheLimit = 4096;

// Throws on the first thing wrong, with the file's path in front. fail does nothing but throw, so
// the code after each check can rely on what was tested.
Language read_table(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open");
  json j;
  try {
    j = json::parse(whole_file(in));
  } catch (const json::exception& e) {
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
  auto fail = [&](const std::string& what) { throw std::runtime_error(file.string() + ": " + what); };
  if (!j.is_object()) fail("expected an object with \"code\", \"name\" and \"texts\"");
  Language l;
  for (const char* key : {"code", "name"}) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get_ref<const std::string&>().empty())
      fail(std::string("\"") + key + "\" must be a non-empty string");
  }
  l.code = j["code"].get<std::string>();
  l.name = j["name"].get<std::string>();
  // The file's name must be the code, pt-BR.json for pt-BR, so one folder cannot hold two tables
  // of the same code.
  if (file.stem().string() != l.code) fail("the code \"" + l.code + "\" does not match the file's name");
  if (!j.contains("texts") || !j["texts"].is_object()) fail("\"texts\" must be an object");
  for (auto& [k, v] : j["texts"].items()) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
      fail("texts/\"" + k + "\" must be a non-empty string");
    l.texts.emplace(k, v.get<std::string>());
  }
  if (j.contains("widths")) {
    if (!j["widths"].is_object()) fail("\"widths\" must be an object");
    for (auto& [k, v] : j["widths"].items()) {
      if (!v.is_number()) fail("widths/\"" + k + "\" must be a number");
      l.widths.emplace(k, v.get<double>());
    }
  }
  return l;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, and bytes of UTF-8 text can be
  // negative as char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "pt_BR.UTF-8@euro" -> "pt-br"
std::string normal_tag(std::string_view tag) {
  std::string t(tag.substr(0, tag.find_first_of(".@")));
  std::replace(t.begin(), t.end(), '_', '-');
  return lower(t);
}

}  // namespace

Texts& Texts::instance() {
  static Texts t;
  return t;
}

void Texts::load_dir(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  if (ec) throw std::runtime_error(dir.string() + ": cannot read the language tables: " + ec.message());
  std::sort(files.begin(), files.end());
  // All tables are read before the old ones are dropped, so a bad file throws with the tables in
  // use untouched.
  std::vector<Language> read;
  for (const auto& f : files) read.push_back(read_table(f));
  if (std::none_of(read.begin(), read.end(), [](const Language& l) { return l.code == "en"; }))
    throw std::runtime_error(dir.string() + ": no English table (en.json)");
  clear();
  for (auto& l : read) add(std::move(l));
}

void Texts::add(Language language) {
  // A cached text may come from the table being replaced. Pointers from find do not survive an add
  // either, since the vector may grow or be reordered.
  shown_.clear();
  auto it = std::find_if(languages_.begin(), languages_.end(),
                         [&](const Language& l) { return l.code == language.code; });
  if (it != languages_.end()) *it = std::move(language);
  else languages_.push_back(std::move(language));
  // English first, the rest as the settings panel lists them
  std::stable_sort(languages_.begin(), languages_.end(),
                   [](const Language& a, const Language& b) { return a.code == "en" && b.code != "en"; });
}

void Texts::clear() {
  languages_.clear();
  shown_.clear();
  current_ = "en";
}

const Language* Texts::find(std::string_view code) const {
  for (const Language& l : languages_)
    if (l.code == code) return &l;
  return nullptr;
}

bool Texts::set_language(std::string_view code) {
  // English is accepted even with no tables loaded.
  if (code != "en" && !find(code)) return false;
  if (current_ != code) {
    current_ = std::string(code);
    shown_.clear();
  }
  return true;
}

// Each run of digits becomes one place: "12 of 30" gives "{n} of {n}" with 12 and 30, while "3.5"
// gives two places. Other bytes are copied one by one, so UTF-8 passes through whole.
std::string Texts::template_of(std::string_view text, std::vector<std::string>* numbers) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      std::size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (numbers) numbers->emplace_back(text.substr(i, j - i));
      out += "{n}";
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Words a table should have: letters, not a language's own name (the settings show those as they are).
bool Texts::untranslated(const std::string& english) const {
  // Bytes with the high bit set count as letters, being parts of UTF-8 characters; "12:30" has no
  // letters and is not reported.
  bool letters = std::any_of(english.begin(), english.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
  });
  if (!letters) return false;
  return std::none_of(languages_.begin(), languages_.end(), [&](const Language& l) { return l.name == english; });
}

// The result refers to the argument itself in English, else to the cache, so it must not be kept
// past a later call, which can empty the cache.
const std::string& Texts::show(const std::string& english) {
  if (current_ == "en" || english.empty()) return english;
  if (auto hit = shown_.find(english); hit != shown_.end()) return hit->second;
  const Language* l = find(current_);
  std::string shown = english;
  if (l) {
    if (auto it = l->texts.find(english); it != l->texts.end()) {
      shown = it->second;
    } else {
      std::vector<std::string> numbers;
      std::string tpl = template_of(english, &numbers);
      if (!numbers.empty())
        if (auto t = l->texts.find(tpl); t != l->texts.end()) {
          shown.clear();
          std::size_t n = 0;
          const std::string& s = t->second;
          for (std::size_t i = 0; i < s.size();) {
            // Numbers go in by order, the first into the first place, so a translation cannot swap
            // them. A place beyond the last number is left as written.
            if (s.compare(i, 3, "{n}") == 0 && n < numbers.size()) {
              shown += numbers[n++];
              i += 3;
            } else {
              shown += s[i++];
            }
          }
        }
    }
  }
  if (shown == english && l && untranslated(english)) {
    // The key joins language and text, so a word missing in two languages is reported for both.
    // The set outlives a change of language and stops growing at the limit.
    if (reported_.size() < kShownCacheLimit && reported_.insert(current_ + '\n' + english).second)
      log_line("no " + current_ + " text for \"" + english + "\" (assets/text/" + current_ + ".json)");
  }
  if (shown_.size() >= kShownCacheLimit) shown_.clear();
  return shown_.emplace(english, std::move(shown)).first->second;
}

double Texts::width_em(std::string_view code, const std::string& english) const {
  const Language* l = find(code);
  if (!l) return -1;
  auto it = l->widths.find(english);
  if (it == l->widths.end()) it = l->widths.find(template_of(english));
  return it == l->widths.end() ? -1 : it->second;
}

// Each tag is tried in full before the next: with tables for fr and de, "fr-CA" then "de" gives fr
// by its base, although de would match exactly.
std::string Texts::match(const std::vector<std::string>& tags) const {
  for (const std::string& raw : tags) {
    std::string tag = normal_tag(raw);
    if (tag.empty() || tag == "c" || tag == "posix") continue;
    for (const Language& l : languages_)
      if (lower(l.code) == tag) return l.code;
    std::string base = tag.substr(0, tag.find('-'));
    for (const Language& l : languages_)
      if (lower(l.code).substr(0, lower(l.code).find('-')) == base) return l.code;
  }
  return "en";
}

std::string load_language_tables(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return {};
  try {
    Texts::instance().load_dir(dir);
  } catch (const std::exception& e) {
    // load_dir can throw with earlier tables still standing; clearing them makes the message's
    // promise of English true.
    Texts::instance().clear();
    return std::string(e.what()) + "; the game speaks English";
  }
  return {};
}

std::vector<std::string> system_language_tags() {
  std::vector<std::string> tags;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view s(list);
    while (!s.empty()) {
      std::size_t colon = s.find(':');
      // An empty entry is skipped: "de::fr" gives de and fr.
      if (colon) tags.emplace_back(s.substr(0, colon));
      if (colon == std::string_view::npos) break;
      s.remove_prefix(colon + 1);
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      tags.emplace_back(v);
      break;  // the first one set is the one in force
    }
  return tags;
}

}  // namespace eng
