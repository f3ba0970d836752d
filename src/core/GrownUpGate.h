#pragma once
// The grown-up gate. Before anything leaves the game (a store page, the developer's page, the
// privacy page) a card asks what a grown-up can do and a young child cannot: "Tap the number
// forty-seven" over a keypad of digits, a new number each time. The right two digits open the
// way; a wrong answer or the close button returns to the game with nothing opened.
//
// On in the shipped game. The saved key "gate_info" (0 on, 1 off, like the other switches) turns
// it off, and the settings panel switches it only through the gate itself. It is built at run time
// on its own canvas, kept across loads, above the game and the banner: every screen can ask it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/SavedKeys.h"

namespace GrownUpGate {

inline constexpr std::string_view kSavedKey = SavedKeys::gate_info;
inline constexpr int kLowest = 21;  // two different digits, and no teen a child may know by heart
inline constexpr int kHighest = 98;

// Whether outside links wait for the gate.
bool enabled();
// Runs `passed` after the right answer, or at once while the gate is off. While a question is up
// another ask is refused (false): one card at a time, and the first one's outcome stands.
bool ask(std::function<void()> passed);
// The settings switch: always asks (also while the gate is off), then flips "gate_info" and
// tells `switched` whether the gate is now on.
void toggle_setting(std::function<void(bool enabled)> switched);

// The card: whether it is up, the number it asks (nullopt when not up).
bool up();
std::optional<int> asked();
// The English words of a number from 0 to 99, as the card writes it: "forty-seven".
std::string number_words(int n);

// The objects a scenario presses: "Gate_Key0" to "Gate_Key9" and "Gate_Close".
std::string key_name(int digit);
inline constexpr std::string_view kCloseName = "Gate_Close";

}  // namespace GrownUpGate
