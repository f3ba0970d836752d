/*
 * Plays out an ad network's start, load and show calls against one process-wide state: an
 * initialized flag and the set of loaded placement ids. Initialize sets the flag that Load checks,
 * a load that fills adds its id to the set, and a show that goes ahead takes the id out, so each
 * show needs a load of its own. Listeners hear results after the call has returned, and only while
 * their lifeline holds.
 */
#include "platform/adsdk/rivex_sdk.h"

#include <cctype>
#include <set>

namespace eng::adsdk::rivex {
namespace {
struct SdkState {
  bool initialized = false;
  std::set<std::string> ready;
};
SdkState& sdk() {
  static SdkState s;
  return s;
}
}  // namespace

std::string error_name(LoadError e) {
  switch (e) {
    case LoadError::INITIALIZE_FAILED: return "INITIALIZE_FAILED";
    case LoadError::INTERNAL_ERROR: return "INTERNAL_ERROR";
    case LoadError::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
    case LoadError::NO_FILL: return "NO_FILL";
    case LoadError::TIMEOUT: return "TIMEOUT";
  }
  return "INTERNAL_ERROR";
}

std::string error_name(ShowError e) {
  switch (e) {
    case ShowError::NOT_INITIALIZED: return "NOT_INITIALIZED";
    case ShowError::NOT_READY: return "NOT_READY";
    case ShowError::VIDEO_PLAYER_ERROR: return "VIDEO_PLAYER_ERROR";
    case ShowError::INTERNAL_ERROR: return "INTERNAL_ERROR";
  }
  return "INTERNAL_ERROR";
}

void Advertisement::SetChildDirected(bool childDirected) { journal(kNetwork, "SetChildDirected", {{"childDirected", childDirected}}); }

void Advertisement::Initialize(const std::string& gameId, bool testMode, InitializationListener* l) {
  journal(kNetwork, "Initialize", {{"gameId", gameId}, {"testMode", testMode}});
  bool ok = !gameId.empty();
  // Takes effect at once, ahead of the queued callback, so a Load made straight after this call
  // already passes its check. An empty gameId also clears a flag set earlier.
  sdk().initialized = ok;
  if (!l) return;
  after(0, l->lifeline(), [l, ok] {
    if (ok) l->OnInitialized();
    else l->OnInitializeFailed(InitializationError::INVALID_ARGUMENT, "gameId is empty");
  });
}

bool Advertisement::isInitialized() { return sdk().initialized; }

void Advertisement::Load(const std::string& placementId, LoadListener* l) {
  journal(kNetwork, "Load", {{"placement", placementId}});
  if (!l) return;
  if (!sdk().initialized) {
    after(0, l->lifeline(), [l, placementId] {
      l->OnPlacementLoadFailed(placementId, LoadError::INITIALIZE_FAILED, "Rivex is not initialized");
    });
    return;
  }
  // The code is fixed here, before the outcome is known, and is used only if the load does not
  // fill.
  LoadError err = profiles().get(kNetwork).load_error.empty() ? LoadError::NO_FILL : LoadError::INTERNAL_ERROR;
  simulate_load(kNetwork, l->lifeline(), [l, placementId, err](bool fills, const std::string& failure) {
    if (fills) {
      sdk().ready.insert(placementId);
      l->OnPlacementLoaded(placementId);
    } else {
      l->OnPlacementLoadFailed(placementId, err, failure);
    }
  });
}

void Advertisement::Show(const std::string& placementId, ShowListener* l) {
  bool ready = sdk().ready.count(placementId) > 0;
  journal(kNetwork, "Show", {{"placement", placementId}, {"ready", ready}});
  if (!l) return;
  if (ready) raise_if_show_raises(kNetwork);
  const AdProfile& p = profiles().get(kNetwork);
  // A ready placement comes in here only through the profile's show_error. Its id stays in the
  // set, so a later Show needs no new load.
  if (!ready || !p.show_error.empty()) {
    ShowError e = !sdk().initialized ? ShowError::NOT_INITIALIZED : !ready ? ShowError::NOT_READY : ShowError::INTERNAL_ERROR;
    std::string message = !ready ? "Placement " + placementId + " is not ready" : p.show_error;
    after(0, l->lifeline(), [l, placementId, e, message] { l->OnShowFailure(placementId, e, message); });
    return;
  }
  sdk().ready.erase(placementId);
  // The card offers "skip" for rewarded placements, which the SDK knows by their names.
  std::string lower;
  // std::tolower is undefined for negative values, hence the cast through unsigned char.
  // "Main_REWARDED" becomes "main_rewarded" and counts as rewarded.
  for (char c : placementId) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool rewarded = lower.find("reward") != std::string::npos;
  // Queued ahead of present so that, without a drawing backend, even a show time of 0 gives
  // OnShowBegan before OnShowComplete: events due together run in queue order.
  after(0, l->lifeline(), [l, placementId] { l->OnShowBegan(placementId); });
  present("Rivex", rewarded, p, l->lifeline(), [l, placementId](Outcome o) {
    l->OnShowComplete(placementId, o == Outcome::Watched ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED);
  });
}

// Forgets the flag and the loaded ids only; queued events belong to reset_simulation.
void Advertisement::reset() { sdk() = SdkState{}; }

}  // namespace eng::adsdk::rivex
