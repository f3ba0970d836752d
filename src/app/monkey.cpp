#include "app/monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <sstream>

#include "app/game_driver.h"
#include "app/pressables.h"
#include "core/GameLanguage.h"
#include "core/SavedKeys.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"
#include "platform/scene/validator.h"

namespace salon {

namespace {

// A scene that shows nothing to press must move on by itself within this long (splashes do).
constexpr double kStrandedSeconds = 30;
// After this long in one scene the player gives up and starts the game again, so that a run
// crosses every screen instead of rubbing at one step for ever.
constexpr double kRestartAfterSeconds = 120;
constexpr float kViewHalfWidth = 640, kViewHalfHeight = 360;  // canvas units

std::string point(eng::Vec2 world) {
  std::ostringstream s;
  s.precision(4);
  s << std::fixed << world.x << ',' << world.y;
  return s.str();
}

class Monkey {
 public:
  Monkey(GameDriver& d, const MonkeyOptions& o) : d_(d), o_(o), rng_(o.seed) {}

  MonkeyReport run() {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration<double>(o_.seconds);
    restart(false);
    while ((o_.steps >= 0 ? report_.steps < o_.steps : clock::now() < until) && report_.findings.empty()) {
      ++report_.steps;
      try {
        step();
      } catch (const std::exception& e) {
        find(std::string("an error escaped: ") + e.what());
        break;
      }
      check();
    }
    report_.game_seconds = eng::micros_to_seconds(d_.engine().clock().now());
    return std::move(report_);
  }

 private:
  eng::Engine& e() { return d_.engine(); }
  double now() { return eng::micros_to_seconds(e().clock().now()); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }
  template <class T> const T& any(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
  }
  eng::Vec2 random_canvas() {
    return {float(uniform(-kViewHalfWidth, kViewHalfWidth)), float(uniform(-kViewHalfHeight, kViewHalfHeight))};
  }
  std::string at(eng::Vec2 canvas) { return point(eng::Input::canvas_to_world(canvas)); }

  // A new start of the game, as a player who closes and opens it again; sometimes as one who has
  // already opened every activity and saved up coins, so that every screen is reached.
  void restart(bool counted) {
    if (d_.holding()) d_.release();
    if (counted) ++report_.restarts;
    if (chance(0.5)) {
      for (auto key : {SavedKeys::accept, SavedKeys::spa_done, SavedKeys::girl_makeup_done,
                       SavedKeys::girl_dressup_done, SavedKeys::boy_dressup_done})
        d_.pref(key, 1);
      d_.pref(SavedKeys::Coins, std::uniform_int_distribution<int>(0, 20000)(rng_));
    }
    d_.boot_default();
    entered(d_.scene());
  }

  void entered(int scene) {
    scene_ = scene;
    since_ = now();
    report_.scenes.insert(scene);
  }

  // Trigger areas shown now: the pieces a tool rubs away and the tools themselves.
  std::vector<eng::Vec2> trigger_points() {
    std::vector<eng::Vec2> out;
    e().walk_all([&](eng::Object& o) {
      if (!o.active_in_hierarchy()) return;
      if (auto* a = o.get<eng::BoxArea>(); a && a->live() && a->trigger())
        out.push_back(eng::Input::world_to_canvas(a->world_rect().centre()));
    });
    return out;
  }

  void step() {
    std::vector<Pressable> can = pressables(e());
    double roll = uniform(0, 1);
    if (roll < 0.5 && !can.empty()) {
      d_.tap(at(any(can).canvas));
    } else if (roll < 0.75) {
      // A drag or a rub: grab a tool (or anything) and move it through points or over pieces.
      std::vector<eng::Vec2> triggers = trigger_points();
      std::vector<eng::Vec2> starts = triggers;
      for (auto& p : can) starts.push_back(p.canvas);
      if (starts.empty()) return d_.wait(uniform(0.1, 1));
      d_.press(at(any(starts)));
      int legs = std::uniform_int_distribution<int>(1, 12)(rng_);
      for (int i = 0; i < legs; ++i) {
        d_.move(at(!triggers.empty() && chance(0.7) ? any(triggers) : random_canvas()));
        d_.frames(std::uniform_int_distribution<int>(1, 6)(rng_));
      }
      d_.release();
    } else if (roll < 0.88) {
      d_.wait(uniform(0.1, 4));
    } else {
      d_.tap(at(random_canvas()));
    }
    if (d_.scene() != scene_) entered(d_.scene());
    else if (now() - since_ > kRestartAfterSeconds) restart(true);
  }

  void find(std::string what) {
    std::ostringstream s;
    s << "seed " << o_.seed << ", step " << report_.steps << ", scene " << d_.scene() << " at " << now()
      << " s: " << what;
    report_.findings.push_back(s.str());
  }

  void check() {
    // No routine stopped by an error since the last step.
    const eng::Log& log = eng::log();
    for (log_seen_ = std::max(log_seen_, log.dropped()); log_seen_ < log.written(); ++log_seen_) {
      const std::string& text = log.lines()[log_seen_ - log.dropped()].text;
      if (text.find("stopped by an error") != std::string::npos || text.find("stopped by an unknown error") != std::string::npos)
        find(text);
      if (!o_.photos_dir.empty() && text.rfind("photo saved: ", 0) == 0) keep_newest_files(o_.photos_dir, o_.keep_photos);
    }
    // Every saved key holds what the game can have written, and the file reads back the same.
    eng::PrefStore& prefs = e().prefs();
    for (const auto& [key, value] : prefs.all())
      if (!plausible_saved_value(key, value))
        find("saved key " + key + " holds " + std::to_string(value));
    if (!o_.prefs_dir.empty()) {
      prefs.flush();
      std::string problem;
      eng::PrefStore back(eng::make_file_storage(o_.prefs_dir, /*reader=*/true), [&](const std::string& m) { problem = m; });
      if (!problem.empty()) find("the saved keys do not read back: " + problem);
      else if (back.all() != prefs.all()) find("the saved keys read back differ from what the game holds");
    }
    // Never stranded: a scene with nothing to press moves on by itself.
    if (pressables(e()).empty() && trigger_points().empty()) {
      if (!bare_since_) bare_since_ = now();
      else if (now() - *bare_since_ > kStrandedSeconds)
        find("stranded: nothing to press for " + std::to_string(int(now() - *bare_since_)) + " s");
    } else {
      bare_since_.reset();
    }
  }

  GameDriver& d_;
  const MonkeyOptions& o_;
  std::mt19937_64 rng_;
  MonkeyReport report_;
  int scene_ = -1;
  double since_ = 0;
  std::optional<double> bare_since_;
  std::size_t log_seen_ = 0;
};

}  // namespace

void keep_newest_files(const std::filesystem::path& dir, int keep) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    files.emplace_back(it->last_write_time(kind), it->path());
  }
  if (files.size() <= static_cast<std::size_t>(std::max(keep, 0))) return;
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a > b; });  // newest first
  for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < files.size(); ++i) fs::remove(files[i].second, ec);
}

bool plausible_saved_value(const std::string& key, std::int32_t value) {
  if (key == SavedKeys::Coins) return value >= 0;
  if (key == SavedKeys::sound_play) return value >= 0 && value <= 2;
  if (key == SavedKeys::language) return value >= 0 && value <= static_cast<int>(GameLanguage::kCodes.size());
  return value == 0 || value == 1;  // every other key is a flag, a star or a lock
}

MonkeyReport run_monkey(GameDriver& driver, const MonkeyOptions& options, std::ostream& out) {
  MonkeyReport r = Monkey(driver, options).run();
  out << "monkey: " << r.steps << " steps, " << r.game_seconds << " game seconds, " << r.restarts
      << " restarts; scenes visited:";
  for (int s : r.scenes) out << ' ' << s;
  out << '\n';
  for (const std::string& f : r.findings) out << "monkey: FOUND " << f << '\n';
  if (!r.findings.empty())
    out << "monkey: replay with: salon monkey --seed " << options.seed << " --steps " << r.steps << '\n';
  return r;
}

}  // namespace salon
