#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/input/input.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/prefs/memory_storage.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/tween/scene_tweens.h"
#include "platform/tween/tween.h"

namespace eng {

namespace {
// The engine built last and still alive. Each engine remembers the one before it and puts it back
// when it goes, so engines must be destroyed in the reverse order of their construction.
Engine* g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  previous_ = g_current;
  g_current = this;
  register_engine_types();
  if (!backend_) backend_ = std::make_unique<HeadlessBackend>();
  watch_put_away();
  tweens_ = std::make_unique<TweenSystem>();
  scene_tweens_ = std::make_unique<SceneTweens>();
  triggers_ = std::make_unique<TriggerWorld>();
  input_ = std::make_unique<Input>();
  audio_ = std::make_unique<AudioSystem>();
  sprites_ = std::make_unique<SpriteManifest>();
  sounds_ = std::make_unique<SoundManifest>();
  hand_asset_files();
  log().set_time_source([this] { return std::pair{clock_.now(), clock_.frame()}; });
}

Engine::~Engine() {
  // The player is leaving: everything set is on disk before the game goes.
  if (prefs_) prefs_->flush();
  // Hooks may still reach the engine while the tree goes away.
  in_frame_ = true;
  routines_.stop_all();
  for (auto& r : scene_roots_) r->set_in_world(false);
  for (auto& r : kept_roots_) r->set_in_world(false);
  scene_roots_.clear();
  kept_roots_.clear();
  tree_changed();
  routines_.stop_all();
  log().set_time_source(nullptr);
  g_current = previous_;
}

void Engine::set_backend(std::unique_ptr<Backend> b) {
  backend_ = b ? std::move(b) : std::make_unique<HeadlessBackend>();
  watch_put_away();
  hand_asset_files();
}
void Engine::set_sprites(std::unique_ptr<SpriteManifest> m) {
  sprites_ = std::move(m);
  hand_asset_files();
}
void Engine::set_sounds(std::unique_ptr<SoundManifest> m) {
  sounds_ = std::move(m);
  hand_asset_files();
}

void Engine::hand_asset_files() {
  AssetFiles files;
  files.atlases = sprites_->atlases();
  files.atlas_extents = sprites_->atlas_extents();
  for (const SoundDef& d : sounds_->sounds()) files.sounds.emplace(d.name, d.file);
  backend_->set_asset_files(files);
}
// The pages of what the objects in play show: a sprite on an inactive object, a disabled one or one
// only named in a list comes from a page loaded when it is first drawn, so a scene that names a
// whole wardrobe does not hold every page of it.
namespace {
// The camera the picture is seen through: the first main camera in play, else the first in play.
Camera* camera_of(const std::vector<Object*>& roots) {
  Camera* first = nullptr;
  for (Object* r : roots)
    r->walk([&](Object& o) {
      if ((first && first->main) || !o.active_in_hierarchy()) return;
      if (auto* c = o.get<Camera>(); c && c->enabled() && (!first || c->main)) first = c;
    });
  return first;
}
void add_pages_shown(Object& o, const SpriteManifest& sprites, std::set<int>& pages) {
  if (!o.active_in_hierarchy()) return;
  if (const auto* s = o.get<Sprite>(); s && s->enabled() && s->sprite) {
    pages.insert(s->sprite->atlas);
    if (s->mirror_beyond) pages.insert(sprites.beyond(*s->sprite).atlas);  // what the bars show
  }
}
}  // namespace
void Engine::hand_scene_atlases() {
  std::set<int> pages;
  walk_all([&](Object& o) { add_pages_shown(o, *sprites_, pages); });
  backend_->use_atlases(std::vector<int>(pages.begin(), pages.end()));
}
void Engine::set_prefs(std::unique_ptr<PrefStore> p) { prefs_ = std::move(p); }

// A game put away may never come back to the front: what it set is saved before it stands still.
void Engine::watch_put_away() {
  backend_->set_put_away_hook([this] {
    if (prefs_) prefs_->flush();
  });
}

// The saved keys' news once a frame (reports, writes now on disk). A fixed-step run waits for its
// writes instead, so that what it reports falls on the same frame in every run of it.
void Engine::settle_prefs() {
  if (!prefs_) return;
  if (clock_.fixed()) prefs_->flush();
  else prefs_->poll();
}

PrefStore& Engine::prefs() {
  if (!prefs_) {
    // Tests and tools that never chose a folder get a store that lives in memory only.
    prefs_ = std::make_unique<PrefStore>(make_memory_storage(), [](const std::string& m) { log_line(m); });
  }
  return *prefs_;
}

// ---- frame -------------------------------------------------------------------

void Engine::frame() {
  in_frame_ = true;
  Micros measured = backend_->measured_frame_time();
  // A screen taller than wide shows the turn-your-device picture. Where time is real the game also
  // stands still until the screen is landscape again, so nothing happens unseen; a fixed-step run
  // (scripted, offscreen) goes on under the picture, so its waits still end.
  const bool held = backend_->held();
  if (held && !clock_.fixed()) {
    std::vector<PointerSample> ignored;
    backend_->pump(ignored);
    if (backend_->draws()) present_turn_picture();
    settle_prefs();
    in_frame_ = false;
    return;
  }
  clock_.advance(measured);
  real_now_ += clock_.fixed() ? clock_.dt() : std::max<Micros>(measured, 0);
  routines_.set_now(clock_.now(), real_now_, clock_.frame());

  std::vector<PointerSample> samples;
  backend_->pump(samples);          // (1)
  input_->sample(samples);
  input_->deliver();                // (2)
  triggers_->step();                // (3)
  run_starts();                     // (4)
  run_updates();                    // (5)
  routines_.tick(clock_.now(), real_now_, clock_.frame());  // (6)
  tweens_->advance(clock_.dt());    // (7)
  remove_pending();                 // (8)
  bool loaded = false;
  if (pending_load_) {              // (9)
    int index = *pending_load_;
    pending_load_.reset();
    if (!load_now(index)) {
      events().emit("scene", "failed", {{"index", index}});
      if (load_failure_) load_failure_(index);
    }
    loaded = true;
  }
  // A scene just loaded has not started yet (its starts run next frame): the screen keeps the last
  // picture for one frame rather than show the new scene before its start hooks set it up.
  if (backend_->draws() && held) {
    present_turn_picture();
  } else if (backend_->draws() && !loaded) {  // (10)
    DrawList list;
    build_draw_list(list);
    backend_->present(list);
  }
  settle_prefs();                   // (11)
  in_frame_ = false;
}

void Engine::present_turn_picture() {
  constexpr Color kPaper{0.99f, 0.94f, 0.97f, 1};
  DrawList list;
  list.clear = kPaper;
  DrawItem paper;  // the whole screen, bars included
  paper.kind = DrawItem::Kind::Rect;
  paper.ui = true;
  paper.bleed = true;
  paper.local = {-8000, -8000, 8000, 8000};
  paper.color = kPaper;
  list.items.push_back(paper);
  if (const SpriteDef* picture = sprites_ ? sprites_->by_id(kTurnPicture) : nullptr) {
    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.ui = true;
    item.sprite = picture;
    const LocalRect r = local_bounds(*picture);
    const float k = picture->ppu * 1.2f;  // UI sprites: one sprite pixel a canvas unit; a little larger
    item.local = {r.l * k, r.b * k, r.r * k, r.t * k};
    item.color = {1, 1, 1, 1};
    list.items.push_back(item);
  }
  backend_->present(list);
}

// Runs whole frames, so it may pass the end: with steps of 20 ms, 0.05 s takes three frames and
// stops at 60 ms. The clock has to move forward, or the loop does not end.
void Engine::run_for(double seconds) {
  Micros end = clock_.now() + seconds_to_micros(seconds);
  while (clock_.now() < end) frame();
}

void Engine::run_starts() {
  // Starts queued while running starts run in the same step. The queue holds handles: a behaviour
  // may be freed between being queued and this step (made and destroyed in one update).
  for (std::size_t i = 0; i < start_queue_.size(); ++i) {
    Behaviour* b = start_queue_[i].get();
    if (!b || b->started_ || !b->live() || b->object().destroy_pending()) continue;
    b->started_ = true;
    b->start_pending_ = false;
    tree_changed();
    b->start();
  }
  // The ones not live yet are queued again when they become live.
  for (auto& b : start_queue_)
    if (b) b->start_pending_ = false;
  start_queue_.clear();
}

// The behaviours to update, in hierarchy order, as the walk below would find them; kept while the
// tree stays as it is, so a frame of a large scene that changes nothing costs a loop over them.
void Engine::collect_updates() {
  updates_.clear();
  auto visit = [this](auto& self, Object& o) -> void {
    if (!o.active_self() || o.destroy_pending()) return;
    for (auto& c : o.components())
      if (c->is_behaviour() && c->enabled() && static_cast<Behaviour*>(c.get())->started_)
        updates_.push_back(static_cast<Behaviour*>(c.get()));
    for (auto& child : o.children()) self(self, *child);
  };
  for (auto& r : scene_roots_) visit(visit, *r);
  for (auto& r : kept_roots_) visit(visit, *r);
  updates_version_ = tree_version();
}

void Engine::run_updates() {
  TreeWalk walk(*this);
  if (updates_version_ != tree_version()) collect_updates();
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    updates_[i]->update();
    // The update changed the tree: the rest of the step walks it as it is now.
    if (updates_version_ != tree_version()) {
      walk_updates_after(updates_[i]);
      return;
    }
  }
}

void Engine::walk_updates_after(Behaviour* last) {
  // An update may deactivate any ancestor of the object being walked; that takes the rest of the
  // ancestor's subtree out of play at once. Checked only when a deactivation happened. Until
  // `last` is found the walk only looks for it: everything before it has had its update.
  bool skipping = true;
  auto visit = [&](auto& self, Object& o) -> void {
    if (!skipping && (!o.active_self() || o.destroy_pending())) return;
    auto still_in_play = [&](std::uint64_t before) { return deactivations_ == before || o.active_in_hierarchy(); };
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (skipping) {
        if (c != last) continue;
        skipping = false;
        if (!o.active_in_hierarchy()) return;
        continue;
      }
      if (!c->is_behaviour() || !c->enabled()) continue;
      auto* b = static_cast<Behaviour*>(c);
      if (!b->started_) continue;
      std::uint64_t before = deactivations_;
      b->update();
      if (!still_in_play(before)) return;
    }
    for (std::size_t i = 0; i < o.children().size(); ++i) {
      std::uint64_t before = deactivations_;
      bool was_skipping = skipping;
      self(self, *o.children()[i]);
      if (skipping) continue;
      // `last` was in that child's subtree: this object is one of its ancestors.
      if (was_skipping ? !o.active_in_hierarchy() : !still_in_play(before)) return;
    }
  };
  for (std::size_t i = 0; i < scene_roots_.size(); ++i) visit(visit, *scene_roots_[i]);
  for (std::size_t i = 0; i < kept_roots_.size(); ++i) visit(visit, *kept_roots_[i]);
}

// ---- lifecycle -----------------------------------------------------------------

void Engine::behaviour_enabled(Behaviour& b, bool on) {
  // on_enable may lead to the behaviour being freed, so the handle is tested before it is touched
  // again.
  Ref<Component> keep(&b);
  if (on) {
    b.on_enable();
    if (keep && !b.started_ && !b.start_pending_) {
      b.start_pending_ = true;
      start_queue_.emplace_back(&b);
    }
  } else {
    b.on_disable();
  }
}

// Brings a subtree into play from the top down. Each behaviour gets awake and on_enable before the
// next component is reached, so an awake hook cannot count on its later siblings or its children
// having awoken. Children switched off by their own flag are left out with everything below them,
// and get awake when they are first activated.
void Engine::object_activated(Object& root) {
  TreeWalk walk(*this);
  auto visit = [&](auto& self, Object& o) -> void {
    if (!o.active_self()) return;
    Ref<Object> keep(&o);
    // Components and children added by these hooks were brought into play as they were added.
    std::size_t components = o.components().size(), children = o.children().size();
    for (std::size_t i = 0; i < components && keep; ++i) {
      Component* c = o.components()[i].get();
      if (c->is_behaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        // Marked first, so that a nested activation from inside awake does not run it twice.
        // Disabled behaviours are awoken too; only on_enable depends on the enabled flag.
        if (!b->awoken_) { b->awoken_ = true; b->awake(); }
        // awake may have disabled the behaviour, deactivated an ancestor or freed the object, so
        // all three are checked again.
        if (keep && b->enabled() && o.active_in_hierarchy()) behaviour_enabled(*b, true);
      } else {
        c->on_state_changed();
      }
    }
    if (!keep) return;
    for (std::size_t i = 0; i < children && i < o.children().size(); ++i) self(self, *o.children()[i]);
  };
  visit(visit, root);
}

void Engine::object_deactivated(Object& root) {
  TreeWalk walk(*this);
  // Tells an update walk in progress to check again whether its objects are still in play.
  ++deactivations_;
  auto visit = [&](auto& self, Object& o, bool is_root) -> void {
    // The root is visited whatever its own flag says. A child that is off by itself was out of
    // play already and must not get on_disable again.
    if (!is_root && !o.active_self()) return;
    Ref<Object> keep(&o);
    for (std::size_t i = 0; i < o.components().size() && keep; ++i) {
      Component* c = o.components()[i].get();
      if (c->is_behaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        // Routines stop for disabled behaviours as well, while on_disable goes only to those
        // awoken and enabled.
        routines_.stop_owned_by(b);
        if (b->awoken_ && b->enabled()) b->on_disable();
      } else {
        c->on_state_changed();
      }
    }
    if (!keep) return;
    for (std::size_t i = 0; i < o.children().size(); ++i) self(self, *o.children()[i], false);
  };
  visit(visit, root, true);
}

// On an inactive object nothing runs now; object_activated gives the component its hooks when the
// object comes into play.
void Engine::component_added(Component& c, bool run_hooks) {
  if (!run_hooks || !c.owner() || !c.owner()->active_in_hierarchy()) return;
  if (c.is_behaviour()) {
    auto& b = static_cast<Behaviour&>(c);
    Ref<Component> keep(&c);
    if (!b.awoken_) { b.awoken_ = true; b.awake(); }
    if (keep && b.enabled()) behaviour_enabled(b, true);
  } else {
    c.on_state_changed();
  }
}

// ---- object tree ---------------------------------------------------------------

Object& Engine::create_object(std::string name, Object* parent) {
  auto o = std::make_unique<Object>(std::move(name));
  if (parent) return parent->add_child(std::move(o));
  return adopt_root(std::move(o));
}

Object& Engine::adopt_root(std::unique_ptr<Object> o, bool run_hooks) {
  Object& ref = *o;
  scene_roots_.push_back(std::move(o));
  tree_changed();
  ref.set_in_world(true);
  ref.mark_transform_dirty();
  if (run_hooks && ref.active_in_hierarchy()) object_activated(ref);
  return ref;
}

// Depth first, scene roots before kept ones, and the first match wins. Inactive objects and those
// waiting for destruction are passed over together with their subtrees.
Object* Engine::find_quiet(std::string_view name) const {
  Object* found = nullptr;
  auto visit = [&](auto& self, Object& o) -> void {
    if (found || !o.active_self() || o.destroy_pending()) return;
    if (o.name == name) { found = &o; return; }
    for (auto& c : o.children()) self(self, *c);
  };
  for (auto& r : scene_roots_) visit(visit, *r);
  for (auto& r : kept_roots_) visit(visit, *r);
  return found;
}

Object* Engine::find(std::string_view name) {
  Object* o = find_quiet(name);
  if (!o) {
    // The scene is part of the key, so the same name missing from two scenes makes two separate
    // keys.
    std::string key = "find:" + scene_.name + ":" + std::string(name);
    log().write_once(key, "missing scene object '" + std::string(name) + "' in scene " + scene_.name);
  }
  return o;
}

namespace {
// Unlike find_quiet, this also returns inactive objects and those waiting for destruction.
Object* find_any(const std::vector<std::unique_ptr<Object>>& roots, std::string_view name) {
  Object* found = nullptr;
  auto visit = [&](auto& self, Object& o) -> void {
    if (found) return;
    if (o.name == name) { found = &o; return; }
    for (auto& c : o.children()) self(self, *c);
  };
  for (auto& r : roots) visit(visit, *r);
  return found;
}
}  // namespace

// The first part may name an object at any depth; each later part names a child of the object
// before it, or gives its index after a '#'. "Canvas/Panel/#2" finds Canvas anywhere, takes its
// child Panel, then asks that for child 2. A step that finds nothing ends the walk with null.
Object* Engine::find_path(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  Object* cur = find_any(scene_roots_, head);
  if (!cur) cur = find_any(kept_roots_, head);
  while (cur && slash != std::string_view::npos) {
    path = path.substr(slash + 1);
    slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty() && part[0] == '#') {
      std::size_t idx = 0;
      for (char ch : part.substr(1)) {
        if (ch < '0' || ch > '9') return nullptr;
        // Builds the index digit by digit: "#12" goes 0, 1, 12. Any other character gives null for
        // the whole path.
        idx = idx * 10 + static_cast<std::size_t>(ch - '0');
      }
      cur = cur->child(idx);
    } else {
      cur = cur->child(part);
    }
  }
  return cur;
}

void Engine::destroy(Object* o) {
  if (!o || o->destroy_pending_) return;
  o->destroy_pending_ = true;
  tree_changed();
  destroy_queue_.emplace_back(o);
}

void Engine::keep_across_loads(Object* o) {
  if (!o) return;
  // Moving a root during a walk would upset its indexes. With roots A, B, C and A moved during its
  // own update, B would slide into A's place and be skipped, and A would be updated again among
  // the kept roots.
  if (tree_walks_ > 0) {
    pending_keeps_.emplace_back(o);
    return;
  }
  move_to_kept(o);
}

Engine::TreeWalk::~TreeWalk() {
  // Walks nest, as when an update activates another object, so only the outermost one carries out
  // the waiting moves. They are held as handles because an object may be gone by then.
  if (--e.tree_walks_ > 0) return;
  auto keeps = std::move(e.pending_keeps_);
  e.pending_keeps_.clear();
  for (auto& k : keeps)
    if (Object* o = k.get()) e.move_to_kept(o);
}

void Engine::move_to_kept(Object* o) {
  Object* root = o;
  std::unique_ptr<Object> owned;
  if (o->parent()) {
    owned = o->parent()->detach_child(o);
  } else {
    auto it = std::find_if(scene_roots_.begin(), scene_roots_.end(), [&](auto& p) { return p.get() == root; });
    if (it == scene_roots_.end()) return;  // kept already
    owned = std::move(*it);
    scene_roots_.erase(it);
  }
  kept_roots_.push_back(std::move(owned));
  tree_changed();
}

// Runs the last hooks of a subtree without freeing anything. on_disable comes before on_destroy
// and goes only to behaviours that were in play; on_destroy goes to each one that was ever awoken,
// and those never awoken get neither.
void Engine::object_freed(Object& o) {
  TreeWalk walk(*this);
  // Hooks first for the whole subtree, then the memory.
  auto visit = [&](auto& self, Object& x, bool was_active) -> void {
    bool active = was_active && x.active_self();
    for (auto& c : x.components()) {
      if (!c->is_behaviour()) continue;
      auto* b = static_cast<Behaviour*>(c.get());
      routines_.stop_owned_by(b);
      if (active && b->awoken_ && b->enabled()) b->on_disable();
      if (b->awoken_) b->on_destroy();
    }
    for (std::size_t i = 0; i < x.children().size(); ++i) self(self, *x.children()[i], active);
  };
  bool active = o.parent() ? o.parent()->active_in_hierarchy() : true;
  visit(visit, o, active);
}

// The hooks run first, while the object is still in the world and its tweens exist. The tweens are
// killed before the memory goes, so that none is left pointing at a freed object.
void Engine::free_object(std::unique_ptr<Object> o) {
  object_freed(*o);
  tweens_->kill_all(*o);
  o->set_in_world(false);
  o.reset();
}

void Engine::remove_pending() {
  for (std::size_t i = 0; i < component_removals.size(); ++i) {
    Ref<Object> obj = component_removals[i].first;
    Component* comp = component_removals[i].second;
    Object* o = obj.get();
    if (!o) continue;
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == comp; });
    if (it == list.end()) continue;
    if ((*it)->is_behaviour()) {
      auto* b = static_cast<Behaviour*>(it->get());
      routines_.stop_owned_by(b);
      if (o->active_in_hierarchy() && b->awoken_ && b->enabled()) b->on_disable();
      if (b->awoken_) b->on_destroy();
    }
    auto owned = std::move(*it);
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return !p; }));
    tree_changed();
    owned.reset();
  }
  component_removals.clear();

  // Destruction may queue more destruction (on_destroy hooks); loop until quiet.
  while (!destroy_queue_.empty()) {
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& ref : queue) {
      Object* o = ref.get();
      if (!o) continue;
      std::unique_ptr<Object> owned;
      if (o->parent()) {
        owned = o->parent()->detach_child(o);
      } else {
        for (auto* roots : {&scene_roots_, &kept_roots_}) {
          auto it = std::find_if(roots->begin(), roots->end(), [&](auto& p) { return p.get() == o; });
          if (it != roots->end()) { owned = std::move(*it); roots->erase(it); tree_changed(); break; }
        }
      }
      if (owned) free_object(std::move(owned));
    }
  }
}

// Runs the operation on each component whose type has it and returns how many did; a null target
// gives 0 without a log line. Components are held as handles, so one freed by an earlier operation
// is skipped.
int Engine::call(Object* target, std::string_view op, std::optional<int> arg) {
  if (!target) return 0;
  int ran = 0;
  Ref<Object> keep(target);
  // Copy: an operation may add or remove components.
  std::vector<Ref<Component>> comps;
  for (auto& c : target->components()) comps.emplace_back(c.get());
  for (auto& rc : comps) {
    Component* c = rc.get();
    if (!c || !keep) continue;
    const TypeInfo* t = c->type();
    const OpDesc* d = t ? t->op(op) : nullptr;
    if (!d) continue;
    ++ran;
    d->call(*c, arg);
  }
  if (ran == 0)
    log().write_once("op:" + std::string(op), "unknown operation '" + std::string(op) + "' on object '" +
                                                   (keep ? keep->name : std::string("?")) + "' in scene " + scene_.name);
  return ran;
}

// ---- scenes ----------------------------------------------------------------------

void Engine::request_load(int build_index) {
  pending_load_ = build_index;
  events().emit("scene", "request", {{"index", build_index}});
}

void Engine::unload_scene() {
  auto roots = std::move(scene_roots_);
  scene_roots_.clear();
  tree_changed();
  for (auto& r : roots) free_object(std::move(r));
  scene_tweens_->clear();
  scene_tweens_->entries().clear();
}

bool Engine::load_now(int build_index) {
  std::optional<std::filesystem::path> file = locator_ ? locator_(build_index) : std::nullopt;
  if (!file) {
    log_line("no scene with build index " + std::to_string(build_index));
    return false;
  }
  return load_file_now(*file, build_index);
}

bool Engine::prepare_load(int build_index) {
  std::optional<std::filesystem::path> file = locator_ ? locator_(build_index) : std::nullopt;
  if (!file) return false;
  SceneLoadResult result = read_scene_file(*file, TypeRegistry::instance(), *sprites_, kept_roots_);
  if (!result.ok) return false;
  // What hand_scene_atlases will name once it is loaded: its objects and the kept ones; and its
  // picture as the file places it, which says how large each page is drawn.
  std::set<int> pages;
  std::vector<Object*> roots;
  for (auto& r : result.roots) roots.push_back(r.get());
  for (auto& r : kept_roots_) roots.push_back(r.get());
  for (Object* r : roots) r->walk([&](Object& o) { add_pages_shown(o, *sprites_, pages); });
  DrawList picture;
  build_draw_list(picture, roots, camera_of(roots));
  backend_->prepare_atlases(std::vector<int>(pages.begin(), pages.end()), picture);
  return true;
}

bool Engine::load_file_now(const std::filesystem::path& file, int build_index) {
  // The file is read in full before the old scene is touched, so a failed load leaves that scene
  // running. Errors are logged even when the scene is usable.
  SceneLoadResult result = read_scene_file(file, TypeRegistry::instance(), *sprites_, kept_roots_);
  for (auto& e : result.errors) log_line(e);
  if (!result.ok) return false;
  unload_scene();
  main_camera_ = nullptr;
  // A negative build index means the caller has none, and the one read from the file is used.
  scene_.index = build_index >= 0 ? build_index : result.index;
  scene_.name = result.name;
  events().emit("scene", "load", {{"index", scene_.index}, {"name", scene_.name}});
  std::vector<Object*> roots;
  for (auto& r : result.roots) {
    roots.push_back(r.get());
    // Adopted without hooks, so that an awake in the first root can already find objects in the
    // last.
    adopt_root(std::move(r), false);
  }
  for (auto& def : result.tweens) scene_tweens_->add(std::move(def));
  // Done before the hooks, so the pages follow the active state as the file gives it.
  hand_scene_atlases();
  for (Object* r : roots) {
    Ref<Object> keep(r);
    if (keep && r->active_in_hierarchy()) object_activated(*r);
  }
  // Follows the awake and on_enable hooks, but comes before the start hooks, which run in the next
  // frame.
  scene_tweens_->start_autoplay();
  return true;
}

Camera* Engine::main_camera() {
  if (Camera* c = main_camera_.get(); c && c->live()) return c;
  std::vector<Object*> roots;
  for (auto& r : scene_roots_) roots.push_back(r.get());
  for (auto& r : kept_roots_) roots.push_back(r.get());
  main_camera_ = Ref<Camera>(camera_of(roots));
  return main_camera_.get();
}

void Engine::open_link(const std::string& url) {
  const std::string refused = backend_->open_link(url);
  if (!refused.empty()) {
    events().emit("link", "refused", {{"url", url}, {"why", refused}});
    log_line("link not opened: " + refused);
    return;
  }
  // What automation reads; a long run opens links without end, so only the latest are kept.
  if (links_.size() >= kKeptLinks) links_.erase(links_.begin());
  links_.push_back(url);
  events().emit("link", "open", {{"url", url}});
}

}  // namespace eng
