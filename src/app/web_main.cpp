// The game in a browser page: the preloaded scenes and assets, the browser backend, saved keys in
// local storage, one frame per animation frame. window.salon shows the page what the game does
// (its event log, frame count, scene, the multi-touch switch and what can be pressed), for the
// browser test and for people.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_runner.h"
#include "app/pressables.h"
#include "platform/backend/view.h"
#include "platform/backend/web/web_backend.h"
#include "platform/input/input.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/text/texts.h"
#include "platform/ui/ui_button.h"

EM_JS(void, salon_js_hook_init, (), {
  window.salon = window.salon || {};
  window.salon.events = [];
  window.salon.frame = 0;
  window.salon.pressables = [];
  // For tests: a touch must work whichever way the game has set the switch.
  window.salon.setMultiTouch = function(on) { Module['_salon_set_multi_touch'](on ? 1 : 0); };
  // The saved keys as the game holds them (read-only), for tests and a curious developer's console.
  window.salon.savedKeys = function() { return JSON.parse(UTF8ToString(Module['_salon_saved_keys']())); };
});
EM_JS(void, salon_js_event, (const char* json), { window.salon.events.push(JSON.parse(UTF8ToString(json))); });
EM_JS(void, salon_js_status, (int frame, int scene, int multi_touch, const char* pressables), {
  window.salon.frame = frame;
  window.salon.scene = scene;
  window.salon.multiTouch = !!multi_touch;
  if (pressables) window.salon.pressables = JSON.parse(UTF8ToString(pressables));
});
EM_JS(void, salon_js_error, (const char* text), {
  var t = UTF8ToString(text);
  window.salon.error = t;
  console.error('salon: ' + t);
  if (window.salonShowError) window.salonShowError(t);
});
// The first scene: ?boot=N in the page's address, as --boot N on the desktop; -1 for a plain start.
// The page's languages, most wanted first, as a colon list ("fr-FR:fr:en").
EM_JS(char*, salon_js_languages, (), {
  var s = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en']).join(':');
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
EM_JS(int, salon_js_boot_index, (), {
  var n = parseInt(new URLSearchParams(window.location.search).get('boot'), 10);
  return n >= 0 && n < 10000 ? n : -1;
});
EM_JS(double, salon_js_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, salon_js_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });
EM_JS(double, salon_js_css_scale, (), { return Module.canvas.clientWidth > 0 ? Module.canvas.width / Module.canvas.clientWidth : 1; });

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kScenes = "/scenes";

std::unique_ptr<salon::GameRunner> g_game;

// Page coordinates of everything a tap can press now.
std::string pressables() {
  using namespace eng;
  Engine& e = g_game->engine();
  Vec2 screen = e.backend()->screen_size();
  ViewMapping v = letterbox(static_cast<int>(screen.x), static_cast<int>(screen.y));
  double k = salon_js_css_scale(), left = salon_js_canvas_left(), top = salon_js_canvas_top();
  nlohmann::json out = nlohmann::json::array();
  for (const salon::Pressable& p : salon::pressables(e)) {
    Vec2 px = canvas_to_screen(v, p.canvas);
    out.push_back({{"name", p.object->name}, {"kind", p.kind}, {"x", left + px.x / k}, {"y", top + px.y / k}});
  }
  return out.dump();
}

bool g_in_frame = false;

void frame() {
  if (g_in_frame) return;
  g_in_frame = true;
  struct Done {
    ~Done() { g_in_frame = false; }
  } done;
  try {
    g_game->frame();
  } catch (const std::exception& e) {
    salon_js_error(e.what());
    emscripten_cancel_main_loop();
    eng::web_on_release(nullptr);
    return;
  }
  auto n = g_game->engine().clock().frame();
  // The list of pressables is only for the page's tests and tools: a few times a second is enough.
  std::string p = n % 10 == 1 ? pressables() : std::string();
  salon_js_status(static_cast<int>(n), g_game->scene(), g_game->engine().input().multi_touch() ? 1 : 0,
                  p.empty() ? nullptr : p.c_str());
}

void run_frames() {
  emscripten_set_main_loop(frame, 0, false);
  // A release's frame runs in its handler: a link the press opens opens inside the gesture.
  eng::web_on_release(frame);
}

// The start is cut into steps, each its own task of the page's event loop, so the page stays
// responsive while the game starts (one long task would block a phone's page for a few hundred
// ms): the runtime, the drawing, the sprite manifest, the sounds and texts, the game, the first
// scene.
salon::GameOptions g_options;
using StartStep = void (*)();
void next_step(StartStep step) {
  emscripten_async_call([](void* f) { reinterpret_cast<StartStep>(f)(); }, reinterpret_cast<void*>(step), 0);
}

// Runs one step of the start; a step that fails shows why and ends the start.
template <class Fn>
bool start_step(Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    salon_js_error((std::string("cannot start the game: ") + e.what()).c_str());
    return false;
  }
}

// The first scene loads, which asks for its atlas pages; frames follow the page's animation frames
// once they have arrived, so the first frame already shows the art.
void start() {
  if (start_step([] {
        int index = salon_js_boot_index();
        if (index >= 0) g_game->boot(index);
        else g_game->boot_default();
      }))
    eng::web_when_atlases_ready(run_frames);
}

void make_game() {
  if (start_step([] { g_game = std::make_unique<salon::GameRunner>(std::move(g_options)); })) next_step(start);
}

void read_sounds_and_texts() {
  if (start_step([] {
        g_options.sounds = std::make_unique<eng::SoundManifest>(eng::SoundManifest::load(std::string(kAssets) + "/sounds.json"));
        g_options.prefs_storage = eng::make_local_storage();
        if (char* languages = salon_js_languages()) {
          setenv("LANGUAGE", languages, 1);
          free(languages);
        }
        if (std::string bad = eng::load_language_tables(std::string(kAssets) + "/text"); !bad.empty())
          std::fprintf(stderr, "salon: %s\n", bad.c_str());
      }))
    next_step(make_game);
}

void read_sprites() {
  if (start_step([] {
        g_options.sprites = std::make_unique<eng::SpriteManifest>(eng::SpriteManifest::load(std::string(kAssets) + "/sprites.json"));
      }))
    next_step(read_sounds_and_texts);
}

void make_backend() {
  if (start_step([] {
        g_options.backend = eng::make_web_backend(kAssets);
        g_options.scenes_dir = kScenes;
        g_options.real_time = true;
        g_options.follow_system_language = true;
      }))
    next_step(read_sprites);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void salon_set_multi_touch(int on) {
  if (g_game) g_game->engine().input().set_multi_touch(on != 0);
}

// The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* salon_saved_keys() {
  static std::string text;
  nlohmann::json keys = nlohmann::json::object();
  if (g_game)
    for (const auto& [key, value] : g_game->engine().prefs().all()) keys[key] = value;
  text = keys.dump();
  return text.c_str();
}


// The page's task that runs main also made the runtime (its static constructors): the rest starts
// in tasks of its own.
int main() {
  salon_js_hook_init();
  eng::events().set_sink([](const nlohmann::json& j) { salon_js_event(j.dump().c_str()); });
  next_step(make_backend);
  return 0;
}
