/*
 * Keeps preferences in memory and writes the whole map through a PrefStorage after a change. The
 * constructor loads through open, which accepts the store, leaves it alone, or tries to set it
 * aside and save what was recovered. Later, set and flush go through save_now. Two flags steer
 * this: dirty_ marks changes not yet stored, and persistent_, once false, stops saving for the
 * rest of the object's life while the values in memory keep working.
 */
#include "platform/prefs/pref_store.h"

#include <exception>
#include <utility>

#include "platform/prefs/pref_format.h"

namespace eng {

PrefStore::PrefStore(std::unique_ptr<PrefStorage> storage, Reporter report)
    : storage_(std::move(storage)), report_(std::move(report)) {
  open();
}

void PrefStore::report(const std::string& message) const {
  if (report_) report_(message);
}

void PrefStore::open() {
  LoadResult loaded;
  try {
    loaded = storage_->load();
  } catch (const std::exception& e) {
    // A throw becomes exists plus an error, so it takes the unreadable path below instead of
    // passing for a fresh installation, whose first save would replace the store.
    loaded = LoadResult{true, {}, std::string("load failed: ") + e.what()};
  } catch (...) {
    loaded = LoadResult{true, {}, "load failed"};
  }
  if (!loaded.error.empty()) loaded.exists = true;
  if (!loaded.exists) return;  // fresh installation

  // A store that is out of reach, or written by a later version of the game, may be perfectly
  // sound: it stays exactly where and as it is, and this run saves nothing.
  auto leave_alone = [this](const std::string& why) {
    persistent_ = false;
    // The message in save_now speaks of a store that was not kept aside, which is not the case
    // here, so it is marked as already given.
    refused_reported_ = true;
    report("prefs: store '" + storage_->name() + "' " + why + "; nothing there is touched, and nothing is saved this run");
  };
  if (loaded.inaccessible) return leave_alone("cannot be reached (" + loaded.error + ")");

  std::string problem;
  if (loaded.error.empty()) {
    prefs_format::Decoded d = prefs_format::decode(loaded.bytes);
    if (d.newer) return leave_alone("is in a " + d.problem);
    values_ = std::move(d.values);
    if (d.intact) return;
    problem = d.problem;
  } else {
    problem = loaded.error;
  }

  // Damaged or unreadable: keep it aside, never overwrite it.
  std::string new_name, error;
  bool moved = false;
  try {
    moved = storage_->set_aside(problem, &new_name, &error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "set aside failed";
  }
  std::string msg = "prefs: store '" + storage_->name() + "' cannot be read (" + problem + ")";
  if (moved) {
    msg += "; kept aside as '" + new_name + "'";
  } else {
    msg += "; could not keep it aside (" + error + "), so nothing will be saved this run";
    persistent_ = false;
  }
  msg += "; recovered " + std::to_string(values_.size()) +
         (values_.size() == 1 ? " entry" : " entries");
  report(msg);

  if (persistent_ && !values_.empty()) {
    // Set first so that, if this save fails, a later set or flush tries again.
    dirty_ = true;
    save_now();  // what was recovered is durable again under the store's own name
  }
}

int32_t PrefStore::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool PrefStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::set(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  std::string key_text(key);
  if (it == values_.end()) {
    values_.emplace(key_text, value);
    dirty_ = true;
  } else if (it->second != value) {
    it->second = value;
    dirty_ = true;
  }
  // Tests dirty_ rather than whether this call changed something, so setting an unchanged value
  // still retries an earlier failed save.
  if (dirty_) save_now();
  if (hook_) hook_(key_text, value);
}

void PrefStore::flush() {
  if (dirty_) save_now();
}

void PrefStore::save_now() {
  if (!persistent_) {
    if (!refused_reported_) {
      refused_reported_ = true;
      report("prefs: not saving to '" + storage_->name() +
             "': the unreadable store there was not kept aside; changes last for this run only");
    }
    return;
  }
  std::string error;
  bool ok = false;
  try {
    ok = storage_->save(prefs_format::encode(values_), &error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "save failed";
  }
  if (ok) {
    if (!last_error_.empty()) report("prefs: saving to '" + storage_->name() + "' works again");
    last_error_.clear();
    dirty_ = false;
    return;
  }
  // An empty last_error_ means no failure is pending, so a failure needs some text. Comparing the
  // texts then reports a repeated error once instead of on each try.
  if (error.empty()) error = "unknown error";
  if (error != last_error_) report("prefs: cannot save '" + storage_->name() + "': " + error);
  last_error_ = error;
}

}  // namespace eng
