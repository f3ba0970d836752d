/*
 * Two label behaviours that poll once per update instead of being told of changes. The picture
 * compares its source's text with the last one it handled, and swaps sentence for number by
 * switching labels on and off. The counter goes from Waiting through Flying to Counting by
 * watching a particle effect, and takes the balance from its own label, so the new value must be
 * in the label by the update that finds the effect stopped.
 */
#include "core/CoinCount.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/SoundCues.h"
#include "platform/fx/particles.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace {
constexpr float kTickEvery = 0.06f;  // seconds between two ticks at the most

// The first whole number in a text, if any.
bool first_number(const std::string& text, std::string& out) {
  auto it = std::find_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
  if (it == text.end()) return false;
  auto end = std::find_if(it, text.end(), [](unsigned char c) { return !std::isdigit(c); });
  out.assign(it, end);
  return true;
}
}  // namespace

void Coin_Reward_Picture::update() {
  eng::Object* s = source.get();
  auto* sentence = s ? s->get<eng::TextLabel>() : nullptr;
  // The remembered text begins empty, so an empty sentence switches nothing until some words
  // arrive.
  if (!sentence || sentence->text == seen_) return;
  seen_ = sentence->text;
  std::string n;
  bool has = first_number(seen_, n);
  sentence->set_enabled(!has);
  for (const auto& c : object().children()) c->set_active(has);
  if (auto* own = object().get<eng::TextLabel>()) {
    own->set_enabled(has);
    if (has) own->text = "+" + n;
  }
}

void Coin_Count_Up::update() {
  auto* label = object().get<eng::TextLabel>();
  auto* fx = effect ? effect->get<eng::ParticleEffect>() : nullptr;
  if (!label || !fx) return;
  long shown = std::strtol(label->text.c_str(), nullptr, 10);
  switch (state_) {
    case State::Waiting:
      if (fx->emitting()) {
        state_ = State::Flying;
        from_ = shown;
      }
      return;
    case State::Flying:
      // The coins are in the air until the screen stops them and writes the new balance.
      if (fx->emitting()) return;
      to_ = shown;
      shown_ = from_;
      since_ = 0;
      // Far enough below zero that the first changed number is sure to tick.
      last_tick_ = -1;
      state_ = to_ == from_ ? State::Waiting : State::Counting;
      if (state_ == State::Counting) label->text = std::to_string(from_);
      return;
    case State::Counting: {
      since_ += eng::engine().clock().dt_seconds();
      float t = std::clamp(since_ / seconds, 0.0f, 1.0f);
      // From 120 to 170, t = 0.5 gives 120 + 25 = 145; the cast drops fractions, and t = 1 lands
      // exactly on the balance.
      long now = from_ + static_cast<long>(static_cast<double>(to_ - from_) * t);
      // Set ahead of the return below, so the count ends even when its last number is already
      // showing.
      if (t >= 1) state_ = State::Waiting;
      if (now == shown_) return;
      shown_ = now;
      label->text = std::to_string(now);
      if (since_ - last_tick_ >= kTickEvery || t >= 1) {
        last_tick_ = since_;
        SoundCues::play(tick);
      }
      return;
    }
  }
}

SALON_REGISTER(Coin_Reward_Picture) { t.field("source", &Coin_Reward_Picture::source); }
SALON_REGISTER(Coin_Count_Up) {
  t.field("effect", &Coin_Count_Up::effect).field("tick", &Coin_Count_Up::tick).field("seconds", &Coin_Count_Up::seconds);
}
