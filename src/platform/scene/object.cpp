/*
 * Implements the object tree: objects own their children and components, and pass changes on to
 * the current engine. Structural, active and behaviour-enabled changes raise a global tree
 * version, while moves raise a separate stamp and mark the whole subtree dirty, so world matrices
 * are rebuilt only when read. Engine hooks run only for objects in the world, and most paths check
 * for a current engine first, so a tree can be built or torn down without one.
 */
#include "platform/scene/object.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace eng {

namespace {
// Shared by all objects and raised before use, so the first move is stamped 2 and a later move
// always carries a higher number.
std::uint64_t g_transform_stamp = 1;
std::uint64_t g_tree_version = 1;
std::uint64_t g_objects_freed = 0;
}  // namespace

std::uint64_t tree_version() { return g_tree_version; }
void tree_changed() { ++g_tree_version; }
std::uint64_t objects_freed() { return g_objects_freed; }

// ---- Component -------------------------------------------------------------

Component::Component() : live_(std::make_shared<Liveness>()) { live_->ptr = this; }

// The liveness record is shared and may outlive the component, so clearing its pointer is what
// tells remaining holders that the component is gone.
Component::~Component() { live_->ptr = nullptr; }

const std::string& Component::type_name() const {
  static const std::string unknown = "Component";
  return type_ ? type_->name : unknown;
}

// A behaviour's switch reaches the engine only while its owner is active in the hierarchy. Other
// components get on_state_changed even under an inactive owner, provided it is in the world.
void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (is_behaviour()) tree_changed();
  if (!owner_ || !owner_->in_world()) return;
  if (is_behaviour()) {
    if (Engine* e = Engine::current(); e && owner_->active_in_hierarchy())
      e->behaviour_enabled(static_cast<Behaviour&>(*this), on);
  } else {
    on_state_changed();
  }
}

// ---- Behaviour -------------------------------------------------------------

Behaviour::~Behaviour() {
  if (Engine* e = Engine::current()) e->routines().stop_owned_by(this);
}

// The routine is dropped silently when there is no engine or the owner is in the world but
// inactive. A behaviour without an owner, or whose owner is not yet in the world, still starts it.
void Behaviour::start_routine(Routine r) {
  Engine* e = Engine::current();
  if (!e) return;
  // A routine of an object out of play would be stopped at once.
  if (owner() && owner()->in_world() && !owner()->active_in_hierarchy()) return;
  std::string who = (owner() ? owner()->name : std::string("?")) + "." + type_name();
  e->routines().start(this, std::move(who), std::move(r));
}

void Behaviour::stop_routines() {
  if (Engine* e = Engine::current()) e->routines().stop_owned_by(this);
}

// ---- Object ----------------------------------------------------------------

Object::Object(std::string n) : name(std::move(n)), live_(std::make_shared<Liveness>()) { live_->ptr = this; }

Object::~Object() {
  live_->ptr = nullptr;
  ++g_objects_freed;
  // Children first, then our components, so that handles to them read null in destructors.
  children_.clear();
  components_.clear();
}

Object* Object::child(std::string_view child_name) const {
  for (auto& c : children_)
    if (c->name == child_name) return c.get();
  return nullptr;
}

void Object::set_in_world(bool on) {
  walk([on](Object& o) { o.in_world_ = on; });
}

// The whole subtree is marked as in the world before activation, because code run by the hook may
// test that flag. An inactive subtree joins without the hook.
Object& Object::add_child(std::unique_ptr<Object> c) {
  Object& ref = *c;
  c->parent_ = this;
  children_.push_back(std::move(c));
  tree_changed();
  ref.mark_transform_dirty();
  if (in_world_) {
    ref.set_in_world(true);
    if (Engine* e = Engine::current(); e && ref.active_in_hierarchy()) e->object_activated(ref);
  }
  return ref;
}

Object& Object::create_child(std::string child_name) {
  return add_child(std::make_unique<Object>(std::move(child_name)));
}

// Hands ownership to the caller, or returns null when c is not a direct child. No hooks run and
// the in-world flag stays as it was.
std::unique_ptr<Object> Object::detach_child(Object* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& p) { return p.get() == c; });
  if (it == children_.end()) return nullptr;
  auto owned = std::move(*it);
  children_.erase(it);
  tree_changed();
  owned->parent_ = nullptr;
  owned->mark_transform_dirty();
  return owned;
}

// A root gives 0 whatever its place among the roots.
int Object::sibling_index() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name : name; }

// Only roots are listed as kept, so the climb to the root makes any descendant of a kept root
// count too.
bool Object::kept_across_loads() const {
  const Object* r = this;
  while (r->parent_) r = r->parent_;
  Engine* e = Engine::current();
  if (!e) return false;
  for (auto& k : e->kept_roots())
    if (k.get() == r) return true;
  return false;
}

// Hooks depend on the effective state, not the flag. Switching on a child of an inactive parent
// goes from false to false: the flag is stored and the tree version rises, but no hook runs.
void Object::set_active(bool on) {
  if (active_ == on) return;
  bool was = active_in_hierarchy();
  active_ = on;
  tree_changed();
  bool now = active_in_hierarchy();
  if (was == now || !in_world_) return;
  if (Engine* e = Engine::current()) {
    if (now) e->object_activated(*this);
    else e->object_deactivated(*this);
  }
}

void Object::transform_changed(std::uint64_t stamp) {
  world_dirty_ = true;
  world_version_ = stamp;
  if (transform_heard_)
    for (auto& c : components_)
      if (c->hears_transform_) c->on_transform_changed();
}

// One stamp serves the whole subtree: if the counter was 7, the object and all its descendants get
// 8.
void Object::mark_transform_dirty() {
  std::uint64_t stamp = ++g_transform_stamp;
  // Most moving objects are leaves that nothing listens to: no walk, no call.
  if (children_.empty()) {
    if (transform_heard_) transform_changed(stamp);
    else world_dirty_ = true, world_version_ = stamp;
    return;
  }
  walk([stamp](Object& o) { o.transform_changed(stamp); });
}

void Object::set_local_position(Vec3 p) {
  if (pos_ == p) return;
  pos_ = p;
  mark_transform_dirty();
}

void Object::set_local_rotation(float deg) {
  if (rot_ == deg) return;
  rot_ = deg;
  mark_transform_dirty();
}

void Object::set_local_scale(Vec2 s) {
  if (scale_ == s) return;
  scale_ = s;
  mark_transform_dirty();
}

// Rebuilds on demand, climbing through dirty ancestors first. This relies on every move marking
// all descendants dirty; otherwise a child would keep a matrix built from its parent's old place.
const Affine& Object::world_matrix() const {
  if (world_dirty_) {
    Affine local = Affine::trs(pos_, rot_, scale_);
    world_ = parent_ ? parent_->world_matrix() * local : local;
    world_dirty_ = false;
  }
  return world_;
}

Vec3 Object::world_position() const {
  const Affine& m = world_matrix();
  return {m.tx, m.ty, m.tz};
}

// x and y go through the parent's inverse matrix, but z is a plain offset: world z 5 under a
// parent at z 3 becomes local z 2.
void Object::set_world_position(Vec3 p) {
  if (!parent_) { set_local_position(p); return; }
  Affine inv = parent_->world_matrix().inverse();
  Vec2 l = inv.apply({p.x, p.y});
  set_local_position(Vec3{l.x, l.y, p.z - parent_->world_matrix().tz});
}

// Multiplies scales per axis up to the root and ignores rotation, so 2 under a parent of 0.5 gives
// 1.
Vec2 Object::world_scale() const {
  Vec2 s = scale_;
  for (Object* p = parent_; p; p = p->parent_) s = {s.x * p->scale_.x, s.y * p->scale_.y};
  return s;
}

// Owner and type are set before the engine hears of the component, so hooks can use both.
// transform_heard_ is raised here so that moves know to notify this object's components.
Component& Object::attach(std::unique_ptr<Component> c, bool run_hooks) {
  Component& ref = *c;
  c->owner_ = this;
  if (c->hears_transform_) transform_heard_ = true;
  if (!c->type_) c->type_ = TypeRegistry::instance().find_for(*c);
  components_.push_back(std::move(c));
  tree_changed();
  if (in_world_)
    if (Engine* e = Engine::current()) e->component_added(ref, run_hooks);
  return ref;
}

// With several components of one type, the first attached is returned.
Component* Object::get_component(std::string_view type_name) const {
  for (auto& c : components_)
    if (c->type_name() == type_name) return c.get();
  return nullptr;
}

// Only queues the request, so the component stays attached and findable for now. The Ref lets the
// queue notice that the object has been freed meanwhile.
void Object::remove_component(Component* c) {
  if (Engine* e = Engine::current()) e->component_removals.emplace_back(Ref<Object>(this), c);
}

}  // namespace eng
