/*
 * Gives callers static calls whose outcomes arrive through listener objects, matched to their
 * request by placement id. The order is Initialize, then Load, then Show once OnPlacementLoaded
 * has come. A null listener is accepted, but Load and Show then do no more than journal the call.
 */
#pragma once
// Simulated Rivex SDK: placements loaded and shown by id, with listener interfaces.
#include <string>

#include "platform/adsdk/sim.h"

namespace eng::adsdk::rivex {

inline constexpr const char* kNetwork = "rivex";

enum class InitializationError { INTERNAL_ERROR, INVALID_ARGUMENT };
enum class LoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class ShowError { NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, INTERNAL_ERROR };
// COMPLETED means the ad was watched to its end; a rewarded card closed early gives SKIPPED.
enum class ShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };
std::string error_name(LoadError e);
std::string error_name(ShowError e);

// Listeners are held by the SDK only while they live (their Lifeline).
class InitializationListener : public virtual Lifeline {
 public:
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(InitializationError error, const std::string& message) = 0;
};
// Virtual inheritance lets one object implement several listeners and still have a single
// lifeline.
class LoadListener : public virtual Lifeline {
 public:
  virtual void OnPlacementLoaded(const std::string& placementId) = 0;
  virtual void OnPlacementLoadFailed(const std::string& placementId, LoadError error, const std::string& message) = 0;
};
// A show leads either to OnShowFailure alone or to OnShowBegan and OnShowComplete.
class ShowListener : public virtual Lifeline {
 public:
  virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void OnShowBegan(const std::string& placementId) = 0;
  virtual void OnShowTapped(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class Advertisement {
 public:
  // Child-directed: only contextual, non-personalised ads suitable for children.
  static void SetChildDirected(bool childDirected);
  static void Initialize(const std::string& gameId, bool testMode, InitializationListener* listener);
  static bool isInitialized();
  static void Load(const std::string& placementId, LoadListener* listener);
  static void Show(const std::string& placementId, ShowListener* listener);
  static void reset();
};

}  // namespace eng::adsdk::rivex
