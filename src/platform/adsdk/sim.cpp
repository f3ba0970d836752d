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

// The full-screen card: counts down, then offers close; a rewarded card can be skipped at once.
class AdCard : public Behaviour {
 public:
  bool rewarded = false;
  Micros ends = 0;
  std::weak_ptr<void> alive;
  std::function<void(Outcome)> done;
  Ref<Object> countdown, close_label;
  Ref<UIButton> close;

  void update() override {
    double left = micros_to_seconds(ends - engine().clock().now());
    bool over = left <= 0;
    if (auto* t = countdown ? countdown->get<TextLabel>() : nullptr)
      t->text = over ? (rewarded ? "Reward earned" : "") : (rewarded ? "Reward in " : "Close in ") + std::to_string(static_cast<int>(std::ceil(left)));
    if (close) close->interactable = over || rewarded;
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

Object& label(Object& parent, const std::string& name, const std::string& text, float y, float size) {
  Object& o = parent.create_child(name);
  o.set_local_position(Vec2{0, y});
  auto& t = o.add<TextLabel>();
  t.text = text;
  t.size = size;
  t.color = {1, 1, 1, 1};
  return o;
}

void build_card(const std::string& network, bool rewarded, std::weak_ptr<void> alive, std::function<void(Outcome)> done) {
  Engine& e = engine();
  Object& root = e.create_object("AdCard");
  e.keep_across_loads(&root);
  root.add<Canvas>().order = 1000;
  Object& panel = root.create_child("Panel");
  // Covers the screen so that presses meant for the card never reach the scene beneath.
  panel.add<UIButton>().size = {1280, 720};
  if (const SpriteDef* def = e.sprites().by_name("panel")) {
    auto& s = panel.add<Sprite>();
    s.sprite = def;
    s.color = {0.2f, 0.16f, 0.24f, 0.96f};
    if (def->width > 0 && def->height > 0)
      panel.set_local_scale(Vec2{1280.0f / static_cast<float>(def->width), 720.0f / static_cast<float>(def->height)});
  }
  label(root, "Network", network, 200, 64);
  label(root, "Kind", rewarded ? "Rewarded video" : "Interstitial", 120, 40);
  Object& count = label(root, "Countdown", "", 0, 48);
  Object& button = root.create_child("Close");
  button.set_local_position(Vec2{0, -220});
  if (const SpriteDef* def = e.sprites().by_name("button_up")) button.add<Sprite>().sprite = def;
  auto& b = button.add<UIButton>();
  b.size = {240, 90};
  Object& blabel = label(button, "Label", "Close", 0, 40);
  auto& card = root.add<AdCard>();
  card.rewarded = rewarded;
  card.ends = e.clock().now() + seconds_to_micros(kCardSeconds);
  card.alive = std::move(alive);
  card.done = std::move(done);
  card.countdown = Ref<Object>(&count);
  card.close_label = Ref<Object>(&blabel);
  card.close = Ref<UIButton>(&b);
  Ref<AdCard> handle(&card);
  b.handlers.push_back([handle] {
    if (AdCard* c = handle.get()) c->press_close();
  });
  card.update();
}

}  // namespace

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
  state().journal.push_back(fields);
  if (Engine::current()) events().emit("adsdk", call, fields);
}

const std::vector<nlohmann::json>& journal_entries() { return state().journal; }

void reset_simulation() {
  SimState& s = state();
  s.queue.clear();
  s.journal.clear();
  if (s.pump && Engine::current() == s.engine) engine().destroy(s.pump.get());
  s.pump = nullptr;
  s.engine = nullptr;
}

}  // namespace eng::adsdk
