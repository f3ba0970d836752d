#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/math.h"
#include "platform/time/routine.h"

namespace eng {

class Object;
class Component;
class BoxArea;
struct TypeInfo;
struct PointerEvent;

// Bumped by every change that can alter which behaviours the update step runs, or in which
// order: children or components added or removed, activation, a behaviour enabled, disabled or
// started, an object marked for destruction. The engine keeps its list of updates until it moves.
std::uint64_t tree_version();
void tree_changed();
// Bumped whenever an object is freed: holders of plain object pointers check their handles only
// when it moved.
std::uint64_t objects_freed();

// Shared cell that outlives what it points at; cleared when the target is freed.
struct Liveness {
  void* ptr = nullptr;
};

// Checked handle: reads as null once its target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p);
  T* get() const {
    if (!cell_ || !cell_->ptr) return nullptr;
    if constexpr (std::is_same_v<T, Object>) return static_cast<Object*>(cell_->ptr);
    else return static_cast<T*>(static_cast<Component*>(cell_->ptr));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::shared_ptr<Liveness> cell_;
};

class Component {
 public:
  virtual ~Component();
  Object& object() const { return *owner_; }
  Object* owner() const { return owner_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  const TypeInfo* type() const { return type_; }
  const std::string& type_name() const;
  const std::shared_ptr<Liveness>& liveness() const { return live_; }
  // A flag rather than a virtual call: the update walk asks it of every component every frame.
  bool is_behaviour() const { return behaviour_; }
  // True when the component takes part: enabled and its object active in the hierarchy.
  bool live() const;

 protected:
  Component();
  // Engine components react to their object's activation or their own enabled flag.
  virtual void on_state_changed() {}
  // Called when the object's world transform changes, for components that set hears_transform_.
  virtual void on_transform_changed() {}
  bool hears_transform_ = false;

 private:
  friend class Object;
  friend class Engine;
  friend class Behaviour;
  Object* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool behaviour_ = false;
  std::shared_ptr<Liveness> live_;
};

// Game code: the hooks of a scene behaviour.
class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = true; }
  ~Behaviour() override;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_drag(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  // `mine` is this object's area, `other` the area it began to overlap.
  virtual void on_overlap_begin(BoxArea& mine, BoxArea& other) {}

  // The routine runs at once up to its first wait and then belongs to this behaviour.
  void start_routine(Routine r);
  void stop_routines();

 private:
  friend class Engine;
  friend class Object;
  bool awoken_ = false;
  bool started_ = false;
  bool start_pending_ = false;
};

// Aligned so that what the frame loop touches on every transform change sits in one cache line.
class alignas(64) Object {
  // Hot: read or written whenever the transform changes or is read back.
  Object* parent_ = nullptr;
  Vec3 pos_{};
  float rot_ = 0;
  Vec2 scale_{1, 1};
  std::uint64_t world_version_ = 1;
  mutable bool world_dirty_ = true;
  bool active_ = true;
  bool destroy_pending_ = false;
  bool transform_heard_ = false;  // a component wants to hear of transform changes
  std::vector<std::unique_ptr<Object>> children_;
  mutable Affine world_;

 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag;

  // Hierarchy.
  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Object* child(std::string_view child_name) const;
  std::size_t child_count() const { return children_.size(); }
  Object& add_child(std::unique_ptr<Object> c);
  Object& create_child(std::string child_name);
  std::unique_ptr<Object> detach_child(Object* c);
  int sibling_index() const;
  std::string path() const;

  // Activation.
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const { return active_ && (!parent_ || parent_->active_in_hierarchy()); }
  void set_active(bool on);
  bool destroy_pending() const { return destroy_pending_; }
  // Part of the engine's tree (hooks run); objects being built by a loader are not yet.
  bool in_world() const { return in_world_; }

  // Transform (local).
  Vec3 local_position() const { return pos_; }
  float local_rotation() const { return rot_; }
  Vec2 local_scale() const { return scale_; }
  void set_local_position(Vec3 p);
  void set_local_position(Vec2 p) { set_local_position(Vec3{p.x, p.y, pos_.z}); }
  void set_local_rotation(float deg);
  void set_local_scale(Vec2 s);
  const Affine& world_matrix() const;
  Vec3 world_position() const;
  void set_world_position(Vec3 p);
  void set_world_position(Vec2 p) { set_world_position(Vec3{p.x, p.y, world_position().z}); }
  Vec2 world_scale() const;
  // Bumped whenever this object's or an ancestor's transform changes.
  std::uint64_t transform_version() const { return world_version_; }

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T> T* get() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T> std::vector<T*> get_all() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  template <class T> T* get_in_children() const {
    if (auto* p = get<T>()) return p;
    for (auto& ch : children_)
      if (auto* p = ch->get_in_children<T>()) return p;
    return nullptr;
  }
  template <class T> T& add() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  // Adds a component built elsewhere (by the type registry); runs awake/on_enable when in play.
  Component& attach(std::unique_ptr<Component> c, bool run_hooks = true);
  Component* get_component(std::string_view type_name) const;
  void remove_component(Component* c);  // deferred to the end of the frame

  const std::shared_ptr<Liveness>& liveness() const { return live_; }
  bool kept_across_loads() const;

  // Calls fn on this object and every descendant, parents first.
  template <class F> void walk(F&& fn) {
    fn(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->walk(fn);
  }

 private:
  friend class Engine;
  void mark_transform_dirty();
  void transform_changed(std::uint64_t stamp);
  void set_in_world(bool on);
  void propagate_activation(bool now_active);

  std::vector<std::unique_ptr<Component>> components_;
  bool in_world_ = false;
  std::shared_ptr<Liveness> live_;
};

inline bool Component::live() const { return enabled_ && owner_ && owner_->active_in_hierarchy(); }

template <class T>
Ref<T>::Ref(T* p) {
  if (p) cell_ = p->liveness();
}

}  // namespace eng
