#pragma once
// The fifteen screens by build index, and the ways of moving between them. Every scene change in
// the game names its target by number; the loading screen understands the routing names below and
// asks for the interstitial of each row's kind on the way.
#include <array>
#include <optional>
#include <string_view>

namespace SceneCatalogue {

// Build indices. Title and consent must stay first and in this order: each loads its own index + 1.
enum Scene : int {
  Title = 0,
  Consent = 1,
  Home = 2,
  Loading = 3,
  ModeSelection = 4,
  Selection = 5,
  LevelSelection = 6,
  Spa = 7,
  FreeMakeup = 8,
  FreeDressup = 9,
  BoyDressup = 10,
  LevelMakeup = 11,
  LevelDressup = 12,
  Screenshot = 13,
  Store = 14,
};

// The ad placement record the loading screen asks an interstitial for, by kind of destination.
enum Interstitial : int {
  MenuAds = 1,
  DressUpAds = 2,
  SpaAndMakeupAds = 3,
};

struct Entry {
  int index;
  std::string_view screen;
  std::string_view controller;
  std::string_view routing_name;  // empty: not reached through the loading screen
  std::optional<int> interstitial = std::nullopt;  // none: no ad on the way in
};

inline constexpr int kSceneCount = 15;

inline constexpr std::array<Entry, kSceneCount> kScenes = {{
    {Title, "title splash", "Account_Splash_Script", ""},
    {Consent, "privacy-consent and start-up splash", "SplashManager", ""},
    {Home, "home", "MainMenu_Script", "home", MenuAds},
    {Loading, "loading screen", "Loading_Script", ""},
    {ModeSelection, "mode selection and settings", "Mode_Selection_Script", ""},
    {Selection, "activity hub", "Selection_Script", "selection", MenuAds},
    {LevelSelection, "level map", "Level_Selection_Script", "level_selection", MenuAds},
    {Spa, "spa", "Girl_Spa_Script", "spa", SpaAndMakeupAds},
    {FreeMakeup, "makeup studio", "Free_Makeup_Script", "free_makeup", SpaAndMakeupAds},
    {FreeDressup, "girl dress-up", "Free_Dressup_Script", "free_dressup", DressUpAds},
    {BoyDressup, "boy dress-up", "Free_Boy_Dressup_Script", "boy_dressup", DressUpAds},
    {LevelMakeup, "match makeup stage", "Match_Makeup_Script", "level_makeup", SpaAndMakeupAds},
    {LevelDressup, "match dress-up stage", "Match_Dressup_Script", "level_dressup", DressUpAds},
    {Screenshot, "photo scene", "ScreenShot_Scene_Script", "screenshot"},
    {Store, "store", "Store_Script", ""},
}};

// Null when the index is outside 0..14.
const Entry* by_index(int index);
// Exact, case-sensitive; null for an unknown or empty name.
const Entry* by_routing_name(std::string_view routing_name);

// The move every leaving controller makes towards a heavy scene: write the destination's routing
// name into the game state and open the loading screen, which reads it.
void route_through_loading(Scene destination);
// The same by routing name, for names that come from outside the code (a saved state, a test).
void route_through_loading(std::string_view routing_name);
// The two menus that open the store, and the name each leaves in the game state for its back button.
struct StoreCaller {
  Scene scene;
  std::string_view name;
};
inline constexpr std::array<StoreCaller, 2> kStoreCallers = {{
    {ModeSelection, "mode_selection"},
    {LevelSelection, "level_selection"},
}};
// Opens the store, which goes back to `caller` (mode selection or the level map).
void open_store(Scene caller);
// The menu a caller name stands for; nullopt for any other name.
std::optional<Scene> store_caller(std::string_view name);
// Light moves: the target opens at the end of this frame.
void load_direct(int index);
// A move about to be made (after a button's short wait): the target's pages are decoded and
// uploaded meanwhile, so that its first frame does not wait for them.
void prepare(int index);

}  // namespace SceneCatalogue
