/*
 * Loads the ad configuration, builds one adapter per network that the placement table names, and
 * passes banner, interstitial and rewarded requests to them. Authored settings come first, a
 * server document may be laid over them, and then adapters are created, given their ids and
 * started in turn. A request resolves its scene index to a placement, the placement to an adapter,
 * and calls the adapter inside a guard that logs whatever it throws. Requests share the stop flag,
 * the adapter list and the round-robin counters. Until start-up has made the adapters, lookups
 * find none.
 */
#include "ads/VantorAds.h"

#include <typeindex>

#include "ads/AdSavedKeys.h"
#include "ads/AdSettings.h"
#include "ads/ApplovinAdsController.h"
#include "ads/AudienceNetworkController.h"
#include "ads/OffLoop.h"
#include "ads/RivexAdsController.h"
#include "ads/ServerCommunicator.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/registry.h"

namespace VantorStudio {

namespace {

const std::string kSuccess = "<color=green><b>SUCCESS:</b></color> ";
const std::string kWarning = "<color=yellow><b>WARNING:</b></color> ";
const std::string kError = "<color=red><b>ERROR:</b></color> ";

std::string blue(const std::string& name) { return "<color=blue>" + name + "</color>"; }

AdapterKind kind_of(BannerAdNetwork n) {
  // A network without a case, None included, falls to the default and becomes AdapterKind::None,
  // which lookups answer with null and CacheAdNetwork skips.
  switch (n) {
    case BannerAdNetwork::Admob: return AdapterKind::Admob;
    case BannerAdNetwork::Applovin: return AdapterKind::Applovin;
    case BannerAdNetwork::Facebook: return AdapterKind::Facebook;
    default: return AdapterKind::None;
  }
}

AdapterKind kind_of(InterstitialAdNetwork n) {
  switch (n) {
    case InterstitialAdNetwork::Admob: return AdapterKind::Admob;
    case InterstitialAdNetwork::Rivex: return AdapterKind::Rivex;
    case InterstitialAdNetwork::Applovin: return AdapterKind::Applovin;
    case InterstitialAdNetwork::Facebook: return AdapterKind::Facebook;
    default: return AdapterKind::None;  // Chartboost has no adapter
  }
}

AdapterKind kind_of(RewardedVideoAdNetwork n) {
  // Converts by number, not by name, so both enums must give the same network the same value.
  // Reordering one alone would send rewarded requests to the wrong adapter.
  return kind_of(static_cast<InterstitialAdNetwork>(static_cast<std::int32_t>(n)));
}

// The adapter class of each kind, for finding (exact class) and creating.
std::type_index class_of(AdapterKind k) {
  switch (k) {
    case AdapterKind::Admob: return typeid(AdmobAdsController);
    case AdapterKind::Rivex: return typeid(RivexAdsController);
    case AdapterKind::Applovin: return typeid(ApplovinAdsController);
    case AdapterKind::Facebook: return typeid(AudienceNetworkController);
    case AdapterKind::None: break;
  }
  // Stands for no adapter: the dynamic type of a held object can't be void, so a comparison with
  // this value fails for every entry in the list.
  return typeid(void);
}

// Must stay in step with class_of. If a kind were created as one class and looked up as another,
// FindAdnetworkFromNetworksList would miss it, and each further mention in the table would build
// an adapter only for the insert to drop it. A new network also needs its case in kind_of and its
// branch in AssignIdsToEachNetwork.
std::unique_ptr<AdNetworkBase> create_adapter(AdapterKind k) {
  switch (k) {
    case AdapterKind::Admob: return std::make_unique<AdmobAdsController>();
    case AdapterKind::Rivex: return std::make_unique<RivexAdsController>();
    case AdapterKind::Applovin: return std::make_unique<ApplovinAdsController>();
    case AdapterKind::Facebook: return std::make_unique<AudienceNetworkController>();
    case AdapterKind::None: break;
  }
  return nullptr;
}

// The public operations call this before any check, so the event record holds requests that were
// then refused, for example a ShowBanner made after the ads were removed.
void emit(const std::string& op, nlohmann::json fields = nlohmann::json::object()) { eng::events().emit("ad", op, std::move(fields)); }

}  // namespace

// --- start-up -------------------------------------------------------------------------------------

void VantorAds::awake() {
  // The base class settles which copy is the singleton, so it must run before the
  // destroy_pending() test below can tell a duplicate from the serving instance.
  PersistentSingleton<VantorAds>::awake();
  if (object().destroy_pending()) return;  // a later copy; the first instance serves
  std::string error;
  if (auto authored = load_authored_ads(&error)) {
    // Assigns only the AdConfiguration part of the object. The adapter list, the round-robin
    // counters and the start-up flags keep their values.
    static_cast<AdConfiguration&>(*this) = authored->config;
    admobTestUnits = {authored->admobTestBanner, authored->admobTestInterstitial, authored->admobTestRewarded};
  } else {
    // Not final yet: StartUp gives up for this reason only when there is no service address
    // either, since a server document can still supply the configuration.
    authoredFound_ = false;
    eng::log().write(kError + "No authored ad configuration: " + error);
  }
}

void VantorAds::start() { start_routine(StartUp()); }

// The item may be taken on any screen (the store, the hub's offer): the banner already up goes in
// the same frame, without the screen having to tell anyone.
void VantorAds::update() { AdsRemovedByPlayer(); }

bool VantorAds::AdsRemovedByPlayer() {
  // The flag makes the work below happen once per run. Later calls, including the one update()
  // makes each frame, return here without reading the preference.
  if (removedByPlayer_) return true;
  if (eng::engine().prefs().get(GAME_REMOVE_ADS_KEY) != 1) return false;
  // Both flags go up before the adapters are touched, so a DestroyBanner that throws can't leave
  // the ads switched on or make the next frame repeat the whole step.
  removedByPlayer_ = true;
  stopShowingAds = true;
  eng::log().write(kSuccess + "Ads removed by the player: no more banners or interstitials");
  // Destroyed rather than hidden: a banner still loading would otherwise appear when it fills.
  for (const Scene& s : scenes)
    if (AdNetworkBase* a = FindBannerAdNetwork(s.bannerAd))
      Guarded(*a, "destroying banner ad network", [&] { a->DestroyBanner(); });
  return true;
}

eng::Routine VantorAds::StartUp() {
  // Giving up here leaves adNetworks empty, so rewarded videos find no adapter either. That
  // differs from the stop at the end of this routine, which comes after the adapters exist.
  if (stopShowingAds) {
    startedUp_ = true;
    co_return;
  }
  if (!authoredFound_ && ServerCommunicator::LINK_BASE.empty()) {
    eng::log().write("No ad service is set and there is no authored ad configuration: no ads this run");
    startedUp_ = true;
    co_return;
  }
  bool carryOn = true;
  co_await LoadIdsFromServer(&carryOn);
  if (!carryOn) {
    startedUp_ = true;
    co_return;
  }
  // The order matters. The table that decides which adapters exist may have just come from the
  // server, ids and settings can only go to adapters already in the list, and both must be in
  // place before Init() is called.
  CacheAllAdNetworks();
  AssignIdsToEachNetwork();
  ApplySettingsToEachNetwork();
  // Runs as a routine of its own, so start-up counts as over while networks may still be
  // initializing one by one.
  start_routine(InitializeAdNetworks());
  // HideAllAds stored this in an earlier run. It is read after the adapters are made, so banners
  // and interstitials stop while rewarded videos, which don't look at the flag, can still be
  // shown.
  if (eng::engine().prefs().get(REMOVE_ADS_KEY) == 1) stopShowingAds = true;
  startedUp_ = true;
}

eng::Routine VantorAds::LoadIdsFromServer(bool* carryOn) {
  std::string text;
  co_await ServerCommunicator::GetNetworkIdsJson(bundleIdentifier, enum_name(platform), &text);
  // No document is not a failure: carryOn stays true and start-up goes on with the configuration
  // already held.
  if (text.empty()) co_return;
  // A reply of up to 1 MiB takes longer to read than a frame lasts: it is laid over a copy on a
  // worker, and the copy taken back once it is done.
  struct Applied {
    AdConfiguration config;
    DocumentOutcome outcome;
  };
  std::optional<Applied> applied;
  // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
  auto work = [text = std::move(text), config = static_cast<const AdConfiguration&>(*this)]() mutable {
    Applied a{std::move(config), {}};
    a.outcome = apply_document(text, a.config);
    return a;
  };
  co_await OffLoop<Applied>(std::move(work), &applied);
  for (const std::string& note : applied->outcome.notes) eng::log().write(kWarning + "Ad configuration: " + note);
  if (applied->outcome.result != DocumentResult::Applied) {
    eng::log().write(kError + "The ad configuration cannot be used, no ads this run: " + applied->outcome.error);
    *carryOn = false;
    co_return;
  }
  // The assignment below overwrites the stop flag along with the rest of the configuration. If the
  // player removes the ads while the reply is being read and the document says false, the saved
  // true is put back by the OR.
  const bool stoppedMeanwhile = stopShowingAds;  // nothing lowers it once raised
  static_cast<AdConfiguration&>(*this) = std::move(applied->config);
  stopShowingAds = stopShowingAds || stoppedMeanwhile;
}

void VantorAds::CacheAllAdNetworks() {
  eng::log().write("Trying to caching ad networks");
  // Goes through every network that any placement can use, failovers included. Order of first
  // mention becomes the order of adNetworks, and so of initializing and loading: a scene with an
  // Admob banner and the interstitials Rivex, Admob gives Admob, then Rivex.
  for (const Scene& s : scenes) {
    CacheAdNetwork(kind_of(s.bannerAd));
    for (auto n : s.interstitialAdSequence) CacheAdNetwork(kind_of(n));
    CacheAdNetwork(kind_of(s.failOverInterstitialAd));
    for (auto n : s.rewardedVideoAdSequence) CacheAdNetwork(kind_of(n));
    CacheAdNetwork(kind_of(s.failOverRewardedAd));
  }
}

void VantorAds::CacheAdNetwork(AdapterKind kind) {
  if (kind == AdapterKind::None || FindAdnetworkFromNetworksList(kind)) return;
  InsertAdNetworkToAdNetworksList(create_adapter(kind));
}

void VantorAds::InsertAdNetworkToAdNetworksList(std::unique_ptr<AdNetworkBase> adapter) {
  if (!adapter) return;
  const AdNetworkBase& fresh = *adapter;
  // Compares dynamic types through references, so the list holds at most one adapter of each exact
  // class. A second one is destroyed when the unique_ptr goes out of scope.
  for (const auto& a : adNetworks) {
    const AdNetworkBase& held = *a;
    if (typeid(held) == typeid(fresh)) return;
  }
  adNetworks.push_back(std::move(adapter));
}

void VantorAds::AssignIdsToEachNetwork() {
  // The values are copied into the adapters once, during start-up. Changing adIds or useTestAds
  // afterwards doesn't reach an adapter unless this runs again.
  for (const auto& a : adNetworks) {
    if (auto* admob = dynamic_cast<AdmobAdsController*>(a.get())) {
      admob->bannerId = adIds.admobBannerId;
      admob->interstitialId = adIds.admobInterstitialId;
      admob->rewardedVideoId = adIds.admobRewardedVideoId;
      admob->isTestMode = useTestAds;
      admob->testUnits = admobTestUnits;
    } else if (auto* rivex = dynamic_cast<RivexAdsController*>(a.get())) {
      rivex->gameId = adIds.rivexAdsGameId;
      rivex->interstitialPlacementId = adIds.rivexAdsInterstitialPlacementId;
      rivex->rewardedVideoPlacementId = adIds.rivexAdsRewardedPlacementId;
      rivex->isTestMode = useTestAds;
    } else if (auto* applovin = dynamic_cast<ApplovinAdsController*>(a.get())) {
      applovin->SDK_KEY = adIds.applovinSdkKey;
      applovin->isTestMode = useTestAds;
    } else if (auto* fan = dynamic_cast<AudienceNetworkController*>(a.get())) {
      fan->bannerID = adIds.facebookBannerId;
      fan->interstitialID = adIds.facebookInterstitialId;
      fan->rewardedVideoID = adIds.facebookRewardedVideoId;
    }
  }
}

void VantorAds::ApplySettingsToEachNetwork() {
  // Retry limits and the child-directed flag are the same for every network, so they go through
  // the base class and a new adapter gets them without a branch here.
  for (const auto& a : adNetworks) {
    a->recheckAfterLoadFailed = settings.retryAfterFailingToLoadAd;
    a->maxRecheckCount = settings.maxRetryCount;
    a->recheckInterval = settings.retryInterval;
    a->childDirected = childDirected;
  }
}

eng::Routine VantorAds::InitializeAdNetworks() {
  eng::log().write("Initializing Start... ");
  // Holds an index across the wait, not an iterator, which would become invalid if adNetworks grew
  // while the routine is suspended. With three adapters, two waits of 1.0 pass before the third
  // Init().
  for (std::size_t i = 0; i < adNetworks.size(); ++i) {
    AdNetworkBase& a = *adNetworks[i];
    eng::log().write("Initializing Network: " + a.FullClassName());
    // A network that throws while initializing is logged and stays in the list; the loop goes on
    // to the next one.
    Guarded(a, "initializing ad", [&] { a.Init(); });
    co_await eng::wait(1.0);
  }
}

// --- finding adapters ------------------------------------------------------------------------------

AdNetworkBase* VantorAds::FindAdnetworkFromNetworksList(AdapterKind kind) const {
  if (kind == AdapterKind::None) return nullptr;
  // Matches the exact class, not a base or derived one. The returned pointer is owned by
  // adNetworks and must not be deleted by the caller.
  for (const auto& a : adNetworks) {
    const AdNetworkBase& held = *a;
    if (std::type_index(typeid(held)) == class_of(kind)) return a.get();
  }
  return nullptr;
}

AdNetworkBase* VantorAds::FindBannerAdNetwork(BannerAdNetwork n) const { return FindAdnetworkFromNetworksList(kind_of(n)); }
AdNetworkBase* VantorAds::FindInterstitialAdNetwork(InterstitialAdNetwork n) const {
  return FindAdnetworkFromNetworksList(kind_of(n));
}
AdNetworkBase* VantorAds::FindRewardedAdNetwork(RewardedVideoAdNetwork n) const { return FindAdnetworkFromNetworksList(kind_of(n)); }

// Catches everything, so an adapter's exception doesn't reach the game. Callers receive results
// through variables captured by reference, which keep their starting value if the call throws
// before setting them; that starting value therefore has to be the right answer for failure.
template <class F> bool VantorAds::Guarded(AdNetworkBase& adapter, std::string_view what, F&& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    eng::log().write(kError + "Exception Occured during " + std::string(what) + " " + blue(adapter.FullClassName()) +
                     ". Exeption: " + e.what());
  } catch (...) {
    eng::log().write(kError + "Exception Occured during " + std::string(what) + " " + blue(adapter.FullClassName()) +
                     ". Exeption: unknown error");
  }
  return false;
}

const Scene* VantorAds::Placement(int sceneIndex, std::string_view operation) {
  // The sign is tested before the cast, because -1 would turn into a huge unsigned number. With
  // three placements, 0 to 2 are accepted and 3 is logged. The pointer goes into scenes, so it
  // must not be kept past a reassignment of the configuration.
  if (sceneIndex >= 0 && static_cast<std::size_t>(sceneIndex) < scenes.size()) return &scenes[static_cast<std::size_t>(sceneIndex)];
  eng::log().write(kError + std::string(operation) + ": no placement at scene index " + std::to_string(sceneIndex) +
                   " (the table has " + std::to_string(scenes.size()) + ")");
  return nullptr;
}

// --- banners ------------------------------------------------------------------------------------------

void VantorAds::BannerCall(int sceneIndex, std::string_view operation, std::string_view doing, std::string_view during,
                           const std::function<void(AdNetworkBase&, const Scene&)>& call) {
  const Scene* s = Placement(sceneIndex, operation);
  if (!s) return;
  // A placement whose banner network is None also ends in the error branch, which is why
  // HideAllAds skips such placements before calling.
  if (AdNetworkBase* a = FindBannerAdNetwork(s->bannerAd)) {
    eng::log().write(kSuccess + std::string(doing) + " banner ad " + blue(a->FullClassName()) + " at scene index " +
                     std::to_string(sceneIndex));
    Guarded(*a, during, [&] { call(*a, *s); });
  } else {
    eng::log().write(kError + "Couldn't find banner ad network " + blue(enum_name(s->bannerAd)) + " at scene index " +
                     std::to_string(sceneIndex));
  }
}

void VantorAds::ShowBanner(int sceneIndex) {
  emit("ShowBanner", {{"scene", sceneIndex}});
  // AdsRemovedByPlayer() comes first because it also does work: if the item was taken since the
  // last frame, it raises the flag and destroys the banners now. The second test covers stops from
  // the configuration or HideAllAds.
  if (AdsRemovedByPlayer() || stopShowingAds) return;
  BannerCall(sceneIndex, "ShowBanner", "Showing", "showing banner ad network",
             [](AdNetworkBase& a, const Scene& s) { a.ShowBanner(s.bannerAdSize, s.bannerAdPosition); });
}

void VantorAds::HideBanner(int sceneIndex) {
  emit("HideBanner", {{"scene", sceneIndex}});
  // Hiding and destroying don't look at the stop flag. HideAllAds raises that flag before it hides
  // the banners, so a check here would leave them on screen.
  BannerCall(sceneIndex, "HideBanner", "Hiding", "hiding banner ad network", [](AdNetworkBase& a, const Scene&) { a.HideBanner(); });
}

void VantorAds::DestroyBanner(int sceneIndex) {
  emit("DestroyBanner", {{"scene", sceneIndex}});
  BannerCall(sceneIndex, "DestroyBanner", "Destroying", "destroying banner ad network",
             [](AdNetworkBase& a, const Scene&) { a.DestroyBanner(); });
}

// --- interstitials and rewarded videos ----------------------------------------------------------------

std::vector<VantorAds::Candidate> VantorAds::Sequence(const Scene& s, bool rewarded) const {
  // The network's name travels with its kind because a network without an adapter has kind None,
  // and the log could not otherwise say which one was missing.
  std::vector<Candidate> out;
  if (rewarded)
    for (auto n : s.rewardedVideoAdSequence) out.push_back({enum_name(n), kind_of(n)});
  else
    for (auto n : s.interstitialAdSequence) out.push_back({enum_name(n), kind_of(n)});
  return out;
}

VantorAds::Candidate VantorAds::FailOver(const Scene& s, bool rewarded) const {
  return rewarded ? Candidate{enum_name(s.failOverRewardedAd), kind_of(s.failOverRewardedAd)}
                  : Candidate{enum_name(s.failOverInterstitialAd), kind_of(s.failOverInterstitialAd)};
}

// Tries the placement's sequence in the way adShowMechanism sets, then its failover, and stops at
// the first network that shows. An empty `reward` on a rewarded call means that completion raises
// OnRewardedVideoComplete instead.
void VantorAds::ShowFullScreen(int sceneIndex, bool rewarded, Reward reward) {
  const std::string noun = rewarded ? "rewarded video ad" : "interstitial ad";
  const std::string during = rewarded ? "showing rewarded ad network" : "showing interstitial ad network";
  const std::string at = " at scene index " + std::to_string(sceneIndex);
  const Scene* s = Placement(sceneIndex, rewarded ? "ShowRewardedVideo" : "ShowInterstitial");
  if (!s) return;

  enum class Tried { Shown, NotShown };
  auto loaded = [&](AdNetworkBase& a) { return rewarded ? a.IsRewardedVideoLoaded() : a.IsInterstitialLoaded(); };
  // The video finishes after this function has returned, so the completions must own what they
  // use: `reward` is captured by copy, not by reference.
  auto show = [&](AdNetworkBase& a) {
    if (!rewarded) {
      a.ShowInterstitial();
    } else if (reward) {
      // The adapter runs this itself, so it outlives neither the adapter nor the facade.
      AdNetworkBase* shown = &a;
      a.ShowRewardedVideo([shown, reward] { reward(*shown); });
    } else {
      // The facade may be gone when the video completes. The Ref is asked for it at that moment,
      // and a null answer means no event is raised.
      eng::Ref<VantorAds> self(this);
      a.OnRewarded = [self] {
        if (VantorAds* ads = self.get()) ads->OnRewardedVideoComplete();
      };
      a.ShowRewardedVideo();
    }
  };
  // One network of the sequence. One that raises is logged and passed over like one with nothing
  // loaded: a broken SDK must not keep the next network, the failover or the turn from coming.
  auto attempt = [&](const Candidate& c) {
    AdNetworkBase* a = FindAdnetworkFromNetworksList(c.kind);
    if (!a) {
      eng::log().write(kError + "Couldn't find " + noun + " network " + blue(c.name) + at);
      return Tried::NotShown;
    }
    // Becomes Shown only after show() has returned. A network that throws while checking or
    // showing therefore counts as NotShown, and the search moves on.
    Tried result = Tried::NotShown;
    Guarded(*a, during, [&] {
      if (loaded(*a)) {
        eng::log().write(kSuccess + "Showing " + noun + " " + blue(a->FullClassName()) + at);
        show(*a);
        result = Tried::Shown;
      } else {
        eng::log().write(kWarning + "Couldn't load " + noun + " network " + blue(a->FullClassName()) + at +
                         ". Trying for another network");
      }
    });
    return result;
  };

  const std::vector<Candidate> sequence = Sequence(*s, rewarded);
  // Starts from the top on every call. With Admob, Rivex and only Rivex loaded, Rivex is shown,
  // and the next call asks Admob first again.
  if (adShowMechanism == AdShowMechanism::Priority) {
    for (const Candidate& c : sequence)
      if (attempt(c) == Tried::Shown) return;
  } else if (adShowMechanism == AdShowMechanism::RoundRobin) {
    // A reference, so the advance below changes the member. Interstitials and rewarded videos take
    // turns independently of each other.
    std::int32_t& index = rewarded ? roundRobinRewardedVideoAdIndex : roundRobinInterstitialAdIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= sequence.size()) {
      // The counter is shared by all placements and may point past a shorter (or empty) sequence.
      eng::log().write(kError + "Round robin position " + std::to_string(index) + " is outside the " + noun +
                       " sequence of " + std::to_string(sequence.size()) + at + "; nothing shown");
      // Example: a placement with three networks leaves the counter at 2, then one with two
      // networks is asked. 2 is outside 0 to 1, so this call shows nothing and the next starts at
      // 0.
      index = 0;
      return;
    }
    Tried t = attempt(sequence[static_cast<std::size_t>(index)]);
    // The turn passes on whether or not the network showed anything, so one that is never loaded
    // can't hold the position. With three networks the counter runs 0, 1, 2 and, on reaching 3,
    // returns to 0.
    if (static_cast<std::size_t>(++index) >= sequence.size()) index = 0;
    if (t == Tried::Shown) return;
  }
  // Reached when nothing in the sequence was shown. A missing or unloaded failover ends the call
  // without a log line, as having none is a normal setting.
  const Candidate failover = FailOver(*s, rewarded);
  AdNetworkBase* a = FindAdnetworkFromNetworksList(failover.kind);
  if (!a) return;
  Guarded(*a, during, [&] {
    if (!loaded(*a)) return;
    eng::log().write(kSuccess + "Showing failover " + noun + " " + blue(a->FullClassName()) + at);
    show(*a);
  });
}

void VantorAds::ShowInterstitial(int sceneIndex) {
  emit("ShowInterstitial", {{"scene", sceneIndex}});
  if (AdsRemovedByPlayer() || stopShowingAds) return;
  ShowFullScreen(sceneIndex, false, nullptr);
}

// Has no stop check, unlike banners and interstitials: the player asks for a rewarded video, so it
// stays available after the ads are removed.
void VantorAds::ShowRewardedVideo(int sceneIndex, std::function<void()> callback) {
  emit("ShowRewardedVideo", {{"scene", sceneIndex}, {"callback", static_cast<bool>(callback)}});
  Reward reward;
  // Wrapped only when there is a callback. A wrapper around an empty one would itself count as
  // set, so ShowFullScreen would skip the facade's event and the wrapper would throw on
  // completion.
  if (callback) reward = [callback](AdNetworkBase&) { callback(); };
  ShowFullScreen(sceneIndex, true, std::move(reward));
}

void VantorAds::ShowRewardedVideo(int sceneIndex, EarnedCompletion completion) {
  emit("ShowRewardedVideo", {{"scene", sceneIndex}, {"callback", static_cast<bool>(completion)}});
  Reward reward;
  // RewardEarned() is read when the video completes, from the adapter that showed it, which may be
  // the failover. Reading it any earlier would come before the outcome is known.
  if (completion) reward = [completion](AdNetworkBase& a) { completion(a.RewardEarned()); };
  ShowFullScreen(sceneIndex, true, std::move(reward));
}

bool VantorAds::IsFullScreenLoaded(int sceneIndex, bool rewarded) {
  const Scene* s = Placement(sceneIndex, rewarded ? "IsRewardedVideoLoaded" : "IsInterstitialLoaded");
  if (!s) return false;
  auto has = [&](const Candidate& c) {
    AdNetworkBase* a = FindAdnetworkFromNetworksList(c.kind);
    // Stays false if there is no adapter or the check throws, so a failing network counts as not
    // loaded and the next candidate is asked.
    bool yes = false;
    if (a) Guarded(*a, rewarded ? "checking rewarded ad network" : "checking interstitial ad network", [&] {
      yes = rewarded ? a->IsRewardedVideoLoaded() : a->IsInterstitialLoaded();
    });
    return yes;
  };
  // Asks the whole sequence and then the failover, whatever the show mechanism is, and leaves the
  // round-robin counters alone.
  for (const Candidate& c : Sequence(*s, rewarded))
    if (has(c)) return true;
  return has(FailOver(*s, rewarded));
}

bool VantorAds::IsInterstitialLoaded(int sceneIndex) {
  emit("IsInterstitialLoaded", {{"scene", sceneIndex}});
  return IsFullScreenLoaded(sceneIndex, false);
}

bool VantorAds::IsRewardedVideoLoaded(int sceneIndex) {
  emit("IsRewardedVideoLoaded", {{"scene", sceneIndex}});
  return IsFullScreenLoaded(sceneIndex, true);
}

void VantorAds::LoadFullScreen(bool rewarded) {
  // Works on every adapter, not on one placement's networks, because loading takes no scene index.
  for (std::size_t i = 0; i < adNetworks.size(); ++i) {
    AdNetworkBase& a = *adNetworks[i];
    bool has = true;
    // Check and load are guarded separately. An adapter whose check throws is passed over without
    // a load request, and the others still get theirs.
    if (!Guarded(a, rewarded ? "loading rewarded ad network" : "loading interstitial ad network",
                 [&] { has = rewarded ? a.IsRewardedVideoLoaded() : a.IsInterstitialLoaded(); }))
      continue;
    if (has) continue;
    eng::log().write((rewarded ? "Loading Rewarded Network: " : "Loading Interstitial Network: ") + a.FullClassName());
    Guarded(a, rewarded ? "loading rewarded ad network" : "loading interstitial ad network", [&] {
      if (rewarded) a.LoadRewardedVideo();
      else a.LoadInterstitial();
    });
  }
}

void VantorAds::LoadInterstitial() {
  emit("LoadInterstitial");
  LoadFullScreen(false);
}

void VantorAds::LoadRewardedVideo() {
  emit("LoadRewardedVideo");
  LoadFullScreen(true);
}

void VantorAds::HideAllAds() {
  emit("HideAllAds");
  // Raised before the banners are hidden, so a ShowBanner call from here on is refused.
  stopShowingAds = true;
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].bannerAd != BannerAdNetwork::None) HideBanner(static_cast<int>(i));
  eng::PrefStore& prefs = eng::engine().prefs();
  // Kept under its own key, apart from GAME_REMOVE_ADS_KEY, which marks the player's item. StartUp
  // reads this one in the next run and stops banners and interstitials again.
  prefs.set(REMOVE_ADS_KEY, 1);
  prefs.flush();
}

std::string VantorAds::GenerateAppDataJson() const { return app_data_json(*this); }

std::string VantorAds::SyncApp() const {
  emit("SyncApp");
  // Blocks until the reply arrives, so calling it from a frame would hold up the game.
  return ServerCommunicator::SyncAppWithServer(GenerateAppDataJson());
}

}  // namespace VantorStudio

using VantorStudio::VantorAds;

SALON_REGISTER(VantorAds) {
  // These four share the signature void(int), which lets one list hold them all; a method with
  // other parameters needs a line of its own.
  for (auto [name, fn] : {std::pair{"ShowBanner", &VantorAds::ShowBanner}, std::pair{"HideBanner", &VantorAds::HideBanner},
                          std::pair{"DestroyBanner", &VantorAds::DestroyBanner},
                          std::pair{"ShowInterstitial", &VantorAds::ShowInterstitial}})
    t.op(name, fn);
  t.op("LoadInterstitial", &VantorAds::LoadInterstitial);
  t.op("LoadRewardedVideo", &VantorAds::LoadRewardedVideo);
  t.op("HideAllAds", &VantorAds::HideAllAds);
  // Wrapped in a lambda because ShowRewardedVideo is overloaded and its bare address would be
  // ambiguous. Without an index it uses scene 0, and as no callback is passed, completion raises
  // OnRewardedVideoComplete.
  t.op("ShowRewardedVideo", std::function<void(VantorAds&, std::optional<int>)>(
                                [](VantorAds& ads, std::optional<int> i) { ads.ShowRewardedVideo(i.value_or(0)); }));
}
