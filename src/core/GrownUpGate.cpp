#include "core/GrownUpGate.h"

#include <array>

#include "core/PressFeedback.h"
#include "core/SoundCues.h"
#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/time/routine.h"
#include "platform/text/number_words.h"
#include "platform/text/texts.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_button.h"

namespace GrownUpGate {

namespace {

// Every text the card shows, in English, each a whole label of its own.
constexpr const char* kTitleText = "Ask a grown-up";
constexpr const char* kQuestionText = "Tap the number";
// The card's cues (assets/sound/gate.sounds).
constexpr const char* kOpenSound = "Gate_Open_Sound";
constexpr const char* kKeySound = "Gate_Key_Sound";
constexpr const char* kRightSound = "Gate_Right_Sound";
constexpr const char* kWrongSound = "Gate_Wrong_Sound";
constexpr const char* kCloseSound = "Gate_Close_Sound";
constexpr std::array<const char*, 5> kSounds = {kOpenSound, kKeySound, kRightSound, kWrongSound, kCloseSound};

constexpr int kDigits = 2;
constexpr int kCanvasOrder = 950;  // above the game and the banner strip (900), below an ad (1000)
constexpr float kKeySize = 112, kKeyGap = 14;
constexpr float kKeysTop = -98;
constexpr eng::Vec2 kPanelPos{0, 8};  // a little up, clear of a banner strip at the bottom
constexpr eng::Vec2 kClosePos{352, 250};
constexpr float kSlotX = 54, kSlotY = 34;
constexpr double kPopIn = 0.25;
constexpr double kRightPause = 0.35;  // the filled slots show green, then the card goes
constexpr double kWrongPause = 0.7;   // the card shakes its head, then goes
constexpr float kShake = 14;

constexpr eng::Color kTitleColour{0.76f, 0.33f, 0.54f, 1};  // the pink of the game's titles
constexpr eng::Color kTextColour{0.48f, 0.31f, 0.49f, 1};   // plum
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kRightTint{0.66f, 0.9f, 0.81f, 1};     // mint
constexpr eng::Color kWrongTint{0.97f, 0.63f, 0.77f, 1};    // pink

int g_last_asked = 0;  // the previous card's number: the next one asks another

class GateCard : public eng::Behaviour {
 public:
  int number = 0;
  std::string typed;
  bool done = false;
  std::function<void()> passed;
  eng::Ref<eng::Object> panel;
  std::array<eng::Ref<eng::Object>, kDigits> slots;

  void start() override { pop_in(); }

  void press_digit(int digit) {
    if (done || static_cast<int>(typed.size()) >= kDigits) return;
    typed += static_cast<char>('0' + digit);
    if (eng::Object* slot = slots[typed.size() - 1].get())
      if (eng::Object* label = slot->child(0))
        if (auto* t = label->get<eng::TextLabel>()) t->text = std::string(1, typed.back());
    if (static_cast<int>(typed.size()) == kDigits) start_routine(answer(std::stoi(typed) == number));
  }

  void press_close() {
    if (done) return;
    done = true;
    SoundCues::play(kCloseSound);
    close();
  }

 private:
  void pop_in() {
    SoundCues::play(kOpenSound);
    if (eng::Object* p = panel.get()) {
      p->set_local_scale({0.82f, 0.82f});
      eng::engine().tweens().scale_to(*p, {1, 1}, kPopIn, eng::Ease::OutBack);
    }
  }

  void tint_slots(eng::Color c) {
    for (auto& s : slots)
      if (eng::Object* o = s.get())
        if (auto* sprite = o->get<eng::Sprite>()) sprite->color = c;
  }

  eng::Routine answer(bool right) {
    done = true;
    eng::log().write(right ? "grown-up gate: answered" : "grown-up gate: wrong answer, nothing opens");
    tint_slots(right ? kRightTint : kWrongTint);
    SoundCues::play(right ? kRightSound : kWrongSound);
    if (!right) {
      if (eng::Object* p = panel.get()) {
        eng::engine().tweens().move_local(*p, eng::Vec2{kPanelPos.x + kShake, kPanelPos.y}, kWrongPause / 6, eng::Ease::Linear).loops(5, true);
      }
    }
    // The way opens with the press that answered, while the card still shows green: a browser
    // opens a page only from the handler of a person's press, which runs that press's frame.
    std::function<void()> then = right ? std::move(passed) : nullptr;
    passed = nullptr;
    if (then) then();
    co_await eng::wait(right ? kRightPause : kWrongPause);
    close();
  }

  void close() {
    passed = nullptr;
    eng::engine().destroy(&object());
  }
};

GateCard* card() { return eng::engine().find_component<GateCard>(); }

eng::Sprite* art(eng::Object& o, std::string_view sprite_name, eng::Vec2 size = {0, 0}) {
  const eng::SpriteDef* def = eng::engine().sprites().by_name(std::string(sprite_name));
  if (!def || def->width <= 0 || def->height <= 0) return nullptr;
  auto& s = o.add<eng::Sprite>();
  s.sprite = def;
  if (size.x > 0) o.set_local_scale({size.x / static_cast<float>(def->width), size.y / static_cast<float>(def->height)});
  return &s;
}

eng::Object& text(eng::Object& parent, const std::string& name, std::string_view words, eng::Vec2 at, float size,
                  eng::Color colour) {
  eng::Object& o = parent.create_child(name);
  o.set_local_position(at);
  auto& t = o.add<eng::TextLabel>();
  t.text = std::string(words);
  t.size = size;
  t.color = colour;
  return o;
}

int draw_number() {
  int n = g_last_asked;
  // A new question each time; numbers with two equal digits read too easily from the keypad.
  while (n == g_last_asked || n % 11 == 0) n = eng::random_int(kLowest, kHighest);
  g_last_asked = n;
  return n;
}

void build(std::function<void()> passed) {
  eng::Engine& e = eng::engine();
  eng::Object& root = e.create_object("GrownUpGate");
  e.keep_across_loads(&root);
  root.add<eng::Canvas>().order = kCanvasOrder;
  for (const char* cue : kSounds) root.create_child(cue).add<eng::AudioSource>();

  // Dims the game and takes every press that misses the card.
  eng::Object& blocker = root.create_child("Gate_Dim");
  blocker.add<eng::UIButton>().size = {1280, 720};
  art(blocker, "dim", {1700, 980});

  eng::Object& panel = root.create_child("Gate_Panel");
  panel.set_local_position(kPanelPos);
  art(panel.create_child("Gate_Panel_Art"), "gate_panel");
  text(panel, "Gate_Title", kTitleText, {0, 274}, 44, kWhite);
  text(panel, "Gate_Question", kQuestionText, {0, 196}, 36, kTextColour);
  auto& gate = root.add<GateCard>();
  gate.number = draw_number();
  gate.passed = std::move(passed);
  gate.panel = eng::Ref<eng::Object>(&panel);
  // The number is said in the player's language, built by the language's own rule, not a table.
  eng::Object& said = text(panel, "Gate_Number", eng::number_in_words(gate.number, eng::Texts::instance().language()),
                           {0, 134}, 56, kTitleColour);
  said.get<eng::TextLabel>()->localise = false;
  eng::log().write("grown-up gate: asks for " + number_words(gate.number) + " (" + std::to_string(gate.number) + ")");

  for (int i = 0; i < kDigits; ++i) {
    eng::Object& slot = panel.create_child("Gate_Slot" + std::to_string(i + 1));
    slot.set_local_position(eng::Vec2{i == 0 ? -kSlotX : kSlotX, kSlotY});
    art(slot, "gate_slot");
    text(slot, "Gate_Digit", "", {0, 10}, 60, kTextColour);
    gate.slots[static_cast<std::size_t>(i)] = eng::Ref<eng::Object>(&slot);
  }

  eng::Ref<GateCard> handle(&gate);
  // Two rows of five: 1 to 5, then 6 to 9 and 0, as on a phone's keypad read across.
  for (int k = 0; k < 10; ++k) {
    const int digit = (k + 1) % 10;
    const int row = k / 5, col = k % 5;
    eng::Object& key = panel.create_child(key_name(digit));
    key.set_local_position(eng::Vec2{(static_cast<float>(col) - 2) * (kKeySize + kKeyGap), kKeysTop - static_cast<float>(row) * (kKeySize + kKeyGap)});
    art(key, "gate_key");
    text(key, "Gate_Key_Label", std::string(1, static_cast<char>('0' + digit)), {0, 4}, 58, kTextColour);
    auto& b = key.add<eng::UIButton>();
    b.size = {kKeySize, kKeySize};
    b.handlers.push_back([handle, digit] {
      if (GateCard* c = handle.get()) c->press_digit(digit);
    });
    key.add<PressFeedback>().cue = kKeySound;
  }

  eng::Object& close = panel.create_child(std::string(kCloseName));
  close.set_local_position(kClosePos);
  art(close, "gate_close");
  auto& cb = close.add<eng::UIButton>();
  cb.size = {120, 120};
  cb.handlers.push_back([handle] {
    if (GateCard* c = handle.get()) c->press_close();
  });
  close.add<PressFeedback>().cue = kKeySound;  // the close cue follows on the release
}

bool show(std::function<void()> passed) {
  if (up()) {
    eng::log().write("grown-up gate: already asking; this press opens nothing");
    return false;
  }
  build(std::move(passed));
  return true;
}

}  // namespace

std::string key_name(int digit) { return "Gate_Key" + std::to_string(digit); }

bool enabled() { return eng::engine().prefs().get(kSavedKey) != 1; }

bool ask(std::function<void()> passed) {
  if (!enabled()) {
    if (passed) passed();
    return true;
  }
  return show(std::move(passed));
}

void toggle_setting(std::function<void(bool)> switched) {
  show([switched] {
    const bool now_on = !enabled();
    eng::engine().prefs().set(kSavedKey, now_on ? 0 : 1);
    if (switched) switched(now_on);
  });
}

bool up() {
  GateCard* c = card();
  return c && !c->object().destroy_pending();
}

std::optional<int> asked() {
  if (!up()) return std::nullopt;
  return card()->number;
}

std::string number_words(int n) { return eng::number_in_words(n, "en"); }

}  // namespace GrownUpGate
