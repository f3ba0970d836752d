#include "platform/backend/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backend/backend_support.h"
#include "platform/backend/view.h"
#include "platform/backend/web/web_draw.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

// ---- the page side -------------------------------------------------------------------------
// Module.salonAudio keeps the WebAudio graph (the drawing's side is in web_draw.cpp).

EM_JS(void, salon_js_init, (), {
  var audio = {ctx : null, buffers : new Map(), channels : new Map()};
  Module.salonAudio = audio;
  // Browsers start sound only from a person's gesture: the first tap or key makes the context.
  var unlock = function() {
    try {
      if (!audio.ctx) audio.ctx = new (window.AudioContext || window.webkitAudioContext)();
      if (audio.ctx.state === 'suspended') audio.ctx.resume();
    } catch (e) {
      console.warn('salon: no WebAudio: ' + e);
    }
  };
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function(t) { window.addEventListener(t, unlock, true); });
  Module.salonResumed = false;
  document.addEventListener('visibilitychange', function() {
    if (audio.ctx) document.hidden ? audio.ctx.suspend() : audio.ctx.resume();
    if (!document.hidden) Module.salonResumed = true;
  });
});

// Sound stands still with the game while the page is held upright (Backend::held).
EM_JS(void, salon_js_hold_sound, (int on), {
  var audio = Module.salonAudio;
  if (!audio || !audio.ctx || document.hidden) return;
  on ? audio.ctx.suspend() : audio.ctx.resume();
});

// True once after the page comes back from the background: that gap is not game time.
EM_JS(int, salon_js_take_resumed, (), {
  var r = Module.salonResumed;
  Module.salonResumed = false;
  return r ? 1 : 0;
});

// op: 0 play, 1 stop, 2 pause, 3 resume, 4 volume. A paused buffer source cannot resume, so pause keeps
// the offset and resume starts a new source there.
EM_JS(void, salon_js_sound, (int op, int channel, const char* path, int loop, float volume), {
  var audio = Module.salonAudio;
  if (!audio.ctx) return;  // no gesture yet: silent, the game's own state goes on
  var ctx = audio.ctx;
  var ch = audio.channels.get(channel);
  var halt = function(c) {
    if (c && c.src) {
      try { c.src.onended = null; c.src.stop(); } catch (e) {}
      c.src = null;
    }
  };
  var start = function(c, offset) {
    var src = ctx.createBufferSource();
    src.buffer = c.buffer;
    src.loop = c.loop;
    var gain = ctx.createGain();
    gain.gain.value = c.volume;
    src.connect(gain).connect(ctx.destination);
    c.gain = gain;
    src.onended = function() { if (c.src === src) c.src = null; };
    src.start(0, offset % c.buffer.duration);
    c.src = src;
    c.startedAt = ctx.currentTime - offset;
  };
  if (op === 0) {
    halt(ch);
    var file = UTF8ToString(path);
    ch = {src : null, buffer : null, loop : !!loop, volume : volume, offset : 0, file : file};
    audio.channels.set(channel, ch);
    var mine = ch;
    var ready = audio.buffers.get(file);
    if (!ready) {
      // Fetched from the server the first time it plays, then kept decoded.
      ready = fetch(file).then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function(bytes) { return ctx.decodeAudioData(bytes); });
      audio.buffers.set(file, ready);
    }
    ready.then(function(buffer) {
      // Still the same play, not stopped or replaced while the sound was decoding.
      if (audio.channels.get(channel) !== mine || mine.stopped) return;
      mine.buffer = buffer;
      if (!mine.paused) start(mine, 0);
    }, function(e) { console.warn('salon: cannot play ' + file + ': ' + e); });
  } else if (!ch) {
    return;
  } else if (op === 1) {
    ch.stopped = true;
    halt(ch);
    // A music track decodes to some 35 MB a 100 s: one that stops is let go (fetched and decoded
    // again when next played); short cues stay decoded.
    if (ch.buffer && ch.buffer.duration > 24) {
      var used = false;
      audio.channels.forEach(function(o) { if (o !== ch && o.buffer === ch.buffer && !o.stopped) used = true; });
      if (!used) audio.buffers.delete(ch.file);
      ch.buffer = null;
    }
  } else if (op === 2) {
    ch.paused = true;
    if (ch.src && ch.buffer) ch.offset = ctx.currentTime - ch.startedAt;
    halt(ch);
  } else if (op === 3) {
    ch.paused = false;
    if (ch.buffer && !ch.stopped) start(ch, ch.offset);
  } else if (op === 4) {
    ch.volume = volume;
    if (ch.gain) ch.gain.gain.value = volume;
  }
});

EM_JS(void, salon_js_open_link, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer'); });

namespace eng {

namespace {

void (*g_release_frame)() = nullptr;

class WebBackend final : public Backend {
 public:
  WebBackend(std::filesystem::path assets, std::string selector)
      : assets_(std::move(assets)), selector_(std::move(selector)), draw_(selector_) {
    salon_js_init();
    const char* target = selector_.c_str();
    emscripten_set_mousedown_callback(target, this, true, &WebBackend::on_mouse);
    // Releases and moves are watched on the whole window, so a drag that leaves the canvas ends.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::on_mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::on_mouse);
    emscripten_set_touchstart_callback(target, this, true, &WebBackend::on_touch);
    emscripten_set_touchmove_callback(target, this, true, &WebBackend::on_touch);
    emscripten_set_touchend_callback(target, this, true, &WebBackend::on_touch);
    emscripten_set_touchcancel_callback(target, this, true, &WebBackend::on_touch);
    last_ = emscripten_get_now();
  }

  std::string name() const override { return "web"; }
  bool draws() const override { return true; }

  Micros measured_frame_time() override {
    double now = emscripten_get_now();
    Micros us = static_cast<Micros>((now - last_) * 1000.0);
    last_ = now;
    // Time in a hidden tab stands still, like an unfocused desktop window.
    if (salon_js_take_resumed()) return 0;
    return us;
  }

  bool pump(std::vector<PointerSample>& out) override {
    if (!pending_.empty()) last_input_ = emscripten_get_now();
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    if (bool tall = wants_landscape(w, h); tall != held_) {
      held_ = tall;
      salon_js_hold_sound(tall ? 1 : 0);
    }
    return true;
  }

  bool held() const override { return held_; }

  void present(const DrawList& list) override {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    // The canvas keeps its picture: a frame that would show the same is not drawn, one that
    // changes little while nobody touches the page is drawn less often (StillScreen). The same
    // picture is drawn again when the canvas was resized or once something it showed changed: a
    // page it waited for arrived, a web font loaded after its text was drawn. (Each drawn frame
    // costs the page: under software GL its pixels are read back on the main thread.)
    const double now = emscripten_get_now();
    const int changes = web_picture_changes();
    const bool same_size = w == shown_w_ && h == shown_h_;
    const bool same = same_size && changes == shown_changes_ && same_picture(list, shown_);
    if (same && !draw_.every_frame()) return;
    if (!same && !draw_.every_frame() && shown_complete_ && same_size && changes == shown_changes_ &&
        !StillScreen::draw_changed((now - last_input_) / 1000, (now - last_drawn_) / 1000))
      return;
    shown_ = list;
    shown_w_ = w;
    shown_h_ = h;
    last_drawn_ = now;
    shown_complete_ = draw_.draw(list, w, h, [this](int page) { return ensure_atlas(page); });
    // Read after drawing: a page the picture asked for now is still to come, and counts when it has.
    shown_changes_ = web_picture_changes();
  }

  void set_asset_files(const AssetFiles& files) override {
    if (files.atlases != files_.atlases) atlas_asked_.clear();
    files_ = files;
  }

  void use_atlases(const std::vector<int>& pages) override {
    std::vector<bool> wanted(atlas_asked_.size(), false);
    for (int p : pages)
      if (p >= 0) {
        if (std::size_t(p) >= wanted.size()) wanted.resize(std::size_t(p) + 1, false);
        wanted[std::size_t(p)] = true;
      }
    for (std::size_t i = 0; i < atlas_asked_.size(); ++i)
      if (atlas_asked_[i] && !wanted[i]) {
        web_drop_page(static_cast<int>(i));
        atlas_asked_[i] = false;
      }
    for (int p : pages) ensure_atlas(p);
  }

  void sound(const SoundCommand& c) override {
    std::string path;
    if (c.op == SoundCommand::Op::Play) {
      auto it = files_.sounds.find(c.name);
      if (it == files_.sounds.end()) return;
      path = std::string(kAssetUrl) + it->second;
    }
    salon_js_sound(static_cast<int>(c.op), c.channel, path.c_str(), c.loop ? 1 : 0, std::clamp(c.volume, 0.0f, 1.0f));
  }

  std::string open_link(const std::string& url) override {
    if (std::string why = link_refusal(url); !why.empty()) return why;
    salon_js_open_link(url.c_str());
    return {};
  }

  bool screenshot(const std::filesystem::path&, std::string* error) override {
    if (error) *error = "the web backend leaves screenshots to the browser";
    return false;
  }

  Vec2 screen_size() const override {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

 private:
  bool ensure_atlas(int index) {
    if (index < 0) return false;
    auto i = static_cast<std::size_t>(index);
    if (i >= atlas_asked_.size()) atlas_asked_.resize(i + 1, false);
    if (!atlas_asked_[i]) {
      // Decoded by the browser on first use; drawn from the frame it is ready.
      atlas_asked_[i] = true;
      if (i >= files_.atlases.size()) return false;
      web_load_page(index, std::string(kAssetUrl) + files_.atlases[i]);
    }
    return true;
  }

  // CSS pixels of the canvas to canvas units.
  Vec2 to_canvas(double css_x, double css_y) const {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cw, &ch);
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &w, &h);
    float kx = cw > 0 ? static_cast<float>(w / cw) : 1, ky = ch > 0 ? static_cast<float>(h / ch) : 1;
    return screen_to_canvas(letterbox(w, h), {static_cast<float>(css_x) * kx, static_cast<float>(css_y) * ky});
  }

  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerSample::Kind::MouseDown
                : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerSample::Kind::MouseUp : PointerSample::Kind::MouseMove;
    // Coordinates relative to the canvas, whichever element the event was watched on.
    double left = 0, top = 0;
    b->canvas_offset(&left, &top);
    b->pending_.push_back({kind, -1, b->to_canvas(e->clientX - left, e->clientY - top)});
    if (kind == PointerSample::Kind::MouseUp && g_release_frame) g_release_frame();
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* b = static_cast<WebBackend*>(self);
    double left = 0, top = 0;
    b->canvas_offset(&left, &top);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      auto phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? TouchRouter::Phase::Began
                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchRouter::Phase::Moved
                   : type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchRouter::Phase::Ended : TouchRouter::Phase::Cancelled;
      b->touches_.route(t.identifier, phase, b->to_canvas(t.clientX - left, t.clientY - top), b->pending_);
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND && g_release_frame) g_release_frame();
    // No scrolling or zooming of the page under the game, and no mouse events made up from the
    // touch afterwards: the router already reports it as the mouse where the game wants that.
    return EM_TRUE;
  }

  void canvas_offset(double* left, double* top) const {
    *left = EM_ASM_DOUBLE({ return document.querySelector(UTF8ToString($0)).getBoundingClientRect().left; }, selector_.c_str());
    *top = EM_ASM_DOUBLE({ return document.querySelector(UTF8ToString($0)).getBoundingClientRect().top; }, selector_.c_str());
  }

  std::filesystem::path assets_;
  AssetFiles files_;
  std::string selector_;
  WebDraw draw_;
  double last_ = 0;
  bool held_ = false;  // the page is taller than wide: the turn-your-device picture shows
  DrawList shown_;  // what the canvas shows
  int shown_w_ = 0, shown_h_ = 0;
  bool shown_complete_ = false;  // every page it needed was there
  int shown_changes_ = -1;  // web_picture_changes() when it was drawn
  double last_drawn_ = 0, last_input_ = 0;
  std::vector<PointerSample> pending_;
  std::vector<bool> atlas_asked_;
  TouchRouter touches_;
};

}  // namespace

std::unique_ptr<Backend> make_web_backend(std::filesystem::path assets, std::string canvas_selector) {
  return std::make_unique<WebBackend>(std::move(assets), std::move(canvas_selector));
}

void web_when_atlases_ready(void (*ready)()) { web_when_pages_settled(ready); }

void web_on_release(void (*run_frame)()) { g_release_frame = run_frame; }

}  // namespace eng
