#pragma once
// Mode selection's scene objects and images by name, shared by its controller and its scene check.
#include <cstddef>

namespace mode_selection {

inline constexpr const char* kPanelBg = "Setting_Bg";  // the settings panel's sliding background
inline constexpr const char* kFreeStyle = "FreeStyle";
inline constexpr const char* kMatchMode = "MatchMode";
inline constexpr const char* kMode[] = {kFreeStyle, kMatchMode};

// The switches are found by their place under the panel's first child; the names are what the
// scene check holds them to.
inline constexpr std::size_t kSoundSwitchIndex = 2;
inline constexpr std::size_t kVoiceOverSwitchIndex = 4;
inline constexpr const char* kSoundSwitch = "Sound_Button";
inline constexpr const char* kVoiceOverSwitch = "VoiceOver_Button";
// The grown-up gate's switch, found by name (after the panel's fixed children).
inline constexpr const char* kGateSwitch = "Gate_Button";
inline constexpr const char* kOn = "on";
inline constexpr const char* kOff = "off";

inline constexpr const char* kShopSound = "Shop_Sound";
// The language choice: its button, and the label showing the language in its own words.
inline constexpr const char* kLanguageButton = "Language_Button";
inline constexpr const char* kLanguageName = "Language_Name";

}  // namespace mode_selection
