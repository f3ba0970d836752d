/*
 * Builds an engine from the options and runs it, either a frame at a time with errors thrown or in
 * a loop that simply ends. The engine owns a wrapper around the chosen backend, and the runner
 * keeps a plain pointer to it for swapping the input source and asking whether the window closed.
 * Pointer samples pass from the inner backend through the wrapper's pump, where a close or a stop
 * signal is also noticed. Game state, log and events belong to the process, so constructing a
 * second runner wipes what the first one left there.
 */
#include "app/game_runner.h"

#include <algorithm>

#include "app/damaged_screen.h"
#include "app/pressables.h"
#include "core/GameLanguage.h"
#include "core/GameManager.h"
#include "core/SavedKeys.h"
#include "core/SceneCatalogue.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/base/random.h"
#include "platform/base/stop_signal.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/prefs/memory_storage.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/validator.h"

namespace salon {

namespace fs = std::filesystem;

// The backend the game was given, with its pointer input passed through the input source, and a
// note of when the player closed the window.
class GameRunner::WatchedBackend : public eng::Backend {
 public:
  // A null backend becomes a headless one here, so the forwarding methods below use inner_ without
  // a check.
  explicit WatchedBackend(std::unique_ptr<eng::Backend> inner)
      : inner_(inner ? std::move(inner) : std::make_unique<eng::HeadlessBackend>()) {}
  std::string name() const override { return inner_->name(); }
  bool pump(std::vector<eng::PointerSample>& out) override {
    // A stop signal (Ctrl-C, SIGTERM) closes the game as the window's close button does.
    if (!source_) {
      // closed_ is only ever set, so once a pump has seen the close or the signal, each later pump
      // returns false too.
      if (!inner_->pump(out) || eng::stop_signal()) closed_ = true;
      if (inner_->take_back_press()) press_back(out);
      return !closed_;
    }
    // With a source set, the backend's own samples go into a separate list: they reach the game
    // only if the source copies them to out. Back presses are not turned into taps on this path.
    std::vector<eng::PointerSample> own;
    if (!inner_->pump(own) || eng::stop_signal()) closed_ = true;
    source_(own, out);
    // The inner backend did not produce these samples itself, so it is told that input arrived.
    if (!out.empty()) inner_->note_input();
    return !closed_;
  }
  // Escape taps the screen's back or home button, as the player's own tap would (its motion and
  // sound included); a screen without one ignores it.
  static void press_back(std::vector<eng::PointerSample>& out) {
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    if (auto at = back_button_point(*e)) {
      // Down and up go out in one pump, so the whole tap lands in a single frame.
      out.push_back({eng::PointerSample::Kind::MouseDown, -1, *at});
      out.push_back({eng::PointerSample::Kind::MouseUp, -1, *at});
    }
  }
  bool take_back_press() override { return inner_->take_back_press(); }
  eng::Micros measured_frame_time() override { return inner_->measured_frame_time(); }
  bool draws() const override { return inner_->draws(); }
  void present(const eng::DrawList& list) override { inner_->present(list); }
  void sound(const eng::SoundCommand& c) override { inner_->sound(c); }
  void set_asset_files(const eng::AssetFiles& files) override { inner_->set_asset_files(files); }
  void use_atlases(const std::vector<int>& pages) override { inner_->use_atlases(pages); }
  void prepare_atlases(const std::vector<int>& pages, const eng::DrawList& picture) override {
    inner_->prepare_atlases(pages, picture);
  }
  bool screenshot(const fs::path& file, std::string* error) override { return inner_->screenshot(file, error); }
  std::string open_link(const std::string& url) override { return inner_->open_link(url); }
  eng::Vec2 screen_size() const override { return inner_->screen_size(); }
  bool held() const override { return inner_->held(); }
  void set_put_away_hook(std::function<void()> hook) override { inner_->set_put_away_hook(std::move(hook)); }
  void note_input() override { inner_->note_input(); }

  void set_source(InputSource s) { source_ = std::move(s); }
  bool closed() const { return closed_; }

 private:
  std::unique_ptr<eng::Backend> inner_;
  InputSource source_;
  bool closed_ = false;
};

GameRunner::GameRunner(GameOptions o)
    : scenes_dir_(std::move(o.scenes_dir)), missing_sprites_(std::move(o.missing_sprites)), step_num_(o.step_num), step_den_(o.step_den),
      follow_system_language_(o.follow_system_language) {
  // The game state and the log are the process's; every run starts from nothing.
  for (const char* name : GameManager::field_names()) *GameManager::Instance().field(name) = std::nullopt;
  eng::log().clear();
  eng::events().clear();

  auto backend = std::make_unique<WatchedBackend>(std::move(o.backend));
  // The plain pointer has to be taken before the move on the next line hands the wrapper to the
  // engine.
  backend_ = backend.get();
  engine_ = std::make_unique<eng::Engine>(std::move(backend));
  if (o.real_time) engine_->clock().set_variable();
  else engine_->clock().set_fixed_step(step_num_, step_den_);
  if (o.sprites) engine_->set_sprites(std::move(o.sprites));
  if (o.sounds) engine_->set_sounds(std::move(o.sounds));
  if (o.seed) eng::seed_random(*o.seed);

  // A storage object handed in wins over a folder, and the folder over memory.
  auto storage = o.prefs_storage ? std::move(o.prefs_storage)
                 : o.prefs_dir   ? eng::make_file_storage(*o.prefs_dir)
                                 : eng::make_memory_storage();
  auto store = std::make_unique<eng::PrefStore>(std::move(storage), [](const std::string& m) { eng::log_line(m); },
                                                eng::PrefStore::KeyBudget{SavedKeys::is_game_key});
  store->set_write_hook([](const std::string& key, std::int32_t value) {
    eng::events().emit("pref", "set", {{"key", key}, {"value", value}});
  });
  engine_->set_prefs(std::move(store));

  // Added after the log was cleared, so only lines of this run become events.
  log_sink_ = eng::log().add_sink([](const eng::LogLine& l) { eng::events().emit("log", "line", {{"text", l.text}}); });
  engine_->set_load_failure([this](int) { show_damaged_screen(*engine_); });
  // The folder is listed again at each lookup, so a later set_scenes_dir takes effect at the next
  // load. If two files share an index, the first one listed is used.
  engine_->set_scene_locator([this](int index) -> std::optional<fs::path> {
    for (const fs::path& f : eng::scene_files(scenes_dir_))
      if (eng::scene_file_index(f) == index) return f;
    return std::nullopt;
  });
}

GameRunner::~GameRunner() {
  // The log outlives the runner; a sink left behind would report each line twice once another
  // runner added its own.
  eng::log().remove_sink(log_sink_);
  // The engine's callbacks use this runner, and scenes_dir_ is declared after engine_, so by
  // default it would be destroyed first. Resetting here ends the engine while all members are
  // still alive.
  engine_.reset();
}

void GameRunner::boot(int index) {
  if (!fs::is_directory(scenes_dir_)) throw GameError("no scene folder at " + scenes_dir_.string());
  if (missing_sprites_)
    if (auto needs = eng::first_scene_using_sprites(scenes_dir_, eng::TypeRegistry::instance()))
      throw GameError("no sprite manifest at " + missing_sprites_->string() + ", and " + needs->string() +
                      " uses sprites (build the assets, or name their folder with --assets DIR)");
  GameLanguage::apply(follow_system_language_);
  // Remembers how many lines had been written, so that a failure quotes only what this load
  // logged.
  const std::size_t seen = eng::log().written();
  if (!engine_->load_now(index)) {
    const eng::Log& log = eng::log();
    std::string why;
    // Indices count lines since the log was cleared, while lines() holds only those not yet
    // dropped. With seen 95, dropped 100 and written 130, the loop starts at 100 and reads
    // lines()[0] to lines()[29].
    for (std::size_t i = std::max(seen, log.dropped()); i < log.written(); ++i)
      why += (why.empty() ? "" : "; ") + log.lines()[i - log.dropped()].text;
    throw GameError("cannot load scene " + std::to_string(index) + (why.empty() ? "" : ": " + why));
  }
  booted_ = true;
  frame();
}

void GameRunner::boot_default() {
  for (const fs::path& f : eng::scene_files(scenes_dir_))
    if (eng::scene_file_index(f) == SceneCatalogue::Title) return boot(SceneCatalogue::Title);
  eng::log_line("no title scene yet: starting at the spa");
  // Must be set before the boot below, because the loading scene's first frame already runs inside
  // it.
  GameManager::Instance().scene_name = std::string(SceneCatalogue::by_index(SceneCatalogue::Spa)->routing_name);
  boot(SceneCatalogue::Loading);
}

void GameRunner::frame() {
  engine_->frame();
  // Tested before closed(), since a stop signal also marks the window closed and the error should
  // name the signal.
  if (int sig = eng::stop_signal()) throw GameError(std::string("stopped by ") + eng::stop_signal_name(sig));
  if (closed()) throw GameError("the window was closed");
}

void GameRunner::run(int count) {
  // Unlike frame(), this returns quietly on a close; a count of 0 runs nothing.
  for (int n = 0; (count < 0 || n < count) && !closed(); ++n) engine_->frame();
}

bool GameRunner::closed() const { return backend_->closed(); }
int GameRunner::scene() const { return engine_->scene().index; }

double GameRunner::step_seconds() const {
  // The default 1,000,000 / 60 is 16,666.7 microseconds, so about 0.01667 seconds. In real time
  // this is still the configured step, not the measured one.
  return static_cast<double>(step_num_) / static_cast<double>(step_den_) / 1e6;
}

// An empty function gives the pointer back to the backend.
void GameRunner::set_input_source(InputSource source) { backend_->set_source(std::move(source)); }

}  // namespace salon
