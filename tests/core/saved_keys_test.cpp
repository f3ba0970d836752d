// Every saved key and its builders.
#include <gtest/gtest.h>

#include <set>

#include "core/SavedKeys.h"

namespace {

// The literals are spelled out again here on purpose: renaming a constant's text makes the
// comparison fail, where a test built from the constants themselves would still pass.
TEST(SavedKeys, FixedKeysAreSpelledExactly) {
  struct Row {
    std::string_view constant, spelled;
  };
  const Row rows[] = {
      {SavedKeys::accept, "accept"},
      {SavedKeys::sound_info, "sound_info"},
      {SavedKeys::sound_play, "sound_play"},
      {SavedKeys::voiceover_info, "voiceover_info"},
      {SavedKeys::language, "language"},
      {SavedKeys::rate_done, "rate_done"},
      {SavedKeys::gate_info, "gate_info"},
      {SavedKeys::marzi_remove_ads, "marzi_remove_ads"},
      {SavedKeys::REMOVE_ADS, "REMOVE_ADS"},
      {SavedKeys::spa_done, "spa_done"},
      {SavedKeys::girl_makeup_done, "girl_makeup_done"},
      {SavedKeys::girl_dressup_done, "girl_dressup_done"},
      {SavedKeys::boy_dressup_done, "boy_dressup_done"},
      {SavedKeys::Coins, "Coins"},
      {SavedKeys::first_time, "first_time"},
      {SavedKeys::all_unlocked, "all_unlocked"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.constant, r.spelled);
  // The set drops repeats, so its size matches the 16 rows only when fixed_keys holds 16 distinct
  // names. Together with the lookup of each spelling below, that pins fixed_keys to exactly this
  // table, so a key added there needs a row here too.
  std::set<std::string_view> unique(SavedKeys::fixed_keys.begin(), SavedKeys::fixed_keys.end());
  EXPECT_EQ(unique.size(), std::size(rows));
  for (const auto& r : rows) EXPECT_TRUE(unique.count(r.spelled)) << r.spelled;
}

TEST(SavedKeys, TheTwoRemoveAdsKeysAreDistinct) {
  // Were the two constants given one text, a value written under either name would be read back
  // under both.
  EXPECT_NE(SavedKeys::marzi_remove_ads, SavedKeys::REMOVE_ADS);
}

TEST(SavedKeys, LevelKeys) {
  struct Row {
    int n;
    const char* level;
    const char* stars;
  };
  // The numbers are one and two digits long, up to 20, and go in without padding: 5 gives
  // "Level5", not "Level05", and the stars key is the level key with "stars" after it.
  const Row rows[] = {{1, "Level1", "Level1stars"},    {5, "Level5", "Level5stars"},
                      {6, "Level6", "Level6stars"},    {10, "Level10", "Level10stars"},
                      {19, "Level19", "Level19stars"}, {20, "Level20", "Level20stars"}};
  for (const auto& r : rows) {
    EXPECT_EQ(SavedKeys::level_key(r.n), r.level);
    EXPECT_EQ(SavedKeys::level_stars_key(r.n), r.stars);
    // From GameManager's level_no, the name of the level button.
    EXPECT_EQ(SavedKeys::level_stars_key(std::string(r.level)), r.stars);
    // The same name passed as a plain C string must give the same key as the std::string above.
    EXPECT_EQ(SavedKeys::level_stars_key(r.level), r.stars);
  }
  std::set<std::string> all;
  for (int n = 1; n <= 20; ++n) {
    all.insert(SavedKeys::level_key(n));
    all.insert(SavedKeys::level_stars_key(n));
  }
  // 20 level keys and 20 stars keys make 40; two builders or two numbers giving the same text
  // would shrink the set.
  EXPECT_EQ(all.size(), 40u);
}

TEST(SavedKeys, VideoLockKeys) {
  using SavedKeys::VideoLock;
  struct Row {
    VideoLock lock;
    const char* image;
    const char* key;
  };
  // A key is the image name followed by the lock's suffix, with the image name kept as it is,
  // hyphens and capitals included. Girl has the bare "_video", while Boy has "_boyvideo".
  const Row rows[] = {
      {VideoLock::Lips, "lips-3", "lips-3_Lipsvideo"},
      {VideoLock::Lens, "eye-lens-2", "eye-lens-2_Lensvideo"},
      {VideoLock::EyeShade, "eyeShadow4", "eyeShadow4_EyeShadevideo"},
      {VideoLock::EyeBrow, "eye-brows-1", "eye-brows-1_EyeBrowvideo"},
      {VideoLock::Blushon, "blush-on-5", "blush-on-5_Blushonvideo"},
      {VideoLock::EyeLash, "eye-lashes-6", "eye-lashes-6_EyeLashvideo"},
      {VideoLock::Girl, "dress-8", "dress-8_video"},
      {VideoLock::Boy, "coat-2", "coat-2_boyvideo"},
  };
  for (const auto& r : rows) EXPECT_EQ(SavedKeys::video_lock_key(r.image, r.lock), r.key);
}

// With the image held fixed, only the suffix can tell the keys apart, so two locks sharing one
// would leave fewer than 8 keys.
TEST(SavedKeys, SameImageInEveryStudioGivesDifferentKeys) {
  std::set<std::string> keys;
  for (auto lock : SavedKeys::all_video_locks)
    keys.insert(SavedKeys::video_lock_key("glasses-1", lock));
  EXPECT_EQ(keys.size(), 8u);
  std::set<std::string_view> suffixes;
  for (auto lock : SavedKeys::all_video_locks) suffixes.insert(SavedKeys::video_lock_suffix(lock));
  // No suffix is the tail of another: "_Lipsvideo" ends in "video" but not in "_video", so the end
  // of a key shows which lock it belongs to.
  EXPECT_EQ(suffixes, (std::set<std::string_view>{"_Lipsvideo", "_Lensvideo", "_EyeShadevideo",
                                                  "_EyeBrowvideo", "_Blushonvideo", "_EyeLashvideo",
                                                  "_video", "_boyvideo"}));
}

// What the store's key budget lets through without counting: every key the game can write.
TEST(SavedKeys, TheGamesOwnKeysAreKnownAndOthersAreNot) {
  // The refused keys sit close to real ones: 0 and 21 lie just outside levels 1 to 20, "coins"
  // differs only in case, and "_video" is a suffix with no image name before it.
  const std::pair<const char*, bool> cases[] = {
      {"Coins", true},          {"REMOVE_ADS", true},     {"Level1", true},        {"Level20stars", true},
      {"lips-3_Lipsvideo", true}, {"dress-8_video", true}, {"coat-2_boyvideo", true}, {"Level21", false},
      {"Level0", false},        {"coins", false},         {"_video", false},       {"junk-000001", false},
  };
  for (const auto& [key, known] : cases) EXPECT_EQ(SavedKeys::is_game_key(key), known) << key;
}

}  // namespace

