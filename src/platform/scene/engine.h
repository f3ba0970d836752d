#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace eng {

class Backend;
class TweenSystem;
class TriggerWorld;
class Input;
class SpriteManifest;
class SoundManifest;
class PrefStore;
class AudioSystem;
class Camera;
struct SceneTweenDef;
class SceneTweens;

struct SceneInfo {
  int index = -1;
  std::string name;
};

// Where scene files come from: build index -> JSON file.
using SceneLocator = std::function<std::optional<std::filesystem::path>(int index)>;

// The running game: the object tree, the frame loop and every engine subsystem.
// One engine is current at a time (tests make their own).
class Engine {
 public:
  explicit Engine(std::unique_ptr<Backend> backend = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine* current();

  // Runs one frame in the documented order.
  void frame();
  // The picture a screen taller than wide shows instead of the game (Backend::held).
  static constexpr const char* kTurnPicture = "ui/turn_device";
  void run_frames(int n) { for (int i = 0; i < n; ++i) frame(); }
  // Runs frames until at least `seconds` of game time have passed.
  void run_for(double seconds);

  GameClock& clock() { return clock_; }
  const GameClock& clock() const { return clock_; }
  Micros real_now() const { return real_now_; }
  RoutineScheduler& routines() { return routines_; }
  TweenSystem& tweens() { return *tweens_; }
  SceneTweens& scene_tweens() { return *scene_tweens_; }
  TriggerWorld& triggers() { return *triggers_; }
  Input& input() { return *input_; }
  AudioSystem& audio() { return *audio_; }
  Backend* backend() { return backend_.get(); }
  void set_backend(std::unique_ptr<Backend> b);

  // Assets.
  const SpriteManifest& sprites() const { return *sprites_; }
  SpriteManifest& sprites() { return *sprites_; }
  void set_sprites(std::unique_ptr<SpriteManifest> m);
  const SoundManifest& sounds() const { return *sounds_; }
  SoundManifest& sounds() { return *sounds_; }
  void set_sounds(std::unique_ptr<SoundManifest> m);
  PrefStore& prefs();
  void set_prefs(std::unique_ptr<PrefStore> p);

  // Object tree.
  Object& create_object(std::string name, Object* parent = nullptr);
  // Takes ownership of a prepared subtree as a root of the loaded scene; runs hooks.
  Object& adopt_root(std::unique_ptr<Object> o, bool run_hooks = true);
  // First active object with exactly that name, scene first, then kept objects. Null when none;
  // the first miss of each name is logged once.
  Object* find(std::string_view name);
  Object* find_quiet(std::string_view name) const;  // no log
  // Any object (active or not) by name or "A/B", "A/#0" path, hierarchy order.
  Object* find_path(std::string_view path) const;
  void destroy(Object* o);
  void keep_across_loads(Object* o);
  const std::vector<std::unique_ptr<Object>>& scene_roots() const { return scene_roots_; }
  const std::vector<std::unique_ptr<Object>>& kept_roots() const { return kept_roots_; }
  template <class F> void walk_all(F&& fn) {
    for (std::size_t i = 0; i < scene_roots_.size(); ++i) scene_roots_[i]->walk(fn);
    for (std::size_t i = 0; i < kept_roots_.size(); ++i) kept_roots_[i]->walk(fn);
  }
  template <class T> T* find_component() {
    T* found = nullptr;
    walk_all([&](Object& o) {
      if (!found && o.active_in_hierarchy())
        if (auto* c = o.get<T>()) found = c;
    });
    return found;
  }

  // Calls the named operation on every component of `target` that has it. Returns how many ran.
  int call(Object* target, std::string_view op, std::optional<int> arg = std::nullopt);

  // Scenes.
  void set_scene_locator(SceneLocator l) { locator_ = std::move(l); }
  // Called when a scene requested during play cannot be loaded (its file missing or damaged; the
  // reasons are in the log), so that the game can say so instead of staying on the last screen.
  using LoadFailure = std::function<void(int build_index)>;
  void set_load_failure(LoadFailure f) { load_failure_ = std::move(f); }
  void request_load(int build_index);
  std::optional<int> pending_load() const { return pending_load_; }
  // Loads at once (used by boot and tests); false with a logged reason on failure.
  bool load_now(int build_index);
  bool load_file_now(const std::filesystem::path& file, int build_index = -1);
  // A scene about to be loaded (the loading screen's destination, the screen a button leads to):
  // the pages its load will name are handed to the backend now (Backend::prepare_atlases), so
  // that its first frame need not decode them. The file is read here and let go; false when it
  // cannot be read.
  bool prepare_load(int build_index);
  const SceneInfo& scene() const { return scene_; }
  Camera* main_camera();

  // Links opened by the game (the backend opens them for real when it can; one it refuses is
  // reported as refused). opened_links() keeps the latest kKeptLinks.
  void open_link(const std::string& url);
  const std::vector<std::string>& opened_links() const { return links_; }
  static constexpr std::size_t kKeptLinks = 64;

  // Lifecycle hooks used by Object (public for the object tree only).
  void object_activated(Object& o);
  void object_deactivated(Object& o);
  void component_added(Component& c, bool run_hooks);
  void behaviour_enabled(Behaviour& b, bool on);

 private:
  void present_turn_picture();
  void run_starts();
  void run_updates();
  void collect_updates();
  void walk_updates_after(Behaviour* last);
  void remove_pending();
  void unload_scene();
  void free_object(std::unique_ptr<Object> o);
  void object_freed(Object& o);
  // Moving an object out of a list that is being walked would skip or repeat its neighbours, so
  // keep_across_loads() inside a walk takes effect when the outermost walk ends.
  struct TreeWalk {
    explicit TreeWalk(Engine& e) : e(e) { ++e.tree_walks_; }
    ~TreeWalk();
    Engine& e;
  };
  void move_to_kept(Object* o);
  void hand_asset_files();
  void hand_scene_atlases();
  void watch_put_away();
  void settle_prefs();

  std::unique_ptr<Backend> backend_;
  GameClock clock_;
  Micros real_now_ = 0;
  RoutineScheduler routines_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<SceneTweens> scene_tweens_;
  std::unique_ptr<TriggerWorld> triggers_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<SpriteManifest> sprites_;
  std::unique_ptr<SoundManifest> sounds_;
  std::unique_ptr<PrefStore> prefs_;
  std::vector<std::unique_ptr<Object>> scene_roots_;
  std::vector<std::unique_ptr<Object>> kept_roots_;
  std::vector<Ref<Object>> destroy_queue_;
  std::vector<Ref<Behaviour>> start_queue_;
  std::vector<Behaviour*> updates_;
  std::uint64_t updates_version_ = 0;
  std::vector<std::string> links_;
  SceneLocator locator_;
  LoadFailure load_failure_;
  std::optional<int> pending_load_;
  SceneInfo scene_;
  Ref<Camera> main_camera_;
  Engine* previous_ = nullptr;
  bool in_frame_ = false;
  int tree_walks_ = 0;
  std::uint64_t deactivations_ = 0;
  std::vector<Ref<Object>> pending_keeps_;
 public:
  // Removal queue for components (deferred).
  std::vector<std::pair<Ref<Object>, Component*>> component_removals;
};

inline Engine& engine() { return *Engine::current(); }

}  // namespace eng
