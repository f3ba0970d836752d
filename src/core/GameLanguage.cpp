/*
 * Maps between a saved number and a language code. At set-up the number is turned into a code; the
 * settings button steps on from the language actually in use, not from the saved number, and then
 * writes the number back.
 */
#include "core/GameLanguage.h"

#include <string>

#include "core/SavedKeys.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/text/language.h"
#include "platform/text/texts.h"

namespace GameLanguage {

namespace {

int index_of(std::string_view code) {
  for (std::size_t i = 0; i < kCodes.size(); ++i)
    if (kCodes[i] == code) return static_cast<int>(i);
  return -1;
}

}  // namespace

void apply(bool follow_system) {
  int saved = eng::engine().prefs().get(SavedKeys::language);
  std::string code = "en";
  // The range test guards the index and must come first. A saved 4 reads kCodes[3], "de"; a code
  // without a table counts as no choice.
  if (saved >= 1 && saved <= static_cast<int>(kCodes.size()) &&
      eng::Texts::instance().find(kCodes[static_cast<std::size_t>(saved - 1)]))
    code = kCodes[static_cast<std::size_t>(saved - 1)];
  else if (follow_system)
    code = eng::Texts::instance().match(eng::system_language_tags());
  eng::use_language(code);
}

void choose_next() {
  const auto& texts = eng::Texts::instance();
  int at = index_of(texts.language());
  for (std::size_t step = 1; step <= kCodes.size(); ++step) {
    // From "it", index 5, the first step gives 6 % 6 = 0, English. A language outside the list
    // counts as index 0.
    std::size_t next = (static_cast<std::size_t>(at < 0 ? 0 : at) + step) % kCodes.size();
    // Index 0 is accepted without a table, so the loop is sure to end in a choice.
    if (next != 0 && !texts.find(kCodes[next])) continue;
    eng::use_language(kCodes[next]);
    eng::engine().prefs().set(SavedKeys::language, static_cast<int>(next) + 1);
    return;
  }
}

std::string_view current_name() {
  const eng::Language* l = eng::Texts::instance().find(eng::Texts::instance().language());
  return l ? std::string_view(l->name) : std::string_view("English");
}

}  // namespace GameLanguage
