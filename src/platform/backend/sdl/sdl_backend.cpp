#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/backend/backend_support.h"
#include "platform/backend/sdl/mixer_library.h"
#include "platform/backend/sdl/sdl_draw.h"
#include "platform/backend/sdl/sound_stream.h"
#include "platform/backend/view.h"
#include "platform/backend/window_place.h"
#include "platform/base/loaded_library.h"
#include "platform/base/product.h"
#include "platform/base/stop_signal.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"

extern char** environ;

namespace eng {

namespace {

// ALSA writes a raw line to stderr for each step of a device it cannot open. SDL loads the
// library itself, so its error handler is reached the same way (nothing here links ALSA).
extern "C" void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa(bool quiet) {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static LoadedLibrary lib("libasound.so.2");
  static int (*set)(Handler) = nullptr;
  if (!set && !lib.bind("snd_lib_error_set_handler", set)) return;
  set(quiet ? alsa_says_nothing : nullptr);
}

// Where neither display variable is set there is nothing to open a window on; asking SDL anyway
// lets the display libraries it probes print their own complaints first.
bool display_named() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(var); v && *v) return true;
  return false;
}

constexpr const char* kNoDisplay =
    "no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none that answers); "
    "--backend offscreen renders without one, ./run --web serves the browser version";

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override {
    remember_place();
    if (audio_open_) {
      for (auto& [name, chunk] : chunks_)
        if (chunk) mix_->FreeChunk(chunk);
      mix_->CloseAudio();
    }
    draw_.reset();
    if (stats_) std::fclose(stats_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    reap_children(true);
    SDL_Quit();
  }

  bool open(const SdlOptions& o, std::string* error) {
    opts_ = o;
    auto preload = std::make_unique<AtlasPreloader>(o.assets);
    if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (!display_named() && !SDL_getenv("SDL_VIDEODRIVER")) return fail(error, kNoDisplay);
    // Touches come as touch events only: the touch router makes the first one the mouse when the
    // game wants that, and SDL's own copies would press the same thing a second time.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Ctrl-C and SIGTERM are the game's own (platform/base/stop_signal.h), on every backend alike.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's class is the desktop id, so that a dock matches it with the menu entry's
    // icon (StartupWMClass) and groups it with the launcher.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kDesktopId);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId);
    SDL_SetHint(SDL_HINT_APP_NAME, kProductName);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(error, std::string("cannot start SDL video: ") + SDL_GetError());
    // Without a display SDL quietly falls back to a driver that shows nothing: a window asked for
    // there would be a game nobody sees, running until killed.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!o.offscreen && (driver == "offscreen" || driver == "dummy"))
      return fail(error, kNoDisplay);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Fitted to the display's usable area (a guess at the title bar's height until the window
    // manager has framed it), or where it was last closed.
    std::optional<WindowRect> saved = o.offscreen || o.place_file.empty() ? std::nullopt : read_window_place(o.place_file);
    std::optional<WindowRect> place = o.offscreen ? std::nullopt : place_window(usable_areas(), saved, {0, 0, o.width, o.height}, kGuessedFrame);
    window_ = SDL_CreateWindow(kProductName, place ? place->x : SDL_WINDOWPOS_CENTERED, place ? place->y : SDL_WINDOWPOS_CENTERED,
                               place ? place->w : o.width, place ? place->h : o.height, flags);
    if (!window_) return fail(error, std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    set_icon();
    if (place && !o.fullscreen) refit(saved);
    if (!create_renderer(error)) return false;
    draw_ = std::make_unique<SdlDraw>(renderer_, o.assets, std::move(preload));
    // Offscreen, frames are drawn for screenshots and never swapped; a window keeps its picture
    // where the driver can show part of the back buffer. GL only: SDL's software renderer
    // textures a clipped triangle differently from a whole one.
    const bool gl = renderer_name().rfind("opengl", 0) == 0;
    if (gl && (o.offscreen || sub_buffer_.find())) draw_->keep_picture(SdlDraw::Kept::BackBuffer);
    if (const char* f = std::getenv("SALON_FRAME_STATS"); f && *f) {
      stats_ = std::fopen(f, "w");
      if (!stats_) std::fprintf(stderr, "salon: cannot write frame figures to %s\n", f);
    }
    last_tick_ = SDL_GetPerformanceCounter();
    last_input_ = frame_started_ = last_tick_;
    return true;
  }

  std::string name() const override { return opts_.offscreen ? "offscreen" : "window"; }
  std::string renderer_name() const {
    SDL_RendererInfo info{};
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
  }
  bool draws() const override { return true; }

  Micros measured_frame_time() override {
    Uint64 now = SDL_GetPerformanceCounter();
    Micros us = static_cast<Micros>((now - last_tick_) * 1'000'000 / SDL_GetPerformanceFrequency());
    last_tick_ = now;
    return us;
  }

  bool pump(std::vector<PointerSample>& out) override {
    reap_children(false);
    SDL_Event e;
    std::vector<PointerSample> ignored;
    while (SDL_PollEvent(&e)) {
      // Presses made while the window is in the background (or to bring it back) are not play.
      if (!handle(e, paused_ ? ignored : out)) return false;
    }
    if (paused_) return wait_for_focus(out);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (bool tall = wants_landscape(w, h); tall != held_) {
      held_ = tall;
      if (audio_open_) tall ? mix_->Pause(-1) : resume_audio();
    }
    return true;
  }

  bool held() const override { return held_; }

  void present(const DrawList& list) override {
    if (presented_ == 0 || !same_picture(list, last_)) {
      last_ = list;
      undrawn_ = true;
    }
    if (++presented_ == 2) sound_starts();
    // Nobody sees an offscreen frame: it is drawn when a screenshot asks for it, so a screenshot
    // run costs one core, not one per rasteriser thread.
    if (opts_.offscreen && !opts_.draw_unseen) return;
    draw_->upload_ahead();
    const bool drawing = opts_.offscreen ? undrawn_ : draw_now();
    if (drawing) {
      draw_->render(last_);
      show(draw_->redrawn());
      if (gl_finish_) gl_finish_();
      undrawn_ = false;
      last_drawn_ = SDL_GetPerformanceCounter();
    }
    if (stats_) write_stats(drawing);
    pace();
  }

  // One line a frame for the benchmarks: the scene, the draw calls (-1: not drawn) and the
  // milliseconds since the previous frame's line.
  void write_stats(bool drawn) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double ms = stats_at_ ? double(now - stats_at_) * 1000.0 / double(SDL_GetPerformanceFrequency()) : 0.0;
    stats_at_ = now;
    const Engine* e = Engine::current();
    std::fprintf(stats_, "%s %d %.3f\n", e && !e->scene().name.empty() ? e->scene().name.c_str() : "-",
                 drawn ? draw_->draw_calls() : -1, ms);
  }

  bool screenshot(const std::filesystem::path& path, std::string* error) override {
    // The back buffer is undefined after a present, so the last frame is drawn again and read
    // back before it would be shown.
    draw_->render(last_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return fail(error, SDL_GetError());
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0;
    std::string why = ok ? "" : std::string("cannot read the screen back: ") + SDL_GetError();
    if (ok) {
      // Every pixel of the screen is opaque; the read-back alpha of some drivers is not.
      auto* px = static_cast<Uint8*>(s->pixels);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
      ok = IMG_SavePNG(s, path.c_str()) == 0;
      if (!ok) why = "cannot write " + path.string() + ": " + IMG_GetError();
    }
    SDL_FreeSurface(s);
    return ok ? true : fail(error, why);
  }

  void set_asset_files(const AssetFiles& files) override {
    files_ = files;
    if (draw_) draw_->set_atlases(files.atlases, files.atlas_extents);
    // A sound asked for before its file was known is looked for again.
    std::erase_if(chunks_, [](const auto& p) { return p.second == nullptr; });
    streamed_.clear();
  }

  void use_atlases(const std::vector<int>& pages) override {
    if (draw_) draw_->use_atlases(pages);
    forget_quiet_sounds();
  }

  // An offscreen run that draws only for screenshots holds no page ahead either.
  void prepare_atlases(const std::vector<int>& pages, const DrawList& picture) override {
    if (draw_ && (!opts_.offscreen || opts_.draw_unseen)) draw_->prepare_atlases(pages, picture);
  }

  // A new scene: decoded sounds not sounding now are let go (they load again when next played),
  // so the music and cues of every screen visited are not all held at once.
  void forget_quiet_sounds() {
    if (!audio_open_) return;
    std::set<Mix_Chunk*> sounding;
    for (int ch = 0, n = mix_->AllocateChannels(-1); ch < n; ++ch)
      if (mix_->Playing(ch)) sounding.insert(mix_->GetChunk(ch));
    std::erase_if(chunks_, [&](const auto& p) {
      if (!p.second || sounding.count(p.second)) return false;
      mix_->FreeChunk(p.second);
      return true;
    });
  }

  // Music is streamed (sound_stream.h); one the device's format made us decode whole is some 17 MB
  // a 100 s and is let go as soon as it stops (it loads again when next played). Short cues stay
  // until the next scene.
  static constexpr Uint32 kLongSoundBytes = 4u << 20;  // about 24 s of 16-bit stereo
  void let_go_if_long(Mix_Chunk* chunk) {
    if (!chunk || chunk->alen < kLongSoundBytes) return;
    for (int ch = 0, n = mix_->AllocateChannels(-1); ch < n; ++ch)
      if (mix_->Playing(ch) && mix_->GetChunk(ch) == chunk) return;
    for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
      if (it->second == chunk) {
        chunks_.erase(it);
        mix_->FreeChunk(chunk);
        return;
      }
  }

  void sound(const SoundCommand& c) override {
    // Sounds asked for before the first frame is shown wait for the next: opening the device
    // takes a while, and the first picture should not wait for it.
    if (presented_ < 2) {
      early_sounds_.push_back(c);
      return;
    }
    if (!open_audio()) return;
    switch (c.op) {
      case SoundCommand::Op::Play: {
        const std::filesystem::path streamed = streamed_file(c.name);
        Mix_Chunk* chunk = streamed.empty() ? load_chunk(c.name) : nullptr;
        if (!chunk && streamed.empty()) return;
        int ch = mixer_channel(c.channel);
        mix_->Volume(ch, static_cast<int>(std::clamp(c.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        if (!streamed.empty() && play_streamed(*mix_, ch, streamed, c.loop)) break;
        if (!chunk) chunk = load_chunk(c.name);
        if (chunk) mix_->play(ch, chunk, c.loop ? -1 : 0);
        break;
      }
      case SoundCommand::Op::Stop:
        if (auto it = channels_.find(c.channel); it != channels_.end()) {
          Mix_Chunk* chunk = mix_->GetChunk(it->second);
          mix_->HaltChannel(it->second);
          let_go_if_long(chunk);
        }
        break;
      case SoundCommand::Op::Pause:
        paused_by_game_.insert(c.channel);
        if (auto it = channels_.find(c.channel); it != channels_.end()) mix_->Pause(it->second);
        break;
      case SoundCommand::Op::Resume:
        paused_by_game_.erase(c.channel);
        if (auto it = channels_.find(c.channel); it != channels_.end() && !paused_) mix_->Resume(it->second);
        break;
      case SoundCommand::Op::Volume:
        if (auto it = channels_.find(c.channel); it != channels_.end())
          mix_->Volume(it->second, static_cast<int>(std::clamp(c.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        break;
    }
  }

  std::string open_link(const std::string& url) override {
    if (std::string why = link_refusal(url); !why.empty()) return why;
    // No shell: the opener gets the link as one argument.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return "xdg-open cannot be started";
    children_.push_back(pid);
    return {};
  }

  Vec2 screen_size() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

 private:
  static bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }

  bool create_renderer(std::string* error) {
    std::vector<std::string> wanted;
    if (!opts_.renderer.empty()) {
      wanted = {opts_.renderer};
    } else {
      wanted = {"opengles2", "opengl", "software"};
      // A driver named in SDL_RENDER_DRIVER (software, on a machine whose GL misbehaves) goes
      // first; SDL itself would ignore it, as the renderer is asked for by its index.
      if (const char* h = SDL_GetHint(SDL_HINT_RENDER_DRIVER); h && *h) {
        std::erase(wanted, std::string(h));
        wanted.insert(wanted.begin(), h);
      }
    }
    std::string tried;
    for (const std::string& want : wanted) {
      int index = -1;
      for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && want == info.name) index = i;
      }
      if (index < 0) continue;
      // The software renderer would otherwise copy its frames through GL (and load Mesa for it).
      if (want == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      Uint32 flags = want == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
      if (opts_.vsync && !opts_.offscreen) flags |= SDL_RENDERER_PRESENTVSYNC;
      renderer_ = SDL_CreateRenderer(window_, index, flags);
      if (renderer_) break;
      tried += (tried.empty() ? "" : "; ") + want + ": " + SDL_GetError();
    }
    if (!renderer_) return fail(error, "no SDL renderer could start (" + (tried.empty() ? std::string("none available") : tried) + ")");
    if (!tried.empty())
      std::fprintf(stderr, "salon: drawing with the %s renderer; the ones before it did not start (%s)\n",
                   renderer_name().c_str(), tried.c_str());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // An offscreen GL surface is a pbuffer, whose swap does not end the frame: the driver keeps
    // queueing every frame's drawing (about 130 KB a frame, for as long as the run lasts) unless
    // each frame is finished.
    if (opts_.offscreen && renderer_name().rfind("opengl", 0) == 0)
      gl_finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return true;
  }

  bool handle(const SDL_Event& e, std::vector<PointerSample>& out) {
    switch (e.type) {
      case SDL_KEYDOWN: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL: case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
        last_input_ = SDL_GetPerformanceCounter();
        break;
      case SDL_WINDOWEVENT:
        // What was on screen may be gone (uncovered, resized, shown again): show the next frame
        // whole.
        undrawn_ = true;
        show_whole_ = true;
        last_input_ = SDL_GetPerformanceCounter();
        break;
      default:
        break;
    }
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        SDL_Keycode key = e.key.keysym.sym;
        bool alt_enter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
        if (key == SDLK_F11 || alt_enter) toggle_fullscreen();
        // Escape leaves full screen first; in a window it is the screen's back or home button.
        if (key == SDLK_ESCAPE) {
          if (fullscreen()) toggle_fullscreen();
          else if (!paused_) back_pressed_ = true;
        }
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          put_away();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && opts_.pause_when_unfocused) pause(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) pause(false);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED && paused_ && presented_) present_last();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerSample::Kind::MouseDown : PointerSample::Kind::MouseUp, -1,
                       window_to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back({PointerSample::Kind::MouseMove, -1,
                       window_to_canvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        Vec2 pos = window_to_canvas(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        auto phase = e.type == SDL_FINGERDOWN ? TouchRouter::Phase::Began
                     : e.type == SDL_FINGERUP ? TouchRouter::Phase::Ended : TouchRouter::Phase::Moved;
        touches_.route(e.tfinger.fingerId, phase, pos, out);
        break;
      }
      default:
        break;
    }
    return true;
  }

  Vec2 window_to_canvas(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    float kx = ww > 0 ? static_cast<float>(dw) / ww : 1, ky = wh > 0 ? static_cast<float>(dh) / wh : 1;
    return screen_to_canvas(letterbox(dw, dh), {x * kx, y * ky});
  }

  bool fullscreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP; }
  void toggle_fullscreen() { SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }

 public:
  bool take_back_press() override { return std::exchange(back_pressed_, false); }
  void note_input() override { last_input_ = SDL_GetPerformanceCounter(); }

 private:
  static constexpr int kMinWidth = 320, kMinHeight = 180;
  static constexpr WindowFrame kGuessedFrame{32, 0, 0, 0};

  std::vector<WindowRect> usable_areas() const {
    std::vector<WindowRect> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect r{};
      if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
  }

  // Once the window manager has framed the window, its real title bar decides the fit.
  void refit(const std::optional<WindowRect>& saved) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
    WindowFrame frame{top, left, bottom, right};
    auto place = place_window(usable_areas(), saved, {0, 0, opts_.width, opts_.height}, frame, kMinWidth, kMinHeight);
    if (!place) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (w != place->w || h != place->h) SDL_SetWindowSize(window_, place->w, place->h);
    if (x != place->x || y != place->y) SDL_SetWindowPosition(window_, place->x, place->y);
  }

  // The size and place it is closed at, for the next start (not a full-screen one).
  void remember_place() {
    if (!window_ || opts_.offscreen || opts_.place_file.empty() || fullscreen()) return;
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    if (r.w > 0 && r.h > 0 && !write_window_place(opts_.place_file, r))
      std::fprintf(stderr, "salon: cannot keep the window's place in %s\n", opts_.place_file.c_str());
  }

  void set_icon() {
    std::filesystem::path file = opts_.assets / "window-icon.png";
    if (SDL_Surface* icon = IMG_Load(file.c_str())) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }

  // While the window is in the background the game stands still: no frames, no time, no sound.
  void pause(bool on) {
    if (on == paused_) return;
    paused_ = on;
    if (audio_open_) on ? mix_->Pause(-1) : (held_ ? void() : resume_audio());
  }

  void resume_audio() {
    for (auto& [engine_ch, ch] : channels_)
      if (!paused_by_game_.count(engine_ch)) mix_->Resume(ch);
  }

  bool wait_for_focus(std::vector<PointerSample>& out) {
    SDL_Event e;
    while (paused_) {
      if (stop_signal()) return false;
      if (!SDL_WaitEventTimeout(&e, 250)) {
        reap_children(false);
        continue;
      }
      std::vector<PointerSample> ignored;
      if (!handle(e, ignored)) return false;
    }
    last_tick_ = SDL_GetPerformanceCounter();
    return true;
  }

  void present_last() {
    draw_->render(last_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    show({PixelBox{0, 0, w, h}});
  }

  // Shows what was drawn: the regions a frame drew, copied to the window without a swap where
  // the driver can (the back buffer keeps the picture then), else the whole frame.
  void show(const std::vector<PixelBox>& regions) {
    if (!sub_buffer_.copy) {
      SDL_RenderPresent(renderer_);
      draw_->forget_picture();  // the swap left the back buffer undefined, whichever kept it
      return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (std::exchange(show_whole_, false)) {
      show({PixelBox{0, 0, w, h}});
      return;
    }
    if (regions.empty()) return;
    SDL_RenderFlush(renderer_);
    sub_buffer_.flush();
    void* display = sub_buffer_.display();
    const unsigned long drawable = sub_buffer_.drawable();
    // GL's rows count from the bottom.
    for (const PixelBox& r : regions) sub_buffer_.copy(display, drawable, r.x0, h - r.y1, r.x1 - r.x0, r.y1 - r.y0);
  }

  double seconds_since(Uint64 then) const {
    return static_cast<double>(SDL_GetPerformanceCounter() - then) / static_cast<double>(SDL_GetPerformanceFrequency());
  }

  // A window shows a frame only when its picture differs from what is on screen, and less often
  // while nobody touches it (StillScreen).
  bool draw_now() const {
    return undrawn_ && StillScreen::draw_changed(seconds_since(last_input_), seconds_since(last_drawn_));
  }

  // Frames not drawn, or drawn where presenting does not wait for the display (a virtual one,
  // some drivers), would otherwise follow each other as fast as the game can run them.
  void pace() {
    if (!opts_.vsync || opts_.offscreen) return;
    const double period = 1.0 / 60;
    double spent = seconds_since(frame_started_);
    if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
    frame_started_ = SDL_GetPerformanceCounter();
  }

  void sound_starts() {
    open_audio();
    for (const SoundCommand& c : early_sounds_) sound(c);
    early_sounds_.clear();
  }

  bool open_audio() {
    if (audio_open_ || audio_failed_) return audio_open_;
    quiet_alsa(true);
    std::string no_mixer;
    mix_ = mixer_library(&no_mixer);
    if (!mix_) {
      std::fprintf(stderr, "salon: no sound (%s); playing on silently\n", no_mixer.c_str());
      audio_failed_ = true;
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      // This line says it all; ALSA's own lines for every device it tried stay unsaid.
      std::fprintf(stderr, "salon: no sound device (%s); playing on silently\n", SDL_GetError());
      audio_failed_ = true;
      return false;
    }
    quiet_alsa(false);
    mix_->Init(MIX_INIT_OGG);
    mix_->AllocateChannels(16);
    audio_open_ = true;
    return true;
  }

  // The file of a sound long enough to be streamed, else empty.
  std::filesystem::path streamed_file(const std::string& name) {
    auto it = files_.sounds.find(name);
    if (it == files_.sounds.end()) return {};
    std::filesystem::path file = opts_.assets / it->second;
    auto [known, fresh] = streamed_.try_emplace(name, false);
    if (fresh) known->second = vorbis_seconds(file) > kStreamedSeconds;
    return known->second ? file : std::filesystem::path{};
  }

  Mix_Chunk* load_chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto it = files_.sounds.find(name); it != files_.sounds.end()) {
      chunk = mix_->load_file((opts_.assets / it->second).c_str());
      if (!chunk) std::fprintf(stderr, "salon: cannot load sound %s: %s\n", it->second.c_str(), SDL_GetError());
    }
    chunks_[name] = chunk;  // a missing one is not looked for again
    return chunk;
  }

  // Mixer channels are lent to the engine's audio sources while they sound.
  int mixer_channel(int engine_ch) {
    paused_by_game_.erase(engine_ch);
    if (auto it = channels_.find(engine_ch); it != channels_.end()) return it->second;
    int count = mix_->AllocateChannels(-1);
    int free_ch = -1;
    for (int i = 0; i < count && free_ch < 0; ++i)
      if (!mix_->Playing(i)) free_ch = i;
    if (free_ch < 0) {
      free_ch = count;
      mix_->AllocateChannels(count * 2);
    }
    for (auto it = channels_.begin(); it != channels_.end();)
      it = it->second == free_ch ? channels_.erase(it) : std::next(it);
    channels_[engine_ch] = free_ch;
    return free_ch;
  }

  void reap_children(bool all) {
    for (auto it = children_.begin(); it != children_.end();) {
      int status = 0;
      pid_t r = waitpid(*it, &status, all ? 0 : WNOHANG);
      it = r == 0 ? std::next(it) : children_.erase(it);
    }
  }

  // Mesa's GLX_MESA_copy_sub_buffer: a part of the back buffer shown without a swap.
  struct SubBufferCopy {
    void* (*display)() = nullptr;
    unsigned long (*drawable)() = nullptr;
    void (*copy)(void*, unsigned long, int, int, int, int) = nullptr;
    void (*flush)() = nullptr;
    bool find() {
      if (std::getenv("SALON_SWAP_EVERY_FRAME")) return false;
      auto extensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
      display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
      drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
      flush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
      // A GLX window (not EGL, not Wayland) whose driver names the extension.
      if (!extensions || !display || !drawable || !flush || !display() || !drawable()) return false;
      const char* names = extensions(display(), 0);
      if (!names || !std::strstr(names, "GLX_MESA_copy_sub_buffer")) return false;
      // Only where the GL draws on the CPU (Mesa's llvmpipe, softpipe), whose swap is a copy
      // anyway: a GPU's swap waits for the display, which a copy would not, and drawing a whole
      // frame costs it little.
      auto gl_string = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
      const auto* gl_renderer = gl_string ? reinterpret_cast<const char*>(gl_string(0x1F01)) : nullptr;  // GL_RENDERER
      if (!gl_renderer || (!std::strstr(gl_renderer, "llvmpipe") && !std::strstr(gl_renderer, "softpipe"))) return false;
      copy = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
          SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
      return copy != nullptr;
    }
  };

  SdlOptions opts_;
  AssetFiles files_;
  SubBufferCopy sub_buffer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDraw> draw_;
  DrawList last_;
  bool undrawn_ = true;  // last_ differs from what the window shows
  bool show_whole_ = false;  // the window may have lost what it showed
  Uint64 last_tick_ = 0, last_input_ = 0, last_drawn_ = 0, frame_started_ = 0;
  long presented_ = 0;
  void (*gl_finish_)() = nullptr;
  std::FILE* stats_ = nullptr;  // $SALON_FRAME_STATS
  Uint64 stats_at_ = 0;
  bool paused_ = false;
  bool held_ = false;  // the window is taller than wide: the turn-your-device picture shows
  bool back_pressed_ = false;
  bool audio_open_ = false, audio_failed_ = false;
  const MixerLibrary* mix_ = nullptr;  // set once the sound device is open
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::unordered_map<std::string, bool> streamed_;  // sound name -> played from its file
  std::map<int, int> channels_;  // engine channel -> mixer channel
  std::set<int> paused_by_game_;  // engine channels the game itself paused
  TouchRouter touches_;
  std::vector<pid_t> children_;
  std::vector<SoundCommand> early_sounds_;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(const SdlOptions& o, std::string* error) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(o, error)) return nullptr;
  return b;
}

std::unique_ptr<Backend> make_sdl_backend(bool offscreen, bool fullscreen, std::string* error) {
  SdlOptions o;
  o.offscreen = offscreen;
  o.fullscreen = fullscreen;
  if (const char* env = std::getenv("SALON_ASSETS"); env && *env) {
    o.assets = env;
  } else {
    std::error_code ec;
    o.assets = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
  }
  return make_sdl_backend(o, error);
}

std::string sdl_renderer_name(const Backend& b) {
  auto* s = dynamic_cast<const SdlBackend*>(&b);
  return s ? s->renderer_name() : "";
}

}  // namespace eng
