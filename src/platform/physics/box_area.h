#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/object.h"

namespace eng {

class TriggerWorld;

// An axis-aligned box in the object's local units. A trigger area takes part in overlaps;
// a plain hit area only in ray tests.
class BoxArea : public Component {
 public:
  BoxArea();
  ~BoxArea() override;
  Vec3 centre() const { return centre_; }
  Vec3 size() const { return size_; }
  bool trigger() const { return trigger_; }
  void set_centre(Vec3 c);
  void set_size(Vec3 s);
  void set_trigger(bool t);
  // World-space rectangle: centre and size scaled by the object's world scale.
  Rect world_rect() const;
  // Nearest depth of the box along the view direction (+z).
  float world_near_z() const;
  int id() const { return id_; }
  bool takes_part() const { return live(); }

  // Scene-file fields write these directly, then the loader calls touched().
  Vec3 centre_{0, 0, 0};
  Vec3 size_{1, 1, 0.2f};
  bool trigger_ = false;
  void touched() { changed(); }

 protected:
  void on_state_changed() override { changed(); }
  void on_transform_changed() override { changed(); }

 private:
  friend class TriggerWorld;
  // Queues the area for the next overlap step.
  void changed();
  TriggerWorld* world_ = nullptr;
  int id_;
  bool queued_ = false;
  bool seen_live_ = false;
  std::size_t dense_index_ = 0, queue_index_ = 0;
  std::uint64_t query_stamp_ = 0;  // the last query that looked at this area
  Rect rect_;
  std::vector<BoxArea*> contacts_;
  std::vector<std::int64_t> cells_;
};

// Finds overlap begins between trigger areas. An area is tested again only when it, or its
// object's transform or liveness, changed: each change queues it.
class TriggerWorld {
 public:
  TriggerWorld();
  ~TriggerWorld();
  TriggerWorld(const TriggerWorld&) = delete;
  TriggerWorld& operator=(const TriggerWorld&) = delete;
  void add(BoxArea* a);
  void remove(BoxArea* a);
  // Step 3: recompute changed areas and deliver overlap-begin to both objects.
  void step();
  BoxArea* area(int id) const;
  std::size_t pair_count() const;
  bool overlapping(const BoxArea& a, const BoxArea& b) const;
  // Every area, in the order they were made.
  const std::vector<BoxArea*>& areas() {
    compact();
    return dense_;
  }
  // Entries the world holds for its areas (ids, grid cells, queued changes): grows and shrinks
  // with the areas that exist, whatever came and went before.
  std::size_t bookkeeping() const;
  static constexpr float kCell = 0.25f;

 private:
  friend class BoxArea;
  void queue(BoxArea& a);
  void unlink(BoxArea& a);
  void compact();
  void grid_remove(BoxArea& a);
  void grid_insert(BoxArea& a);
  void deliver(int mine, int other);
  std::unordered_map<int, BoxArea*> by_id_;
  std::vector<BoxArea*> dense_;  // removed areas leave a null until the next compact()
  std::size_t holes_ = 0;
  std::unordered_map<std::int64_t, std::vector<BoxArea*>> grid_;
  std::vector<BoxArea*> queued_;  // removed areas leave a null
  std::vector<BoxArea*> moved_;
  std::vector<std::pair<int, int>> begins_;
  std::uint64_t query_stamp_ = 0;
};

}  // namespace eng
