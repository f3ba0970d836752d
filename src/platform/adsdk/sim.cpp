#include "platform/adsdk/sim.h"

#include <algorithm>
#include <cmath>

#include "platform/log/events.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_button.h"

namespace eng::adsdk {
namespace {

struct Pending {
  Micros due;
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
};

SimState& state() {
  static SimState s;
  return s;
}

// Delivers due events each frame; lives on a kept object so events survive scene loads.
class AdSdkPump : public Behaviour {
 public:
  void update() override {
    SimState& s = state();
    Micros now = engine().clock().now();
    while (true) {
      auto it = std::min_element(s.queue.begin(), s.queue.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      if (it == s.queue.end() || it->due > now) break;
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
constexpr Color kButtonDimmed{0.82f, 0.8f, 0.84f, 0.6f};

// The full-screen card: counts down, then offers close; a rewarded card can be skipped at once.
class AdCard : public Behaviour {
 public:
  bool rewarded = false;
  Micros ends = 0;
  std::weak_ptr<void> alive;
  std::function<void(Outcome)> done;
  Ref<Object> countdown, hint, close_label;
  Ref<UIButton> close;
  Ref<Sprite> close_face;

  void update() override {
    double left = micros_to_seconds(ends - engine().clock().now());
    bool over = left <= 0;
    if (auto* t = countdown ? countdown->get<TextLabel>() : nullptr) {
      std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
      t->text = rewarded ? (over ? "Reward earned!" : "Reward in " + seconds) : (over ? "All done!" : "Close in " + seconds);
    }
    if (auto* t = hint ? hint->get<TextLabel>() : nullptr) t->text = over ? "" : "Watch to the end to earn your reward";
    bool usable = over || rewarded;
    if (close) close->interactable = usable;
    // A button that cannot be pressed yet looks faded, so a child does not tap it in vain.
    if (close_face) close_face->color = usable ? Color{} : kButtonDimmed;
    if (auto* t = close_label ? close_label->get<TextLabel>() : nullptr) t->text = over || !rewarded ? "Close" : "Skip";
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

// A panel sprite stretched to `w` x `h` canvas units; nullptr when the manifest has no panel.
Sprite* panel_sprite(Object& o, float w, float h, Color tint) {
  const SpriteDef* def = engine().sprites().by_name("panel");
  if (!def || def->width <= 0 || def->height <= 0) return nullptr;
  auto& s = o.add<Sprite>();
  s.sprite = def;
  s.color = tint;
  o.set_local_scale(Vec2{w / static_cast<float>(def->width), h / static_cast<float>(def->height)});
  return &s;
}

void build_card(const std::string& network, bool rewarded, std::weak_ptr<void> alive, std::function<void(Outcome)> done) {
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
  label(root, "Tag", "Advertisement", 225, 26, kTagColour);
  label(root, "Network", network, 150, 72, kTitleColour);
  label(root, "Kind", rewarded ? "Rewarded video" : "Interstitial", 75, 36, kTextColour);
  Object& count = label(root, "Countdown", "", -5, 48, kTextColour);
  Object* hint = rewarded ? &label(root, "Hint", "", -70, 26, kTextColour) : nullptr;
  Object& button = root.create_child("Close");
  button.set_local_position(Vec2{0, -170});
  Sprite* face = nullptr;
  if (const SpriteDef* def = e.sprites().by_name("button_up")) {
    face = &button.add<Sprite>();
    face->sprite = def;
  }
  auto& b = button.add<UIButton>();
  b.size = {240, 90};
  Object& blabel = label(button, "Label", "Close", 0, 40, Color{});
  auto& card = root.add<AdCard>();
  card.rewarded = rewarded;
  card.ends = e.clock().now() + seconds_to_micros(kCardSeconds);
  card.alive = std::move(alive);
  card.done = std::move(done);
  card.countdown = Ref<Object>(&count);
  if (hint) card.hint = Ref<Object>(hint);
  card.close_label = Ref<Object>(&blabel);
  card.close = Ref<UIButton>(&b);
  if (face) card.close_face = Ref<Sprite>(face);
  Ref<AdCard> handle(&card);
  b.handlers.push_back([handle] {
    if (AdCard* c = handle.get()) c->press_close();
  });
  card.update();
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
  label(root, "Network", network + " banner", 0, size * 0.8f, kTextColour)
      .set_local_position(Vec2{strip.centre().x, strip.centre().y - size * 0.6f});
  return root;
}

void drop_drawn(SimState::Banner& b) {
  if (Object* o = b.drawn.get(); o && Engine::current() == state().engine) engine().destroy(o);
  b.drawn = nullptr;
}

}  // namespace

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
  auto it = std::find_if(s.banners.begin(), s.banners.end(), [&](const SimState::Banner& b) { return b.owner == owner; });
  if (it == s.banners.end()) it = s.banners.insert(s.banners.end(), {owner, strip, nullptr});
  if (it->drawn && it->strip == strip) return;
  drop_drawn(*it);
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
  s.queue.push_back({engine().clock().now() + seconds_to_micros(std::max(0.0, seconds)), s.seq++, std::move(alive), std::move(fn)});
}

void simulate_load(const char* network, std::weak_ptr<void> alive, std::function<void(bool, const std::string&)> done) {
  AdProfiles& p = profiles();
  bool fills = p.draw_fill(network);
  std::string failure = fills ? std::string() : p.load_failure(network);
  after(p.get(network).load_delay, std::move(alive), [done = std::move(done), fills, failure] { done(fills, failure); });
}

void present(const std::string& network, bool rewarded, const AdProfile& profile, std::weak_ptr<void> alive,
             std::function<void(Outcome)> done) {
  Backend* b = engine().backend();
  if (b && b->draws()) {
    build_card(network, rewarded, std::move(alive), std::move(done));
    return;
  }
  Outcome o = profile.outcome;
  after(profile.show_seconds, alive, [done = std::move(done), o] { done(o); });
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
  if (s.pump && Engine::current() == s.engine) engine().destroy(s.pump.get());
  s.pump = nullptr;
  s.engine = nullptr;
}

}  // namespace eng::adsdk
