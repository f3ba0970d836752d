#include "platform/backend/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backend/backend_support.h"
#include "platform/backend/view.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

// ---- the page side -------------------------------------------------------------------------
// Module.salonGfx keeps the 2D context, the atlas images (decoded by the browser from the
// preloaded files) and tinted copies of sprites; Module.salonAudio the WebAudio graph.

EM_JS(void, salon_js_init, (const char* selector), {
  var canvas = document.querySelector(UTF8ToString(selector));
  Module.salonGfx = {canvas : canvas, ctx : canvas.getContext('2d'), images : [], tints : new Map()};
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

// Fetches and decodes an atlas page from the server, once; g.pending counts those on their way.
// Pages come when a scene asks for them, so the first frame waits only for its own.
EM_JS(void, salon_js_load_image, (int index, const char* url), {
  var g = Module.salonGfx;
  if (g.images[index] !== undefined) return;
  g.images[index] = null;
  g.pending = (g.pending || 0) + 1;
  var file = UTF8ToString(url);
  var img = new Image();
  var settle = function() {
    if (--g.pending === 0 && g.onSettled) {
      var f = g.onSettled;
      g.onSettled = null;
      f();
    }
  };
  img.onload = function() {
    if (g.images[index] === null) g.images[index] = img;  // not let go of meanwhile
    settle();
  };
  img.onerror = function() { console.error('salon: cannot load ' + file); settle(); };
  img.src = file;
});

// Lets go of a page no scene in play shows (and of its tinted copies).
EM_JS(void, salon_js_drop_image, (int index), {
  var g = Module.salonGfx;
  if (g.images[index] === undefined) return;
  g.images[index] = undefined;
  g.tints.clear();
});

// EM_JS takes parameter names from its declaration: a function pointer needs a plain type name.
typedef void (*salon_ready_fn)();
EM_JS(void, salon_js_when_images_settled, (salon_ready_fn ready), {
  var g = Module.salonGfx;
  var go = function() { (typeof getWasmTableEntry === 'function' ? getWasmTableEntry(ready) : wasmTable.get(ready))(); };
  if (!g.pending) setTimeout(go, 0);
  else g.onSettled = go;
});

EM_JS(void, salon_js_begin, (float bar_r, float bar_g, float bar_b, float bg_r, float bg_g, float bg_b, float vx, float vy, float vw, float vh), {
  var g = Module.salonGfx;
  var ctx = g.ctx;
  var css = function(r, gg, b) { return 'rgb(' + Math.round(r * 255) + ',' + Math.round(gg * 255) + ',' + Math.round(b * 255) + ')'; };
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = css(bar_r, bar_g, bar_b);
  ctx.fillRect(0, 0, g.canvas.width, g.canvas.height);
  ctx.fillStyle = css(bg_r, bg_g, bg_b);
  ctx.fillRect(vx, vy, vw, vh);
  ctx.save();
  ctx.beginPath();
  ctx.rect(vx, vy, vw, vh);
  ctx.clip();
  ctx.imageSmoothingEnabled = true;
});

EM_JS(void, salon_js_end, (), { Module.salonGfx.ctx.restore(); });

// Drawing inside the view only (on) or over the whole canvas, letterbox included (off).
EM_JS(void, salon_js_clip, (int on, float vx, float vy, float vw, float vh), {
  var ctx = Module.salonGfx.ctx;
  ctx.restore();
  ctx.save();
  if (on) {
    ctx.beginPath();
    ctx.rect(vx, vy, vw, vh);
    ctx.clip();
  }
  ctx.imageSmoothingEnabled = true;
});

// Quads of 16 floats: kind (0 sprite, 1 flat), atlas, source x y w h, the transform of the unit
// square onto the screen (a b c d e f), colour r g b a.
EM_JS(void, salon_js_quads, (const float* data, int count), {
  var g = Module.salonGfx;
  var ctx = g.ctx;
  var f = HEAPF32.subarray(data >> 2, (data >> 2) + count * 16);
  for (var i = 0; i < count; ++i) {
    var o = i * 16;
    var r = f[o + 12], gr = f[o + 13], b = f[o + 14], a = f[o + 15];
    if (a <= 0) continue;
    ctx.setTransform(f[o + 6], f[o + 7], f[o + 8], f[o + 9], f[o + 10], f[o + 11]);
    ctx.globalAlpha = Math.min(1, a);
    if (f[o] === 1) {
      ctx.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(gr * 255) + ',' + Math.round(b * 255) + ')';
      ctx.fillRect(0, 0, 1, 1);
      continue;
    }
    var img = g.images[f[o + 1]];
    if (!img) continue;
    var sx = f[o + 2], sy = f[o + 3], sw = f[o + 4], sh = f[o + 5];
    if (r < 0.999 || gr < 0.999 || b < 0.999) {
      // Canvas2D cannot tint an image: a tinted copy of the sprite is made once and kept.
      var key = f[o + 1] + ':' + sx + ':' + sy + ':' + sw + ':' + sh + ':' + Math.round(r * 255) + ':' + Math.round(gr * 255) + ':' + Math.round(b * 255);
      var t = g.tints.get(key);
      if (!t) {
        if (g.tints.size > 512) g.tints.clear();
        t = document.createElement('canvas');
        t.width = sw;
        t.height = sh;
        var tc = t.getContext('2d');
        tc.drawImage(img, sx, sy, sw, sh, 0, 0, sw, sh);
        tc.globalCompositeOperation = 'multiply';
        tc.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(gr * 255) + ',' + Math.round(b * 255) + ')';
        tc.fillRect(0, 0, sw, sh);
        tc.globalCompositeOperation = 'destination-in';
        tc.drawImage(img, sx, sy, sw, sh, 0, 0, sw, sh);
        g.tints.set(key, t);
      }
      ctx.drawImage(t, 0, 0, sw, sh, 0, 0, 1, 1);
    } else {
      ctx.drawImage(img, sx, sy, sw, sh, 0, 0, 1, 1);
    }
  }
});

EM_JS(void, salon_js_text, (const char* text, float px, const char* align, float a, float b, float c, float d, float e, float f, float r, float g, float bl, float alpha), {
  var ctx = Module.salonGfx.ctx;
  ctx.setTransform(a, b, c, d, e, f);
  ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
  ctx.font = 'bold ' + px + 'px Quicksand, "Varela Round", sans-serif';
  ctx.textAlign = UTF8ToString(align);
  ctx.textBaseline = 'middle';
  ctx.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(bl * 255) + ')';
  ctx.fillText(UTF8ToString(text), 0, 0);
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

class WebBackend final : public Backend {
 public:
  WebBackend(std::filesystem::path assets, std::string selector) : assets_(std::move(assets)), selector_(std::move(selector)) {
    salon_js_init(selector_.c_str());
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
    // changes little while nobody touches the page is drawn less often (StillScreen). A page
    // whose image was still loading, or a canvas resized, is drawn again; so is any picture once a
    // second, for a web font that finished loading after its text was drawn.
    const double now = emscripten_get_now();
    const bool same = shown_complete_ && w == shown_w_ && h == shown_h_ && same_picture(list, shown_);
    if (same && now - last_drawn_ < 1000) return;
    if (!same && shown_complete_ && w == shown_w_ && h == shown_h_ &&
        !StillScreen::draw_changed((now - last_input_) / 1000, (now - last_drawn_) / 1000))
      return;
    shown_ = list;
    shown_w_ = w;
    shown_h_ = h;
    shown_complete_ = true;
    last_drawn_ = now;
    ViewMapping v = letterbox(w, h);
    Color bar = letterbox_bar_color(list.clear);
    salon_js_begin(bar.r, bar.g, bar.b, list.clear.r, list.clear.g, list.clear.b, v.left, v.top, v.width(), v.height());
    quads_.clear();
    bool clipped = true;
    for (const DrawItem& item : list.items) {
      if (item.bleed == clipped) {
        flush();
        clipped = !item.bleed;
        salon_js_clip(clipped ? 1 : 0, v.left, v.top, v.width(), v.height());
      }
      switch (item.kind) {
        case DrawItem::Kind::Sprite:
          if (item.sprite && !ensure_atlas(item.sprite->atlas)) shown_complete_ = false;
          else if (item.sprite) {
            const SpriteDef& s = *item.sprite;
            add_quad(0, s.atlas, {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.w), static_cast<float>(s.h)},
                     item_quad(list, item, v), item.color);
          }
          break;
        case DrawItem::Kind::Rect:
        case DrawItem::Kind::Particle:
          add_quad(1, 0, {0, 0, 0, 0}, item_quad(list, item, v), item.color);
          break;
        case DrawItem::Kind::Text: {
          if (item.text.empty()) break;
          flush();
          float px = text_pixel_size(list, item, v);
          Affine t = text_frame(list, item, v, px);
          const char* align = item.align == "left" ? "left" : item.align == "right" ? "right" : "center";
          salon_js_text(item.text.c_str(), px, align, t.a, t.b, t.c, t.d, t.tx, t.ty, item.color.r, item.color.g,
                        item.color.b, item.color.a);
          break;
        }
      }
    }
    flush();
    salon_js_end();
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
        salon_js_drop_image(static_cast<int>(i));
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
  struct Src {
    float x, y, w, h;
  };

  bool ensure_atlas(int index) {
    if (index < 0) return false;
    auto i = static_cast<std::size_t>(index);
    if (i >= atlas_asked_.size()) atlas_asked_.resize(i + 1, false);
    if (!atlas_asked_[i]) {
      // Decoded by the browser on first use; drawn from the frame it is ready.
      atlas_asked_[i] = true;
      if (i >= files_.atlases.size()) return false;
      salon_js_load_image(index, (std::string(kAssetUrl) + files_.atlases[i]).c_str());
    }
    return true;
  }

  void add_quad(int kind, int atlas, Src s, const ScreenQuad& q, Color c) {
    Vec2 x_axis = q.tr - q.tl, y_axis = q.bl - q.tl;
    float f[16] = {static_cast<float>(kind), static_cast<float>(atlas), s.x, s.y, s.w, s.h,
                   x_axis.x, x_axis.y, y_axis.x, y_axis.y, q.tl.x, q.tl.y, c.r, c.g, c.b, c.a};
    quads_.insert(quads_.end(), f, f + 16);
  }

  void flush() {
    if (!quads_.empty()) salon_js_quads(quads_.data(), static_cast<int>(quads_.size() / 16));
    quads_.clear();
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
  double last_ = 0;
  bool held_ = false;  // the page is taller than wide: the turn-your-device picture shows
  DrawList shown_;  // what the canvas shows
  int shown_w_ = 0, shown_h_ = 0;
  bool shown_complete_ = false;  // every page it needed was there
  double last_drawn_ = 0, last_input_ = 0;
  std::vector<PointerSample> pending_;
  std::vector<float> quads_;
  std::vector<bool> atlas_asked_;
  TouchRouter touches_;
};

}  // namespace

std::unique_ptr<Backend> make_web_backend(std::filesystem::path assets, std::string canvas_selector) {
  return std::make_unique<WebBackend>(std::move(assets), std::move(canvas_selector));
}

void web_when_atlases_ready(void (*ready)()) { salon_js_when_images_settled(ready); }

}  // namespace eng
