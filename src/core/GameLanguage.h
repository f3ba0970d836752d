#pragma once
// The language the game speaks: the one chosen in the settings panel (saved), else the system's.
#include <array>
#include <string_view>

namespace GameLanguage {

// What the saved key holds: 0 follows the system, n the n-th code here. New languages go at the end
// so that a saved choice keeps its meaning.
inline constexpr std::array<std::string_view, 6> kCodes = {"en", "es", "fr", "de", "pt-BR", "it"};

// Sets the language from the saved choice; with no choice, from the system's languages when
// `follow_system` (desktop and browser), else English (headless runs read the same everywhere).
void apply(bool follow_system);
// The settings panel's button: the next language that has a table, saved and used at once.
void choose_next();
// The language in use, in its own words ("Deutsch").
std::string_view current_name();

}  // namespace GameLanguage
