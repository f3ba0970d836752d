#pragma once
// A face layer painted in where its pieces are wiped, for a layer no fixed cover tile can hide (the
// lashes lie over the eyes and whatever eye shadow and lens were chosen). While the group of
// `pieces` is out, the layer itself is not drawn: its picture is cut into cells, and a cell shows
// once a piece within a brush's reach of it (1.6 times the pieces' spacing `cell`, in world
// units) is wiped. With
// the group put away (the category finished, or before any pick) the layer shows whole again.
// Choosing a colour shows all pieces again, so the new colour is painted afresh. Only the layer's
// look changes; its sprite and whether it shows stay the controller's.
//
// The cells are drawn by children of a holder under the layer, named after the layer + "_Paint",
// one a cell, named after their nearest piece + "_paint"; each shows the layer's sprite (same name) cut to
// its cell, so it stands exactly where that part of the layer would.
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace eng {
struct SpriteDef;
}

class Piece_Reveal : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> pieces;
  float cell = 0.09f;  // world units: the pieces' spacing

  void update() override;

  static constexpr const char* kHolderSuffix = "_Paint";
  static constexpr const char* kCellSuffix = "_paint";

 private:
  // How far, in pieces' spacings, a brushed piece shows the picture around it.
  static constexpr float kReach = 1.6f;
  struct Cell {
    eng::Ref<eng::Object> tile;
    std::vector<eng::Ref<eng::Object>> by;  // shown once any of these is brushed; the nearest first
  };
  void cut(const eng::SpriteDef& def);
  eng::Object& holder();
  void show_cells(bool on);

  const eng::SpriteDef* cut_from_ = nullptr;
  std::vector<Cell> cells_;
};
