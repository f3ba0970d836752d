#pragma once
// Foam left on the face where the soap has wiped. Each child of this object is a blob of foam that
// stands for the pieces of `pieces` nearest to it (a coarser grid than the pieces', so there are few
// of them): it shows once one of them has been wiped away and goes when one of them shows its own
// look (the shower's clean skin), or when the whole `film` layer is hidden after it has shown (a
// film that starts hidden, like the face mask, is followed from when it is laid). Only looks change;
// nothing the treatment counts or tests is touched.
#include <cstdint>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/registry.h"

// Gives the looks of a piece group (each piece's first child) a fixed turn and size of their own, so
// that looks drawn off-centre (the towel's glints) scatter instead of lining up on the pieces' grid.
class Scattered_Looks : public eng::Behaviour {
 public:
  float min_scale = 0.5f, max_scale = 1.2f;
  void start() override;
};

class Foam_Trail : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> pieces;
  eng::Ref<eng::Object> film;

  void start() override;
  void update() override;

 private:
  enum class Foam : std::uint8_t { Waiting, Shown, Gone };
  std::vector<Foam> state_;          // per blob
  std::vector<std::size_t> blob_of_;  // per piece: its nearest blob
  bool film_shown_ = false;
};
