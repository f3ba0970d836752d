#pragma once
// The names and places of the match mode's scene objects, shared by the level map, the two match
// stages and their scene check, so that each name is spelled once.
#include <array>
#include <string_view>

#include "platform/base/math.h"

namespace MatchObjects {

inline constexpr int kLevels = 20;
inline constexpr int kFirstLockedLevel = 6;  // levels 1 to 5 are open from the start

// ---- level map -------------------------------------------------------------------------------

// Children of a level button, by index.
inline constexpr int kPreviewChild = 0;
inline constexpr int kLockChild = 2;
// Children of the lock overlay: the lock button, and the holder of the price label (its child 0).
inline constexpr int kLockButtonChild = 0;
inline constexpr int kPriceHolderChild = 1;

inline constexpr std::string_view kCoinsLabel = "Coins";
inline constexpr std::string_view kClaimCoin = "Claim_Coin";
inline constexpr std::string_view kEnoughCoin = "Enough_Coin";
inline constexpr std::string_view kUnlockedPopUp = "Unlocked_Level_PopUp";
inline constexpr std::array<std::string_view, 4> kMapObjects = {kCoinsLabel, kClaimCoin, kEnoughCoin, kUnlockedPopUp};
// A level's star is named after its button: "Level3_Star_Show".
inline constexpr std::string_view kStarSuffix = "_Star_Show";
// Operations the map's buttons call.
inline constexpr std::string_view kLevelOp = "level_btn", kLockedLevelOp = "level_locked_btn", kOkOp = "ok_btn",
                                  kCrossOp = "cross_btn", kOk2Op = "ok_btn2", kBackOp = "back";
inline constexpr std::array<std::string_view, 6> kMapOperations = {kLevelOp, kLockedLevelOp, kOkOp,
                                                                   kCrossOp, kOk2Op,          kBackOp};
inline constexpr eng::Vec2 kPopupRest{10.5f, 809.5f};
inline constexpr eng::Vec2 kPopupShown{10.5f, -0.5f};
inline constexpr eng::Vec2 kEnoughCoinShown{10.5f, -12};

// Where one item of the target look is read from, under the level button's preview (child 0):
// a walk of child indices. The face preview is the preview's child 0; its child 1 is not read.
struct PreviewImage {
  std::string_view field;  // GameManager field
  std::array<int, 2> path;  // -1: the walk stops after the first index
};
inline constexpr std::array<PreviewImage, 10> kPreviewImages = {{
    {"lens", {0, 0}},
    {"eye_brow", {0, 2}},
    {"lips", {0, 3}},
    {"blushon", {0, 4}},
    {"eye_shade", {0, 5}},
    {"eye_lash", {0, 6}},
    {"glasses", {0, 7}},
    {"hair", {1, -1}},
    {"shoes", {2, -1}},
    {"dress", {3, -1}},
}};

// ---- both stages -----------------------------------------------------------------------------

inline constexpr std::string_view kMatchPopUp = "Match_PopUp";
inline constexpr std::string_view kNext = "Next";
inline constexpr std::string_view kHome = "Home";
inline constexpr std::string_view kHomePopUp = "Home_PopUp";

// Every other name a stage addresses, spelt exactly as its scene object, X(name) for each; the
// stages' scene check requires them all, with the button and win cues, the popup cues, and the
// makeup tools' and wardrobe's names from src/figure.
#define SALON_MATCH_STAGE_OBJECTS(X) \
  X(Right_Sound) X(Wrong_Sound) X(Laugh_Sound) X(Leave_Sound) X(Sparkles) X(ConfettiExplosionRainbowLooped)
// The makeup stage's target face.
#define SALON_MATCH_MAKEUP_OBJECTS(X) \
  X(Match_Face_Lens) X(Match_Face_EyeShade) X(Match_Face_Eye_Brow) X(Match_Face_Eye_Lash) X(Match_Face_Lips) X(Match_Face_Blushon)
// The dress-up stage: the girl and her face, the target look, the bar, the level's end.
#define SALON_MATCH_DRESSUP_OBJECTS(X)                                                                      \
  X(Girl) X(Girl_Eye_Lens) X(Girl_EyeShade) X(Girl_Eye_Brow) X(Girl_EyeLash) X(Girl_Lips) X(Girl_Blushon)  \
  X(Match_Lens) X(Match_EyeShade) X(Match_EyeBrow) X(Match_EyeLash) X(Match_Lips) X(Match_Blushon)       \
  X(Match_Hair) X(Match_Shoes) X(Match_Dress) X(Match_Glasses) X(Bar) X(Level_Complete) X(Level_Complete_Text) \
  X(Coin_Particle) X(Coin_Position1) X(Coin_Position) X(Next_Button) X(Bg_Button) X(Rate_Button) X(Bg)

#define SALON_MATCH_NAME(n) inline constexpr std::string_view n = #n;
SALON_MATCH_STAGE_OBJECTS(SALON_MATCH_NAME)
SALON_MATCH_MAKEUP_OBJECTS(SALON_MATCH_NAME)
SALON_MATCH_DRESSUP_OBJECTS(SALON_MATCH_NAME)
#undef SALON_MATCH_NAME

#define SALON_MATCH_ENTRY(n) n,
inline constexpr auto kStageObjects = std::to_array<std::string_view>(
    {SALON_MATCH_STAGE_OBJECTS(SALON_MATCH_ENTRY) kMatchPopUp, kNext, kHome, kHomePopUp});
inline constexpr auto kMakeupObjects = std::to_array<std::string_view>({SALON_MATCH_MAKEUP_OBJECTS(SALON_MATCH_ENTRY)});
inline constexpr auto kDressupObjects =
    std::to_array<std::string_view>({SALON_MATCH_DRESSUP_OBJECTS(SALON_MATCH_ENTRY) kCoinsLabel});
#undef SALON_MATCH_ENTRY

}  // namespace MatchObjects
