#pragma once
// The activity hub: five tiles that open one after the other as the activities are finished, each
// routed through the loading screen, and the way back to mode selection.
#include <array>
#include <string_view>

#include "core/SceneCatalogue.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Selection_Script : public eng::Behaviour {
 public:
  // One tile of the unlock chain. The spa tile is always open and is not in this table.
  struct Tile {
    std::string_view key;      // saved key that opens the tile when it is exactly 1
    std::string_view object;   // the tile: image and scene button
    std::string_view caption;  // empty: the caption is drawn on the tile itself
    std::string_view lock;     // lock image shown over the tile while it is shut
    std::string_view invite;   // scene tween that draws the eye to an open tile
    std::string_view handler;  // what the tile's button calls
  };
  static const std::array<Tile, 4>& tiles();

  // Names the scene must hold besides the tiles.
  static constexpr std::string_view kSpaTile = "Spa";
  static constexpr std::string_view kSpaInvite = "spa_invite";
  static constexpr std::string_view kSpaHandler = "_spa";
  static constexpr std::string_view kBackHandler = "back";

  // Seconds from a press to the move.
  static constexpr double kTileWait = 0.5;
  static constexpr double kBackWait = 0.2;

  void start() override;

  eng::Routine _spa();
  eng::Routine _makeup();
  eng::Routine _girl_dressup();
  eng::Routine _boy_dressup();
  eng::Routine camera();
  eng::Routine back();

 private:
  static void open(const Tile& tile);
  eng::Routine route(SceneCatalogue::Scene destination);
};
