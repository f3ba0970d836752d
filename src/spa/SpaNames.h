#pragma once
// Every name the spa addresses in its scene, in one table that the controller, the tools' drag
// behaviour and the scene check all read. Each constant is spelt exactly as its scene object (as
// with SavedKeys), so a grep for a name finds its use; the scene check requires every entry.
#include <array>
#include <string_view>

// The scene objects, cues and effects, X(name) for each.
#define SALON_SPA_OBJECTS(X)                                                                          \
  /* tables, and the sparkles that invite to each */                                                \
  X(Soap_Table) X(Shower_Table) X(Towel_Table) X(Eye_Brow_Cutter_Table) X(Pimple_Table)             \
  X(Pimple_Clean_Table) X(Mask_Table) X(Cucumber_Table) X(Steamer_Table)                            \
  X(Soap_Particle) X(Shower_Table_Particle) X(Towel_Table_Particle) X(Eye_Brow_Cutter_Table_Particle) \
  X(Pimple_Table_Particle) X(Pimple_Clean_Table_Particle) X(Mask_Particle) X(Cucumber_Table_Particle) \
  X(Steamer_Table_Particle)                                                                         \
  /* tools */                                                                                       \
  X(Soap) X(Shower) X(Towel) X(Cutter) X(Pimple_Tool) X(Pimple_Cleaner) X(Mask_Stick) X(Shower2)      \
  X(Towel2) X(Steamer) X(Cucumber_Plate) X(Cucumber1_Plate) X(Cucumber2_Plate) X(Cucumber1) X(Cucumber2) \
  /* the face, what the tools aim at, and the bar, clock and "Next" */                              \
  X(Dust_Mask) X(Soap_Mask) X(Water_Mask) X(Purple_Mask) X(Eye_Brow1_Clean) X(Eye_Brow2_Clean)       \
  X(Pimple1) X(Pimple2) X(Pimple3) X(Pimple4) X(Eye_Brow1_Clean_Rect) X(Eye_Brow2_Clean_Rect)        \
  X(Pimple1_Rect) X(Pimple2_Rect) X(Pimple3_Rect) X(Pimple4_Rect) X(Steamer_Rect) X(Bar) X(Clock)    \
  X(Clock1) X(Next)                                                                                 \
  /* effects */                                                                                     \
  X(Sparkles) X(Shower_Particle1) X(Shower_Particle2) X(Shower2_Particle1) X(Shower2_Particle2)      \
  X(Eye_Brow1_Particle) X(Eye_Brow2_Particle) X(ConfettiExplosionRainbowLooped)                     \
  /* sound cues (the button and win cues come from SoundCues) */                                    \
  X(Hi_Sound) X(Spa_Sound) X(Laugh_Sound) X(Entry_Sound) X(Pimple_Gone_Sound) X(Clock_Sound)         \
  X(Steamer_Sound) X(Skin_Sound) X(Soap_Sound) X(Shower_Sound) X(Towel_Sound) X(Mask_Sound)          \
  X(Shower_Sound2) X(Towel_Sound2) X(Pimple_Sound) X(Down_Sound) X(Up_Sound)

// The scene tweens.
#define SALON_SPA_TWEENS(X)                                                                          \
  X(soap_anim) X(shower_anim) X(towel_anim) X(eye_brow_anim) X(pimple_anim) X(pimple_clean_anim)     \
  X(mask_anim) X(cucumber_anim) X(steamer_anim) X(clock_anim) X(cucumber1_anim) X(cucumber2_anim)

// Sprites loaded from the app's resources by name.
#define SALON_SPA_SPRITES(X) X(cutter_open) X(cutter_close) X(pimple5)

namespace SpaNames {

#define SALON_SPA_NAME(n) inline constexpr std::string_view n = #n;
SALON_SPA_OBJECTS(SALON_SPA_NAME)
SALON_SPA_TWEENS(SALON_SPA_NAME)
SALON_SPA_SPRITES(SALON_SPA_NAME)
#undef SALON_SPA_NAME

// Not an identifier as it stands.
inline constexpr std::string_view Fog = "2D_Fog_01";

#define SALON_SPA_ENTRY(n) n,
inline constexpr auto kObjects = std::to_array<std::string_view>({SALON_SPA_OBJECTS(SALON_SPA_ENTRY) Fog});
inline constexpr auto kTweens = std::to_array<std::string_view>({SALON_SPA_TWEENS(SALON_SPA_ENTRY)});
inline constexpr auto kSprites = std::to_array<std::string_view>({SALON_SPA_SPRITES(SALON_SPA_ENTRY)});
#undef SALON_SPA_ENTRY

// The pimples in the order the tools and the completion test go through them, each with the
// rectangle the finger must be in.
struct Pimple {
  std::string_view pimple, rect;
};
inline constexpr std::array<Pimple, 4> kPimples = {{
    {Pimple1, Pimple1_Rect}, {Pimple2, Pimple2_Rect}, {Pimple3, Pimple3_Rect}, {Pimple4, Pimple4_Rect}}};

// The operation the clock's scene tween calls when it has run.
inline constexpr std::string_view kClockDone = "clock_complete";

}  // namespace SpaNames
