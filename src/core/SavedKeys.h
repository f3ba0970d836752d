#pragma once
// Every key of the preference store, in one place. Each key holds a 32-bit integer
// that reads 0 when absent. Keys are case-sensitive and written exactly as here; the constants are
// named after their keys so that a grep for a key finds both.
#include <array>
#include <string>
#include <string_view>

#include "ads/AdSavedKeys.h"

namespace SavedKeys {

// Start-up, settings and advertising.
inline constexpr std::string_view accept = "accept";                  // 1: privacy notice accepted
inline constexpr std::string_view sound_info = "sound_info";          // 0 music on, 1 off
inline constexpr std::string_view sound_play = "sound_play";          // home's track: 0, 1 or 2
inline constexpr std::string_view voiceover_info = "voiceover_info";  // 0 on, 1 off
inline constexpr std::string_view language = "language";  // 0 the system's, else GameLanguage's list
inline constexpr std::string_view rate_done = "rate_done";            // 1: rate popup done
inline constexpr std::string_view gate_info = "gate_info";            // 0 grown-up gate on, 1 off
inline constexpr std::string_view marzi_remove_ads = VantorStudio::GAME_REMOVE_ADS_KEY;  // game's remove-ads item
inline constexpr std::string_view REMOVE_ADS = VantorStudio::REMOVE_ADS_KEY;  // the ad facade's own

// Activity hub unlock chain.
inline constexpr std::string_view spa_done = "spa_done";
inline constexpr std::string_view girl_makeup_done = "girl_makeup_done";
inline constexpr std::string_view girl_dressup_done = "girl_dressup_done";
inline constexpr std::string_view boy_dressup_done = "boy_dressup_done";

// Match mode.
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view first_time = "first_time";
inline constexpr std::string_view all_unlocked = "all_unlocked";

// Every fixed key above (for tests and tools).
inline constexpr std::array<std::string_view, 16> fixed_keys = {
    accept,           sound_info, sound_play, voiceover_info,   rate_done, gate_info,
    marzi_remove_ads, REMOVE_ADS, spa_done,   girl_makeup_done, girl_dressup_done,
    boy_dressup_done, Coins,      first_time, all_unlocked,
    language};

// "Level" + n: level n (1 to 20) was bought; n in decimal without leading zeros ("Level1").
inline std::string level_key(int n) { return "Level" + std::to_string(n); }
// "Level" + n + "stars": level n was completed at least once.
inline std::string level_stars_key(int n) { return level_key(n) + "stars"; }
// The same key formed from GameManager's level_no ("Level7" -> "Level7stars").
inline std::string level_stars_key(std::string_view level_no) {
  return std::string(level_no) + "stars";
}

// Video locks: the locked item's image name followed by its studio's suffix.
enum class VideoLock {
  Lips,      // makeup studio, lipstick
  Lens,      // makeup studio, eye lens
  EyeShade,  // makeup studio, eye shadow
  EyeBrow,   // makeup studio, eyebrow
  Blushon,   // makeup studio, blush-on
  EyeLash,   // makeup studio, eyelash
  Girl,      // girl's dress-up: hair, long dress, short dress, shoes, glasses
  Boy,       // boy's dress-up: coat, trousers, shoes, glasses, eyebrow, hair, shirt
};

inline constexpr std::array<VideoLock, 8> all_video_locks = {
    VideoLock::Lips,    VideoLock::Lens,    VideoLock::EyeShade, VideoLock::EyeBrow,
    VideoLock::Blushon, VideoLock::EyeLash, VideoLock::Girl,     VideoLock::Boy};

constexpr std::string_view video_lock_suffix(VideoLock lock) {
  switch (lock) {
    case VideoLock::Lips:
      return "_Lipsvideo";
    case VideoLock::Lens:
      return "_Lensvideo";
    case VideoLock::EyeShade:
      return "_EyeShadevideo";
    case VideoLock::EyeBrow:
      return "_EyeBrowvideo";
    case VideoLock::Blushon:
      return "_Blushonvideo";
    case VideoLock::EyeLash:
      return "_EyeLashvideo";
    case VideoLock::Girl:
      return "_video";
    case VideoLock::Boy:
      return "_boyvideo";
  }
  return "_video";
}

// e.g. video_lock_key("dress-8", VideoLock::Girl) == "dress-8_video".
inline std::string video_lock_key(std::string_view image_name, VideoLock lock) {
  std::string key(image_name);
  key += video_lock_suffix(lock);
  return key;
}

// Whether the game itself can have written this key: a fixed key, a level's or its star's, or a
// video lock (an image name followed by a studio's suffix). Other keys in a store are kept only up
// to a budget (docs/prefs.md).
inline bool is_game_key(std::string_view key) {
  for (std::string_view k : fixed_keys)
    if (key == k) return true;
  for (int n = 1; n <= 20; ++n)
    if (key == level_key(n) || key == level_stars_key(n)) return true;
  for (VideoLock lock : all_video_locks) {
    const std::string_view suffix = video_lock_suffix(lock);
    if (key.size() > suffix.size() && key.substr(key.size() - suffix.size()) == suffix) return true;
  }
  return false;
}

}  // namespace SavedKeys
