#pragma once
// The screen a child sees when part of the game cannot be loaded during play (a scene file missing
// or damaged after the start-up check): it says the game is damaged and how to mend it, covers the
// last screen and takes every press, so nothing is left half-working beneath it.
namespace eng {
class Engine;
}

namespace salon {

inline constexpr const char* kDamagedScreen = "GameDamaged";
inline constexpr const char* kDamagedTitle = "Oh no! The game is damaged";
inline constexpr const char* kDamagedHelp = "Some of its files are missing or broken.";
inline constexpr const char* kDamagedMend = "Please reinstall the game to play again.";

// Shows the screen (once; later failures keep it as it is).
void show_damaged_screen(eng::Engine& engine);

}  // namespace salon
