/*
 * Turns the command line into one run of the program and its exit code. run_app applies the ad
 * settings of the environment, has the arguments parsed into a Flags value, answers help and
 * version requests, checks an installed copy and then hands over to one command. Playing is the
 * largest of these: play gathers folders, backend, time step and seed into DriverOptions, hooks up
 * the log and event sinks, and ends in the random player, a scenario or the ordinary game. Bad
 * usage exits with 2, a failure or finding with 1, and a run stopped by a signal with 128 plus its
 * number.
 */
#include "app/app.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/backends.h"
#include "app/game_driver.h"
#include "app/install_check.h"
#include "app/monkey.h"
#include "app/run_log.h"
#include "app/game_runner.h"
#include "ads/AdSettings.h"
#include "photo/PhotoSaver.h"
#include "app/scenario.h"
#include "platform/base/product.h"
#include "platform/base/random.h"
#include "platform/base/stop_signal.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/text/texts.h"

namespace salon {

namespace fs = std::filesystem;

namespace {

// Printed by --help after the product name and version. The defaults named in it are plain text,
// so a change to kHeadlessFrames or to the way play picks its folders has to be repeated here.
constexpr const char* kUsage = R"(usage: salon [OPTIONS]            play the game (a window by default)
       salon validate [DIR]          check every scene file of DIR (default: the scene folder)
       salon compose FILE            print a scene file as the game reads it (its base composed)
       salon monkey [--seconds S | --steps N] [--seed N]
                                     random play headless, checked after every step
       salon ads-config [--reveal]   print the authored ad configuration as the app report
       salon ads-sync URL            publish that report to the ad service at URL

  --headless                 no window, no sound; fixed time step (same as --backend headless)
  --window                   a desktop window (same as --backend window)
  --backend NAME             headless, window or offscreen (rendered without a screen)
  --fullscreen               the window fills the screen
  --size WxH                 the window's size in pixels (default 1280x720), as 960x720 for 4:3
  --scenario FILE            run a scenario and exit: 0 when every expectation held
  --events FILE              write one JSON object a line for every game event
  --seed N                   fix every random draw (default: a new seed each run)
  --prefs DIR                the saved keys' folder (headless default: a fresh temporary folder,
                             removed at exit; window default: the per-user data folder)
  --dt SECONDS               fixed time step, as 0.02 or 1/60 (default 1/60; a window without
                             --dt follows the real clock)
  --scenes DIR               the scene files (default: $SALON_SCENES, else the repository's scenes/,
                             else the installed game's)
  --assets DIR               the built art and sound (default: $SALON_ASSETS, else assets/ beside
                             the executable, else the installed game's)
  --boot INDEX               the first scene's build index (default 0)
  --frames N                 without a scenario, stop after N frames (headless default: 600)
  --ad-service URL           the ad service (default: $SALON_AD_SERVICE, else none: the
                             authored ad configuration is used offline)
  --ad-config FILE           the authored ad configuration (default: $SALON_AD_CONFIG)
  --ad-profile PROFILE       how the simulated ad networks behave (docs/ads.md)
  --version                  the version
  --help                     this text

Keys: F11 or Alt+Enter full screen; Escape leaves it, else the screen's back or home button.
The log of the last runs: $XDG_STATE_HOME/salon/salon.log (default ~/.local/state/salon/).
Reference: docs/automation.md, man salon
)";

#ifndef SALON_VERSION
// Stands in when the build defines no version, so that --version then prints "salon 0".
#define SALON_VERSION "0"
#endif

// Nobody can close a run that has no window, so it ends by itself; at the default step of 1/60
// these frames are 10 seconds of game time. Offscreen runs use this limit too.
constexpr int kHeadlessFrames = 600;

// Holds what was asked for, with nothing filled in: an empty backend or an unset optional means
// the flag was not given. The defaults are chosen later, where the context is known, such as
// headless for the random player and a window otherwise.
struct Flags {
  std::string backend;
  bool fullscreen = false;
  std::optional<std::pair<int, int>> size;
  std::optional<fs::path> scenario, events, prefs, scenes, assets;
  std::optional<std::uint64_t> seed;
  // Numerator and denominator in microseconds, which keeps a step such as 1/60 exact; rounding it
  // to 16667 microseconds would drift over a long run.
  std::optional<std::pair<eng::Micros, eng::Micros>> dt;
  std::optional<int> boot;
  std::optional<int> frames;
  bool validate = false;
  bool monkey = false;
  std::optional<double> monkey_seconds;
  std::optional<long> monkey_steps;
  bool ads_config = false, reveal = false;
  std::optional<std::string> ads_sync;
  std::optional<fs::path> validate_dir;
  std::optional<fs::path> compose;
  bool help = false, version = false;
};

// Thrown while parsing and caught in run_app, which exits with 2. It does not derive from
// std::exception, so the handlers for run-time failures would not catch it.
struct UsageError {
  std::string message;
};

// Reads a base-10 number that must reach the end of the string, so "12x" and "" give nothing.
// Leading spaces and a sign are accepted, as strtoll takes them, and a number too large is clamped
// to the limits of long long, so range checks are left to the caller.
std::optional<long long> whole(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != 0) return std::nullopt;
  return v;
}

// "0.02" or "1/60", in microseconds as numerator / denominator.
std::optional<std::pair<eng::Micros, eng::Micros>> parse_step(const std::string& s) {
  // The fraction form keeps both parts: "1/60" becomes 1000000 over 60. A numerator above the
  // denominator would mean more than a second and is refused, as are zero and negative parts.
  if (auto slash = s.find('/'); slash != std::string::npos) {
    auto a = whole(s.substr(0, slash)), b = whole(s.substr(slash + 1));
    if (!a || !b || *a <= 0 || *b <= 0 || *a > *b) return std::nullopt;
    return std::pair{static_cast<eng::Micros>(*a) * eng::kMicrosPerSecond, static_cast<eng::Micros>(*b)};
  }
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // Written as !(v > 0) so that NaN, which fails every comparison, is refused along with zero and
  // negative numbers. "0.02" passes and becomes 20000 over 1.
  if (s.empty() || *end != 0 || !(v > 0) || v > 1) return std::nullopt;
  return std::pair{eng::seconds_to_micros(v), eng::Micros{1}};
}

// A command word counts only as the first argument, and some options exist only after their
// command: --reveal after ads-config, --seconds and --steps after monkey. The rest is read from
// left to right, and a repeated option such as --seed keeps its last value.
Flags parse_flags(int argc, char** argv) {
  Flags f;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  if (!args.empty() && args[0] == "validate") {
    f.validate = true;
    ++i;
  } else if (!args.empty() && args[0] == "monkey") {
    f.monkey = true;
    ++i;
  } else if (!args.empty() && args[0] == "ads-config") {
    f.ads_config = true;
    ++i;
  } else if (!args.empty() && args[0] == "compose") {
    if (args.size() < 2) throw UsageError{"compose needs a scene file"};
    f.compose = args[1];
    i = 2;
  } else if (!args.empty() && args[0] == "ads-sync") {
    if (args.size() < 2) throw UsageError{"ads-sync needs the service's address"};
    f.ads_sync = args[1];
    i = 2;
  }
  // Naming the same backend twice is accepted, but --headless together with --window is an error
  // instead of a win for the last one.
  auto set_backend = [&](const std::string& name) {
    if (!f.backend.empty() && f.backend != name)
      throw UsageError{"choose one backend (--" + f.backend + " and --" + name + " were both given)"};
    f.backend = name;
  };
  for (; i < args.size(); ++i) {
    std::string arg = args[i];
    // Both --seed=5 and --seed 5 work: text after the first '=' is split off here, leaving arg as
    // the bare name that the comparisons below expect.
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0)
      if (auto eq = arg.find('='); eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    // Call this at most once for an option: without an inline value it moves i on to the next
    // argument. That argument is taken whatever it looks like, so in "--scenario --seed" the file
    // name is "--seed".
    auto value = [&]() -> std::string {
      if (inline_value) return *inline_value;
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    auto flag_only = [&] {
      if (inline_value) throw UsageError{arg + " takes no value"};
    };
    if (arg == "--help" || arg == "-h") { flag_only(); f.help = true; }
    else if (arg == "--version") { flag_only(); f.version = true; }
    else if (arg == "--reveal" && f.ads_config) { flag_only(); f.reveal = true; }
    else if (arg == "--ad-service" || arg == "--ad-config" || arg == "--ad-profile") {
      std::string error;
      // Ad options go straight to the ad settings and are not kept in Flags. Parsing happens after
      // apply_ad_env, and that order is what lets them override the environment.
      VantorStudio::apply_ad_flag(arg, value(), &error);
      if (!error.empty()) throw UsageError{error};
    }
    else if (arg == "--headless") { flag_only(); set_backend("headless"); }
    else if (arg == "--window") { flag_only(); set_backend("window"); }
    else if (arg == "--backend") {
      std::string name = value();
      if (name != "headless" && name != "window" && name != "offscreen")
        throw UsageError{"--backend: unknown backend '" + name + "' (headless, window, offscreen)"};
      set_backend(name);
    }
    else if (arg == "--fullscreen") { flag_only(); f.fullscreen = true; }
    else if (arg == "--size") {
      std::string v = value();
      // "960x720" splits at the first x into 960 and 720. Without an x both parts stay unset and
      // fail the same test as a side outside 16 to 16384.
      auto x = v.find('x');
      auto w = x == std::string::npos ? std::nullopt : whole(v.substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : whole(v.substr(x + 1));
      if (!w || !h || *w < 16 || *h < 16 || *w > 16384 || *h > 16384)
        throw UsageError{"--size: '" + v + "' is not a window size such as 960x720"};
      f.size = std::pair{static_cast<int>(*w), static_cast<int>(*h)};
    }
    else if (arg == "--scenario") f.scenario = value();
    else if (arg == "--events") f.events = value();
    else if (arg == "--prefs") {
      f.prefs = value();
      // An empty value can arrive as --prefs=. Since f.prefs would then be set, play would use the
      // empty path instead of choosing a folder itself.
      if (f.prefs->empty()) throw UsageError{"--prefs needs a folder"};
    }
    else if (arg == "--scenes") f.scenes = value();
    else if (arg == "--assets") f.assets = value();
    else if (arg == "--seed") {
      auto n = whole(value());
      if (!n || *n < 0) throw UsageError{"--seed needs a whole number from 0 up"};
      f.seed = static_cast<std::uint64_t>(*n);
    } else if (arg == "--dt") {
      std::string v = value();
      f.dt = parse_step(v);
      if (!f.dt) throw UsageError{"--dt: '" + v + "' is not a step such as 0.02 or 1/60 (at most 1 second)"};
    } else if (arg == "--boot") {
      auto n = whole(value());
      if (!n || *n < 0 || *n > 9999) throw UsageError{"--boot needs a build index"};
      f.boot = static_cast<int>(*n);
    } else if (arg == "--frames") {
      auto n = whole(value());
      // The upper bound keeps the count well inside int for the cast below.
      if (!n || *n < 0 || *n > 100'000'000) throw UsageError{"--frames needs a count"};
      f.frames = static_cast<int>(*n);
    } else if (arg == "--seconds" && f.monkey) {
      std::string v = value();
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != 0 || !(s > 0) || s > 1e6) throw UsageError{"--seconds needs a time in seconds"};
      f.monkey_seconds = s;
    } else if (arg == "--steps" && f.monkey) {
      auto n = whole(value());
      if (!n || *n < 0 || *n > 1'000'000'000) throw UsageError{"--steps needs a count"};
      f.monkey_steps = static_cast<long>(*n);
    } else if (f.validate && !f.validate_dir && arg.rfind("-", 0) != 0) {
      // Only the first bare word is the folder; a second one falls through to the
      // unexpected-argument error.
      f.validate_dir = arg;
    } else if (arg.rfind("-", 0) == 0) {
      throw UsageError{"unknown option '" + arg + "'"};
    } else {
      throw UsageError{"unexpected argument '" + arg + "'"};
    }
  }
  return f;
}

// Linux gives the running program's real path through /proc, however it was started. Only when
// that link cannot be read is argv[0] used, resolved against the current folder.
fs::path executable_dir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

// A variable that is set but empty counts as unset, so SALON_SCENES= still leads to the search for
// a folder.
std::optional<fs::path> env_path(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

// An installed game keeps its data in PREFIX/share/salon beside PREFIX/bin; looked up relative to
// the executable so that an install under any prefix (or DESTDIR) works as it is.
std::optional<fs::path> installed_data_dir(const fs::path& exe_dir) {
  std::error_code ec;
  // For a program in /usr/bin this is /usr/share/salon. It counts as installed data only if it
  // holds a scenes folder.
  fs::path data = exe_dir.parent_path() / "share" / "salon";
  if (fs::is_directory(data / "scenes", ec)) return data;
  return std::nullopt;
}

// The repository's scenes/ (the executable lives in build/<dir>/ below it), else the installed ones.
std::optional<fs::path> find_scenes(const fs::path& exe_dir) {
  // Taken as given, without a check that it exists, so a mistyped folder is not quietly replaced
  // by another set of scenes.
  if (auto env = env_path("SALON_SCENES")) return env;
  fs::path dir = exe_dir;
  // Tries the executable's folder and at most four above it: from /src/salon/build/debug the third
  // try, /src/salon, succeeds. Asking for CMakeLists.txt beside scenes/ tells the source tree from
  // another folder that happens to hold a scenes folder.
  for (int up = 0; up < 5 && !dir.empty(); ++up) {
    std::error_code ec;
    if (fs::is_directory(dir / "scenes", ec) && fs::exists(dir / "CMakeLists.txt", ec)) return dir / "scenes";
    // The root is its own parent, so without this stop the remaining rounds would test it again.
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  if (auto data = installed_data_dir(exe_dir)) return *data / "scenes";
  return std::nullopt;
}

// The built art and sound: --assets, $SALON_ASSETS, assets/ beside the executable (a build folder),
// else the installed data's.
fs::path find_assets(const Flags& f, const fs::path& exe_dir) {
  if (f.assets) return *f.assets;
  if (auto env = env_path("SALON_ASSETS")) return *env;
  std::error_code ec;
  if (fs::is_directory(exe_dir / "assets", ec)) return exe_dir / "assets";
  if (auto data = installed_data_dir(exe_dir)) return *data / "assets";
  // No folder was found, but the path is still returned so that play can name it when it reports
  // the missing manifest.
  return exe_dir / "assets";
}

// A fresh folder that only this user can enter, removed again at exit.
class TempDir {
 public:
  // On failure the path stays empty instead of an exception being thrown, so test path() before
  // use. A relative TMPDIR is ignored in favour of /tmp.
  explicit TempDir(const char* what = "prefs") {
    fs::path base = "/tmp";
    if (auto t = env_path("TMPDIR"); t && t->is_absolute()) base = *t;
    std::string pattern = (base / ("salon-" + std::string(what) + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X's in pattern and creates the folder in the
    // same step; it returns null when it cannot.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
  }
  // The error code absorbs a failed removal, because an exception leaving a destructor would end
  // the program.
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would be a second owner, and whichever went first would delete the folder under the
  // other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int fail(const std::string& message, int code = 1) {
  std::cerr << "salon: " << message << '\n';
  return code;
}

// Collects problems instead of stopping at the first. A manifest that cannot be loaded is one of
// them, and the scenes are then still checked against the empty one.
int validate(const Flags& f, const fs::path& exe_dir) {
  std::optional<fs::path> dir = f.validate_dir ? f.validate_dir : f.scenes ? f.scenes : find_scenes(exe_dir);
  if (!dir) return fail("no scene folder found: name one (salon validate DIR)");
  fs::path assets = find_assets(f, exe_dir);
  eng::register_engine_types();
  eng::SpriteManifest sprites;
  std::vector<std::string> problems;
  fs::path manifest = assets / "sprites.json";
  try {
    sprites = eng::SpriteManifest::load(manifest);
  } catch (const std::exception& e) {
    problems.push_back(std::string(e.what()) + " (sprite names cannot be checked; build the assets first)");
  }
  if (std::string bad = eng::load_language_tables(assets / "text"); !bad.empty()) problems.push_back(bad);
  eng::ValidationReport report = eng::validate_scene_dir(*dir, eng::TypeRegistry::instance(), sprites);
  problems.insert(problems.end(), report.problems.begin(), report.problems.end());
  for (auto& p : problems) std::cout << p << '\n';
  std::cout << report.files << " scene files checked in " << dir->string() << ", " << problems.size()
            << (problems.size() == 1 ? " problem" : " problems") << '\n';
  return problems.empty() ? 0 : 1;
}

// The JSON goes to stdout and the problems to stderr, so the output can be piped on its own. A
// document that was read with problems is still printed, but the exit code is 1.
int compose(const fs::path& file) {
  eng::register_engine_types();
  eng::SceneDocument read = eng::read_scene_document(file);
  for (auto& p : read.problems) std::cerr << p << '\n';
  if (!read.doc) return fail(read.error);
  std::cout << read.doc->dump(1) << '\n';
  return read.problems.empty() ? 0 : 1;
}

// Log lines go to stderr as well, coloured on a terminal.
int add_stderr_log() {
  // Asked once and copied into the sink. A terminal gets colour codes with a reset after each
  // line, while a file or pipe gets the text without its markup.
  bool tty = isatty(fileno(stderr));
  return eng::log().add_sink([tty](const eng::LogLine& l) {
    std::string text = tty ? eng::markup_to_ansi(l.text) + "\033[0m" : eng::strip_markup(l.text);
    std::fprintf(stderr, "[%9.3f] %s\n", eng::micros_to_seconds(l.t), text.c_str());
  });
}

// The order of the locals matters, as they are destroyed in reverse: first the driver or runner,
// then the log and event hooks, then the events stream, and later the temporary folder. A late
// event thus still finds its stream open, and a late save its folder.
int play(const Flags& f, const fs::path& exe_dir) {
  eng::catch_stop_signals();
  // A scenario with no backend flag opens a window as well; only the random player falls back to
  // headless.
  std::string backend_name = f.backend.empty() ? (f.monkey ? "headless" : "window") : f.backend;
  bool window = backend_name == "window";
  // A played window keeps its log (and its size and place) for the next time; scripted runs
  // write nothing there.
  std::optional<RunLog> run_log;
  if (window && !f.scenario) run_log.emplace(state_dir());

  // A scenario may name its own scene folder.
  std::optional<fs::path> scenes = f.scenes ? f.scenes : find_scenes(exe_dir);
  if (!scenes && !f.scenario) return fail("no scene folder found beside the executable: name it with --scenes DIR");
  fs::path assets = find_assets(f, exe_dir);

  DriverOptions o;
  // Empty only when a scenario is to run, since the check above has returned in the other cases.
  o.scenes_dir = scenes.value_or(fs::path());
  fs::path sprites = assets / "sprites.json", sounds = assets / "sounds.json";
  try {
    // Only a headless run may go on without a sprite manifest, and it carries the missing path
    // along in missing_sprites. A backend that draws stops here.
    if (fs::exists(sprites)) o.sprites = std::make_unique<eng::SpriteManifest>(eng::SpriteManifest::load(sprites));
    else if (backend_name == "headless") o.missing_sprites = sprites;
    else return fail("no sprite manifest at " + sprites.string() + ": build the assets, or name their folder with --assets DIR");
    // Missing sounds or faulty language tables only give a warning, while a manifest that exists
    // but throws on loading ends the run in the handler below.
    if (fs::exists(sounds)) o.sounds = std::make_unique<eng::SoundManifest>(eng::SoundManifest::load(sounds));
    else std::cerr << "salon: no sound manifest at " << sounds.string() << ": playing silent cues of no length\n";
    if (std::string bad = eng::load_language_tables(assets / "text"); !bad.empty()) std::cerr << "salon: " << bad << '\n';
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  // Stays unset when --prefs or a window supplies the folder. Offscreen does not count as a window
  // here, so it gets a temporary folder too.
  std::optional<TempDir> temp;
  if (f.prefs) o.prefs_dir = *f.prefs;
  else if (window) o.prefs_dir = eng::default_pref_dir();
  else {
    temp.emplace();
    if (temp->path().empty()) return fail("cannot make a temporary folder for the saved keys (or pass --prefs DIR)");
    o.prefs_dir = temp->path();
  }

  std::string error;
  // A scenario in a window gets an empty place file, so scripted runs do not disturb the size and
  // position remembered for a person.
  o.backend = make_backend(backend_name, &error, f.fullscreen, assets,
                           window && !f.scenario ? state_dir() / "window-place" : fs::path(), f.size);
  if (!o.backend) return fail(error);
  if (f.dt) std::tie(o.step_num, o.step_den) = *f.dt;
  o.real_time = window && !f.dt;
  o.follow_system_language = window;
  // Makes GameDriver drop the samples of a real mouse, which would mix with the generated ones.
  o.scripted = f.scenario.has_value() || f.monkey;
  // Also handed to the random player below, so one --seed fixes both the game's draws and the
  // player's.
  std::uint64_t seed = f.seed.value_or(eng::time_seed());
  eng::seed_random(seed);

  std::ofstream events;
  if (f.events) {
    events.open(*f.events, std::ios::binary | std::ios::trunc);
    if (!events) return fail("cannot write the events file " + f.events->string());
    eng::events().set_sink([&events](const nlohmann::json& e) {
      // The replace handler puts a replacement character where text is not valid UTF-8; by default
      // dump would throw from inside the sink.
      events << e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
      // Flushed for each event, so that the file reaches up to the last one even if the process
      // dies.
      events.flush();
    });
  }
  // A scenario reads them back (expect adcalls) and ends; a long session would pile them up.
  eng::events().set_recording(f.scenario.has_value());
  // The sink set above refers to the local stream, so it must come off before that stream is
  // destroyed. Being declared later, this object is destroyed earlier, whichever return is taken.
  struct Unhook {
    int sink;
    ~Unhook() {
      eng::log().remove_sink(sink);
      eng::events().set_sink(nullptr);
      eng::events().set_recording(true);
    }
  } unhook{add_stderr_log()};

  // Ctrl-C or SIGTERM ends the run between two frames; on the way out the saved keys are written
  // and the temporary folder removed, and the exit code says which signal it was.
  auto stopped = [](eng::Engine& engine) -> std::optional<int> {
    int sig = eng::stop_signal();
    if (!sig) return std::nullopt;
    engine.prefs().flush();
    std::cerr << "salon: stopped by " << eng::stop_signal_name(sig) << '\n';
    // Follows the shell's convention: Ctrl-C (SIGINT, 2) gives 130 and SIGTERM (15) gives 143.
    return 128 + sig;
  };
  if (f.monkey) {
    // The random player presses the camera too: its photos never go to the player's own pictures.
    TempDir photos("photos");
    if (photos.path().empty()) return fail("cannot make a temporary folder for the random player's photos");
    Photo::set_pictures_override(photos.path());
    // Clears the override however the block is left. Declared after photos, it does so before that
    // folder is deleted.
    struct Unset {
      ~Unset() { Photo::set_pictures_override({}); }
    } unset;
    MonkeyOptions m;
    m.seconds = f.monkey_seconds.value_or(m.seconds);
    m.steps = f.monkey_steps.value_or(-1);
    m.seed = seed;
    m.prefs_dir = o.prefs_dir.value_or(fs::path());
    m.photos_dir = photos.path();
    GameDriver driver(std::move(o));
    // Success means an empty list of findings, but a stop signal takes precedence in the exit
    // code.
    bool ok = run_monkey(driver, m, std::cout).findings.empty();
    if (auto code = stopped(driver.engine())) return *code;
    return ok ? 0 : 1;
  }
  if (f.scenario) {
    GameDriver driver(std::move(o));
    bool ok = run_scenario_file(driver, *f.scenario, std::cout).ok();
    if (auto code = stopped(driver.engine())) return *code;
    return ok ? 0 : 1;
  }
  GameRunner game(std::move(o));
  try {
    if (f.boot) game.boot(*f.boot);
    else game.boot_default();
    game.run(f.frames.value_or(window ? -1 : kHeadlessFrames));
  } catch (const std::exception& e) {
    // An exception that arrives after a stop signal is reported as the stop and not as a failure.
    if (auto code = stopped(game.engine())) return *code;
    return fail(e.what());
  }
  if (auto code = stopped(game.engine())) return *code;
  return 0;
}

}  // namespace

int run_app(int argc, char** argv) {
  Flags f;
  // Flags given on the command line override the environment.
  if (auto problem = VantorStudio::apply_ad_env()) std::cerr << "salon: " << *problem << "\n";
  try {
    f = parse_flags(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "salon: " << e.message << " (see salon --help)\n";
    return 2;
  }
  // Answered before the install check, so both still work with a damaged installation; help wins
  // when both are given.
  if (f.help) {
    std::cout << eng::kProductName << ' ' << SALON_VERSION << '\n' << kUsage;
    return 0;
  }
  if (f.version) {
    std::cout << "salon " << SALON_VERSION << '\n';
    return 0;
  }
  fs::path exe_dir = executable_dir(argc > 0 ? argv[0] : "salon");
  // Applies only where installed data is found beside the program, and then comes before each
  // command below, even one that is given its scenes from elsewhere.
  if (auto data = installed_data_dir(exe_dir))
    if (auto problem = installed_data_problem(*data))
      return fail("the installed game is damaged: " + *problem + " (reinstall the game)");
  try {
    // parse_flags can set only one of these commands, so their order does not matter. A
    // std::exception from any of them becomes a message and exit code 1.
    if (f.ads_config) return VantorStudio::print_app_data_json(std::cout, f.reveal);
    if (f.ads_sync) return VantorStudio::sync_app(*f.ads_sync, std::cout);
    if (f.compose) return compose(*f.compose);
    return f.validate ? validate(f, exe_dir) : play(f, exe_dir);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace salon
