/*
 * Keeps one shared state for the whole network and reports events as text messages to a scene
 * object found by name. Loading sets a ready flag and then sends the result; showing needs that
 * flag, clears it and sends messages as the ad opens and closes. Callbacks hang on the state's
 * lifeline, so replacing the state in a reset cuts off whatever was pending.
 */
#include "platform/adsdk/applovin_sdk.h"

#include "platform/scene/engine.h"

namespace eng::adsdk::applovin {
namespace {

// Its address also identifies the banner, and its lifeline bounds the pending loads and shows.
struct SdkState : Lifeline {
  std::string listener;
  bool initialized = false;
  bool inter_ready = false, rewarded_ready = false;
  bool banner = false;
};

// Returns the owning pointer by reference so that reset() can swap the state; other code goes
// through sdk().
std::unique_ptr<SdkState>& slot() {
  static std::unique_ptr<SdkState> s = std::make_unique<SdkState>();
  return s;
}
SdkState& sdk() { return *slot(); }

// Delivers a message to the registered listener object, as the SDK does.
void send(const std::string& message) {
  const std::string& name = sdk().listener;
  if (name.empty()) return;
  Object* o = engine().find_quiet(name);
  if (!o) return;
  // Every component that implements EventReceiver gets the message. With no name registered, or no
  // object of that name, it is dropped.
  for (auto& c : o->components())
    if (auto* r = dynamic_cast<EventReceiver*>(c.get())) r->onAppLovinEventReceived(message);
}

void load(bool rewarded) {
  // The flag is updated before the message goes out, so a listener can show the ad from inside its
  // handler. A failed load clears the flag.
  simulate_load(kNetwork, sdk().lifeline(), [rewarded](bool fills, const std::string&) {
    if (rewarded) sdk().rewarded_ready = fills;
    else sdk().inter_ready = fills;
    send(rewarded ? (fills ? "LOADEDREWARDED" : "LOADREWARDEDFAILED") : (fills ? "LOADEDINTER" : "LOADINTERFAILED"));
  });
}

void show(bool rewarded) {
  // A reference, so that clearing it below changes the flag of the right ad kind.
  bool& ready = rewarded ? sdk().rewarded_ready : sdk().inter_ready;
  if (!ready) return;
  // May throw; the flag is cleared only afterwards, so the ad remains ready.
  raise_if_show_raises(kNetwork);
  ready = false;
  const AdProfile& p = profiles().get(kNetwork);
  if (!p.show_error.empty()) return;
  send(rewarded ? "DISPLAYEDREWARDED" : "DISPLAYEDINTER");
  present("Applovin", rewarded, p, sdk().lifeline(), [rewarded](Outcome o) {
    // A rewarded ad watched to the end sends DISPLAYEDREWARDED, REWARDAPPROVED, HIDDENREWARDED.
    // Skipped or closed early, it sends REWARDREJECTED in the middle instead.
    if (rewarded) send(o == Outcome::Watched ? "REWARDAPPROVED" : "REWARDREJECTED");
    send(rewarded ? "HIDDENREWARDED" : "HIDDENINTER");
  });
}

}  // namespace

// The journal notes only whether a key was given, not its text.
void AppLovin::SetSdkKey(const std::string& key) { journal(kNetwork, "SetSdkKey", {{"set", !key.empty()}}); }
void AppLovin::InitializeSdk() {
  journal(kNetwork, "InitializeSdk");
  sdk().initialized = true;
}
void AppLovin::SetIsAgeRestrictedUser(bool restricted) { journal(kNetwork, "SetIsAgeRestrictedUser", {{"restricted", restricted}}); }
void AppLovin::SetTestAdsEnabled(const std::string& enabled) { journal(kNetwork, "SetTestAdsEnabled", {{"enabled", enabled}}); }
// Just the name is stored; the object is looked up for each message, so it may be created later or
// replaced.
void AppLovin::SetEventListener(const std::string& object_name) {
  journal(kNetwork, "SetEventListener", {{"object", object_name}});
  sdk().listener = object_name;
}
void AppLovin::PreloadInterstitial() {
  journal(kNetwork, "PreloadInterstitial");
  load(false);
}
bool AppLovin::HasReadyInterstitial() { return sdk().inter_ready; }
void AppLovin::ShowInterstitial() {
  journal(kNetwork, "ShowInterstitial", {{"ready", sdk().inter_ready}});
  show(false);
}
void AppLovin::LoadRewarded() {
  journal(kNetwork, "LoadRewarded");
  load(true);
}
bool AppLovin::IsRewardedReady() { return sdk().rewarded_ready; }
void AppLovin::ShowRewarded() {
  journal(kNetwork, "ShowRewarded", {{"ready", sdk().rewarded_ready}});
  show(true);
}
void AppLovin::ShowAd(float x, float y) {
  journal(kNetwork, "ShowAd", {{"x", x}, {"y", y}});
  sdk().banner = true;
  // The SDK's one banner, a standard strip at the given anchors.
  show_banner(&sdk(), "AppLovin", banner_strip(320, 50, x, y));
}
void AppLovin::HideAd() {
  journal(kNetwork, "HideAd");
  sdk().banner = false;
  hide_banner(&sdk());
}
bool AppLovin::banner_visible() { return sdk().banner; }

// A fresh state has a fresh lifeline, so events of the old one are dropped.
void AppLovin::reset() {
  // The banner must be hidden while the old state still exists, because its address is the
  // banner's key.
  if (slot()) hide_banner(slot().get());
  slot() = std::make_unique<SdkState>();
}

}  // namespace eng::adsdk::applovin
