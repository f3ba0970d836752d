#include "platform/adsdk/sim.h"

#include <algorithm>
#include <cmath>

#include "platform/log/events.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"

namespace eng::adsdk {
namespace {

struct Pending {
  Micros due;
  // Breaks ties between events due at the same time, so they run in the order they were queued.
  std::uint64_t seq;
  std::weak_ptr<void> alive;
  std::function<void()> fn;
};

struct SimState {
  Engine* engine = nullptr;
  Ref<Object> pump;
  std::vector<Pending> queue;
  std::uint64_t seq = 0;
  std::vector<nlohmann::json> journal;
  struct Banner {
    const void* owner;
    Rect strip;
    Ref<Object> drawn;
  };
  std::vector<Banner> banners;
  // Full-screen shows: a card's object, or without one the end of the show and its listener.
  struct Show {
    Ref<Object> card;
    Micros ends = 0;
    std::weak_ptr<void> alive;
  };
  std::vector<Show> shows;
};

// The state outlives any one engine, which is why it remembers the engine its objects belong to.
SimState& state() {
  static SimState s;
  return s;
}

// Delivers due events each frame; lives on a kept object so events survive scene loads.
class AdSdkPump : public Behaviour {
 public:
  void update() override {
    SimState& s = state();
    // Read once per pass. An event queued by a callback still runs in this pass if it is due no
    // later than this.
    Micros now = engine().clock().now();
    while (true) {
      // Earliest due first, then lowest seq: (due 100, seq 4), (100, 3) and (90, 5) run as 5, 3,
      // 4.
      auto it = std::min_element(s.queue.begin(), s.queue.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      if (it == s.queue.end() || it->due > now) break;
      // Taken out of the queue before it runs, because the callback may call after() or
      // reset_simulation(), and either would invalidate the iterator.
      Pending p = std::move(*it);
      s.queue.erase(it);
      if (!p.alive.expired()) p.fn();
    }
  }
  void on_destroy() override { state().queue.clear(); }
};

void ensure_pump() {
  SimState& s = state();
  Engine& e = engine();
  if (s.engine != &e) {
    s.queue.clear();
    s.banners.clear();
    s.shows.clear();
    s.pump = nullptr;
    s.engine = &e;
  }
  if (s.pump) return;
  Object& o = e.create_object("AdNetworkSimulators");
  o.add<AdSdkPump>();
  e.keep_across_loads(&o);
  s.pump = Ref<Object>(&o);
}

constexpr double kCardSeconds = 5.0;

// The card's colours, from the game's own palette.
constexpr Color kBackdropTint{0.91f, 0.9f, 1.0f, 1};  // the cream panel turned a soft lavender
constexpr Color kTitleColour{0.76f, 0.33f, 0.54f, 1};
constexpr Color kTextColour{0.42f, 0.29f, 0.42f, 1};
constexpr Color kTagColour{0.6f, 0.5f, 0.72f, 1};
constexpr float kGoalWaiting = 0.4f;  // the picture at the bar's end, faint until it is reached

// Where things sit on the card, in canvas units. A child who cannot read sees pictures: a bar that
// fills while the ad runs, the reward's gift at its end, and a large close cross once the card
// may be closed.
constexpr float kBarY = -85;
constexpr float kBarInner = 420;      // the fill's full width (the bar's art is a little wider)
constexpr float kPictureX = 300;      // the play and gift pictures either side of the bar
constexpr Vec2 kClosePos{392, 262};   // on the frame's top-right corner, as the game's panels have it
constexpr Vec2 kCloseSize{170, 170};
constexpr double kPop = 0.25;
constexpr float kSkipScale = 0.55f;  // a rewarded video may be skipped at once, but the cross grows
                                     // to its full size only with the reward, so it is no lure

// The full-screen card: the bar fills, then close is offered; a rewarded card can be closed at
// once (skipped, no reward).
class AdCard : public Behaviour {
 public:
  bool rewarded = false;
  Micros ends = 0;
  std::weak_ptr<void> alive;
  std::function<void(Outcome)> done;
  Ref<Object> fill, gift;
  Ref<UIButton> close;

  void update() override {
    const double left = micros_to_seconds(ends - engine().clock().now());
    const bool over = left <= 0;
    if (Object* f = fill.get()) {
      float done_part = static_cast<float>(std::clamp(1.0 - left / kCardSeconds, 0.0, 1.0));
      Vec2 sc = f->local_scale();
      f->set_local_scale(Vec2{std::max(done_part, 0.001f) * fill_scale_x, sc.y});
    }
    if (Sprite* g = gift ? gift->get<Sprite>() : nullptr) {
      if (over && !earned_shown_) pop(*gift);
      g->color.a = over ? 1.0f : kGoalWaiting;
    }
    earned_shown_ = earned_shown_ || over;
    const bool usable = over || rewarded;
    if (UIButton* b = close.get()) {
      b->interactable = usable;
      Object& o = b->object();
      if (usable && !o.active_self()) {
        o.set_active(true);
        pop(o);
      }
      if (over && rewarded && !close_grown_) {
        close_grown_ = true;
        engine().tweens().scale_to(o, full_close_scale, kPop, Ease::OutBack);
      }
    }
  }
  void finish(Outcome o) {
    if (!done) return;
    auto fn = std::move(done);
    done = nullptr;
    engine().destroy(&object());
    if (!alive.expired()) fn(o);
  }
  void press_close() {
    bool over = engine().clock().now() >= ends;
    finish(over ? Outcome::Watched : Outcome::Skipped);
  }
  float fill_scale_x = 1;
  Vec2 full_close_scale{1, 1};

 private:
  static void pop(Object& o) {
    Vec2 rest = o.local_scale();
    o.set_local_scale(rest * 0.6f);
    engine().tweens().scale_to(o, rest, kPop, Ease::OutBack);
  }
  bool earned_shown_ = false;
  bool close_grown_ = false;
};

Object& label(Object& parent, const std::string& name, const std::string& text, float y, float size, Color colour) {
  Object& o = parent.create_child(name);
  o.set_local_position(Vec2{0, y});
  auto& t = o.add<TextLabel>();
  t.text = text;
  t.size = size;
  t.color = colour;
  return o;
}

// A sprite of the manifest by name, stretched to `w` x `h` canvas units (0: its own size);
// nullptr when the manifest does not have it.
Sprite* art(Object& o, const char* name, float w = 0, float h = 0, Color tint = Color{}) {
  const SpriteDef* def = engine().sprites().by_name(name);
  if (!def || def->width <= 0 || def->height <= 0) return nullptr;
  auto& s = o.add<Sprite>();
  s.sprite = def;
  s.color = tint;
  if (w > 0 && h > 0) o.set_local_scale(Vec2{w / static_cast<float>(def->width), h / static_cast<float>(def->height)});
  return &s;
}

Sprite* panel_sprite(Object& o, float w, float h, Color tint) { return art(o, "panel", w, h, tint); }

Object& build_card(const std::string& network, bool rewarded, std::weak_ptr<void> alive, std::function<void(Outcome)> done) {
  Engine& e = engine();
  Object& root = e.create_object("AdCard");
  e.keep_across_loads(&root);
  root.add<Canvas>().order = 1000;
  // Covers the screen so that presses meant for the card never reach the scene beneath.
  Object& panel = root.create_child("Panel");
  panel.add<UIButton>().size = {1280, 720};
  // Opaque and larger than the screen, so neither the scene nor the panel's rounded edge shows.
  panel_sprite(panel.create_child("Backdrop"), 1700, 980, kBackdropTint);
  panel_sprite(root.create_child("Frame"), 840, 580, Color{});
  label(root, "Tag", "Advertisement", 215, 26, kTagColour);
  label(root, "Network", network, 140, 72, kTitleColour).get<TextLabel>()->localise = false;  // a name
  label(root, "Kind", rewarded ? "Rewarded video" : "Interstitial", 68, 36, kTextColour);

  // The bar that fills while the ad runs, a play picture before it and the goal after it: the
  // reward's gift, or a tick when the ad is over.
  Object& bar = root.create_child("Progress");
  bar.set_local_position(Vec2{0, kBarY});
  art(bar, "ad_bar");
  Object& fill = root.create_child("Progress_Fill");
  fill.set_local_position(Vec2{-kBarInner / 2, kBarY + 2});
  const Sprite* fill_art = art(fill, "ad_bar_fill");
  float fill_scale = 1;
  if (fill_art) fill_scale = kBarInner / static_cast<float>(fill_art->sprite->width);
  fill.set_local_scale(Vec2{0.001f, 1});
  Object& watch = root.create_child("Watch");
  watch.set_local_position(Vec2{-kPictureX, kBarY});
  art(watch, "ad_play");
  Object* gift = &root.create_child(rewarded ? "Gift" : "Done");
  gift->set_local_position(Vec2{kPictureX, kBarY});
  if (Sprite* g = art(*gift, rewarded ? "ad_gift" : "ad_done")) g->color.a = kGoalWaiting;

  Object& button = root.create_child("Close");
  button.set_local_position(kClosePos);
  art(button, "ad_close", kCloseSize.x, kCloseSize.y);
  const Vec2 full_close_scale = button.local_scale();
  if (rewarded) button.set_local_scale(full_close_scale * kSkipScale);
  auto& b = button.add<UIButton>();
  b.size = {kCloseSize.x, kCloseSize.y};
  // Shown once the card may be closed: at once for a rewarded video, after the bar for an
  // interstitial, so a child never taps a cross that does nothing.
  button.set_active(rewarded);

  auto& card = root.add<AdCard>();
  card.rewarded = rewarded;
  card.ends = e.clock().now() + seconds_to_micros(kCardSeconds);
  card.alive = std::move(alive);
  card.done = std::move(done);
  card.fill = Ref<Object>(&fill);
  card.fill_scale_x = fill_scale;
  card.full_close_scale = full_close_scale;
  card.gift = Ref<Object>(gift);
  card.close = Ref<UIButton>(&b);
  Ref<AdCard> handle(&card);
  b.handlers.push_back([handle] {
    if (AdCard* c = handle.get()) c->press_close();
  });
  card.update();
  return root;
}

constexpr Color kBannerTint{1.0f, 0.97f, 0.86f, 1};  // the cream panel in lemon
constexpr Color kBannerTag{0.91f, 0.66f, 0.24f, 1};
constexpr int kBannerCanvasOrder = 900;             // above the game, below the card (1000)

Object& build_banner(const std::string& network, const Rect& strip) {
  Engine& e = engine();
  Object& root = e.create_object("AdBanner");
  e.keep_across_loads(&root);
  root.add<Canvas>().order = kBannerCanvasOrder;
  Object& face = root.create_child("Strip");
  face.set_local_position(strip.centre());
  panel_sprite(face, strip.width(), strip.height(), kBannerTint);
  float size = std::clamp(strip.height() * 0.36f, 12.0f, 30.0f);
  label(root, "Tag", "Advertisement", 0, size, kBannerTag)
      .set_local_position(Vec2{strip.centre().x, strip.centre().y + size * 0.55f});
  Object& name = label(root, "Network", network + " banner", 0, size * 0.8f, kTextColour);
  name.set_local_position(Vec2{strip.centre().x, strip.centre().y - size * 0.6f});
  name.get<TextLabel>()->localise = false;  // stands for the network's own creative
  return root;
}

void drop_drawn(SimState::Banner& b) {
  // Destroyed only while the engine that drew it is still current; otherwise just the reference is
  // let go.
  if (Object* o = b.drawn.get(); o && Engine::current() == state().engine) engine().destroy(o);
  b.drawn = nullptr;
}

}  // namespace

// Placement shares out the free space left beside the strip, so it cannot leave the canvas. A 320
// x 50 banner with across 0.5 and down 1 gets left -640 + 0.5 * 960 = -160 and top 360 - 670 =
// -310, which gives {-160, -360, 160, -310}.
Rect banner_strip(float width, float height, float across, float down) {
  constexpr float kW = 1280, kH = 720;
  width = std::clamp(width, 1.0f, kW);
  height = std::clamp(height, 1.0f, kH);
  float l = -kW / 2 + std::clamp(across, 0.0f, 1.0f) * (kW - width);
  float t = kH / 2 - std::clamp(down, 0.0f, 1.0f) * (kH - height);
  return {l, t - height, l + width, t};
}

void show_banner(const void* owner, const std::string& network, const Rect& strip) {
  ensure_pump();
  SimState& s = state();
  // The owner pointer serves only as a key and is not dereferenced.
  auto it = std::find_if(s.banners.begin(), s.banners.end(), [&](const SimState::Banner& b) { return b.owner == owner; });
  if (it == s.banners.end()) it = s.banners.insert(s.banners.end(), {owner, strip, nullptr});
  if (it->drawn && it->strip == strip) return;
  drop_drawn(*it);
  // Recorded even when nothing is drawn, so shown_banners() gives the same answer under any
  // backend.
  it->strip = strip;
  Backend* backend = engine().backend();
  if (backend && backend->draws()) it->drawn = Ref<Object>(&build_banner(network, strip));
}

void hide_banner(const void* owner) {
  SimState& s = state();
  auto it = std::find_if(s.banners.begin(), s.banners.end(), [&](const SimState::Banner& b) { return b.owner == owner; });
  if (it == s.banners.end()) return;
  drop_drawn(*it);
  s.banners.erase(it);
}

std::vector<Rect> shown_banners() {
  std::vector<Rect> out;
  for (const auto& b : state().banners) out.push_back(b.strip);
  return out;
}

void after(double seconds, std::weak_ptr<void> alive, std::function<void()> fn) {
  ensure_pump();
  SimState& s = state();
  // A negative delay counts as zero, and even then the callback waits for the pump.
  s.queue.push_back({engine().clock().now() + seconds_to_micros(std::max(0.0, seconds)), s.seq++, std::move(alive), std::move(fn)});
}

void simulate_load(const char* network, std::weak_ptr<void> alive, std::function<void(bool, const std::string&)> done) {
  AdProfiles& p = profiles();
  // Fill and failure are decided now and not when the delay ends, so draws follow the order of the
  // load calls.
  bool fills = p.draw_fill(network);
  std::string failure = fills ? std::string() : p.load_failure(network);
  after(p.get(network).load_delay, std::move(alive), [done = std::move(done), fills, failure] { done(fills, failure); });
}

void present(const std::string& network, bool rewarded, const AdProfile& profile, std::weak_ptr<void> alive,
             std::function<void(Outcome)> done) {
  Backend* b = engine().backend();
  if (b && b->draws()) {
    state().shows.push_back({Ref<Object>(&build_card(network, rewarded, std::move(alive), std::move(done))), 0, {}});
    return;
  }
  state().shows.push_back({{}, engine().clock().now() + seconds_to_micros(profile.show_seconds), alive});
  Outcome o = profile.outcome;
  after(profile.show_seconds, alive, [done = std::move(done), o] { done(o); });
}

bool full_screen_ad_shown() {
  const Micros now = Engine::current() ? engine().clock().now() : 0;
  std::erase_if(state().shows, [now](const SimState::Show& s) {
    if (s.card) return s.card.get()->destroy_pending();
    return now >= s.ends || s.alive.expired();
  });
  return !state().shows.empty();
}

void journal(const std::string& network, const std::string& call, nlohmann::json fields) {
  fields["network"] = network;
  fields["call"] = call;
  // Tests read the latest calls; a long run makes them without end.
  constexpr std::size_t kKeptCalls = 4096;
  auto& kept = state().journal;
  if (kept.size() >= 2 * kKeptCalls) kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kKeptCalls));
  kept.push_back(fields);
  if (Engine::current()) events().emit("adsdk", call, fields);
}

const std::vector<nlohmann::json>& journal_entries() { return state().journal; }

void reset_simulation() {
  SimState& s = state();
  s.queue.clear();
  s.journal.clear();
  for (auto& b : s.banners) drop_drawn(b);
  s.banners.clear();
  s.shows.clear();
  if (s.pump && Engine::current() == s.engine) engine().destroy(s.pump.get());
  s.pump = nullptr;
  s.engine = nullptr;
}

}  // namespace eng::adsdk
