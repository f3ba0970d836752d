#include "platform/prefs/pref_store.h"

#include <exception>
#include <utility>

#include "platform/prefs/pref_format.h"

namespace eng {

PrefStore::PrefStore(std::unique_ptr<PrefStorage> storage, Reporter report, KeyBudget budget)
    : storage_(std::move(storage)), report_(std::move(report)), budget_(std::move(budget)) {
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
    loaded = LoadResult{true, {}, std::string("load failed: ") + e.what()};
  } catch (...) {
    loaded = LoadResult{true, {}, "load failed"};
  }
  if (!loaded.error.empty()) loaded.exists = true;
  if (!loaded.notice.empty()) report("prefs: " + loaded.notice);
  if (loaded.in_use) {
    // Said at the start, once: the saves that then fail the same way add nothing.
    last_error_ = loaded.in_use_why;
    report("prefs: cannot save '" + storage_->name() + "': " + last_error_);
  }
  if (!loaded.exists) return;  // fresh installation

  // A store that is out of reach, or written by a later version of the game, may be perfectly
  // sound: it stays exactly where and as it is, and this run saves nothing.
  auto leave_alone = [this](const std::string& why) {
    persistent_ = false;
    refused_reported_ = true;
    report("prefs: store '" + storage_->name() + "' " + why + "; nothing there is touched, and nothing is saved this run");
  };
  if (loaded.inaccessible) return leave_alone("cannot be reached (" + loaded.error + ")");

  std::string problem;
  if (loaded.error.empty()) {
    prefs_format::Decoded d = prefs_format::decode(loaded.bytes);
    if (d.newer) return leave_alone("is in a " + d.problem);
    values_ = std::move(d.values);
    if (!loaded.set_aside_name.empty()) {
      // An earlier start set the damaged store aside and stopped before the recovered one was written.
      report("prefs: store '" + storage_->name() + "' is missing, and '" + loaded.set_aside_name +
             "' was kept aside by an earlier start that did not get to replace it; recovered " +
             std::to_string(values_.size()) + (values_.size() == 1 ? " entry" : " entries") + " from it");
      dirty_ = !values_.empty();
      if (dirty_) save_now();
      return;
    }
    const std::string over_budget = trim_to_budget();
    if (loaded.in_use) return;  // a store in another copy's use is left to it
    if (d.intact && over_budget.empty()) return;
    problem = d.intact ? over_budget : over_budget.empty() ? d.problem : d.problem + "; " + over_budget;
  } else {
    problem = loaded.error;
  }

  // Damaged or unreadable: keep it aside, never overwrite it. What was recovered is written first and
  // the damaged store moved aside after, so that either of them is always there.
  using Replaced = PrefStorage::Replaced;
  std::string new_name, error;
  Replaced outcome = Replaced::not_moved;
  try {
    if (values_.empty())
      outcome = storage_->set_aside(problem, &new_name, &error) ? Replaced::done : Replaced::not_moved;
    else
      outcome = storage_->replace_damaged(prefs_format::encode(values_), &new_name, &error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "set aside failed";
  }
  std::string msg = "prefs: store '" + storage_->name() + "' cannot be read (" + problem + ")";
  const std::string recovered =
      "recovered " + std::to_string(values_.size()) + (values_.size() == 1 ? " entry" : " entries");
  if (outcome == Replaced::done || outcome == Replaced::not_placed) {
    msg += "; kept aside as '" + new_name + "'; " + recovered;
    if (outcome == Replaced::not_placed) {
      msg += ", not saved yet (" + error + ")";
      dirty_ = true;
      last_error_ = error;
    }
  } else if (outcome == Replaced::not_written) {
    // The recovered store could not be written (a full disk): the damaged one stays where it is,
    // and the next save tries the whole replacement again.
    msg += "; " + recovered + ", but they cannot be saved yet (" + error + "), so the damaged store stays as it is";
    dirty_ = true;
    replace_damaged_ = true;
    last_error_ = error;
  } else {
    msg += "; could not keep it aside (" + error + "), so nothing will be saved this run; " + recovered;
    persistent_ = false;
  }
  report(msg);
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
    unsaved_[key_text] = value;
    dirty_ = true;
  } else if (it->second != value) {
    it->second = value;
    unsaved_[key_text] = value;
    dirty_ = true;
  }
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
    if (!replace_damaged_ && storage_->changed_outside()) read_again();
    if (replace_damaged_) {
      std::string new_name;
      const auto outcome = storage_->replace_damaged(prefs_format::encode(values_), &new_name, &error);
      ok = outcome == PrefStorage::Replaced::done;
      if (outcome == PrefStorage::Replaced::not_moved) persistent_ = false;
      if (!new_name.empty()) {
        replace_damaged_ = false;
        report("prefs: the damaged store '" + storage_->name() + "' is kept aside as '" + new_name + "'");
      }
    } else {
      ok = storage_->save(prefs_format::encode(values_), &error);
    }
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "save failed";
  }
  if (ok) {
    if (!last_error_.empty()) report("prefs: saving to '" + storage_->name() + "' works again");
    last_error_.clear();
    dirty_ = false;
    unsaved_.clear();
    return;
  }
  if (error.empty()) error = "unknown error";
  if (error != last_error_) report("prefs: cannot save '" + storage_->name() + "': " + error);
  last_error_ = error;
}

// The store was replaced while the game ran (a restore tool, or the other copy of the game that held
// the folder before): what is there now is read again, and this run's unsaved writes are laid over it.
void PrefStore::read_again() {
  LoadResult loaded = storage_->load();
  if (!loaded.exists || !loaded.error.empty()) return;
  prefs_format::Decoded d = prefs_format::decode(loaded.bytes);
  if (!d.intact) return;  // what is there now is not a store: ours replaces it, as before
  values_ = std::move(d.values);
  for (const auto& [k, v] : unsaved_) values_[k] = v;
  report("prefs: store '" + storage_->name() + "' was replaced while the game ran; read it again (" +
         std::to_string(values_.size()) + " entries, with this run's " + std::to_string(unsaved_.size()) +
         " new writes on top)");
}

// Drops the keys the game does not know beyond the budget (in key order, the first ones kept) and
// says what was dropped; empty when nothing was.
std::string PrefStore::trim_to_budget() {
  if (!budget_.known) return {};
  std::size_t used = 0, unknown = 0, dropped = 0;
  for (auto it = values_.begin(); it != values_.end();) {
    if (budget_.known(it->first)) {
      ++it;
      continue;
    }
    ++unknown;
    used += it->first.size() + 12;  // about an entry line: checksum, '=', value
    if (used <= budget_.unknown_bytes) {
      ++it;
      continue;
    }
    it = values_.erase(it);
    ++dropped;
  }
  if (dropped == 0) return {};
  return "it holds " + std::to_string(unknown) + " keys the game does not use, more than the " +
         std::to_string(budget_.unknown_bytes / 1024) + " KiB allowed for them; the first " +
         std::to_string(unknown - dropped) + " are kept, " + std::to_string(dropped) + " refused";
}

}  // namespace eng
