#pragma once
// Home's scene objects by name, shared by its controller and its scene check.
namespace home {

inline constexpr const char* kMusicHolder = "BackGround_Sound";  // one child per track
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kPlayButton = "Play_Button";
inline constexpr const char* kMore = "More";
inline constexpr const char* kRate = "Rate";

}  // namespace home
