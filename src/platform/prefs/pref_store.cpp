#include "platform/prefs/pref_store.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/pref_format.h"

namespace eng {

// What one save came to, handed from whoever saved to the main loop.
struct PrefStore::Outcome {
  std::uint64_t change = 0;  // the save held every change up to this one
  bool clean = false;        // nothing is left unsaved
  bool persistent = true;
  std::vector<std::string> reports;
  std::optional<Map> read_again;  // the store was replaced from outside: the values now
};

// The storage's side of the store: opening and recovery, saving, reading a replaced store again.
// The constructor opens it; from then on only the writer uses it.
class PrefStore::Disk {
 public:
  Disk(std::unique_ptr<PrefStorage> storage, KeyBudget budget)
      : storage_(std::move(storage)), budget_(std::move(budget)) {}

  const Map& values() const { return image_; }
  void open(Outcome& out);
  // Lays `batch` over the store and, when anything is unsaved, saves the whole store.
  void save(const Map& batch, Outcome& out);

 private:
  void save_now(Outcome& out);
  void read_again(Outcome& out);
  std::string trim_to_budget();

  std::unique_ptr<PrefStorage> storage_;
  KeyBudget budget_;
  Map image_;    // the whole store as the next save writes it
  Map unsaved_;  // this run's writes since the last save, laid over a store read again
  bool dirty_ = false;
  bool replace_damaged_ = false;  // the damaged store is still under the store's name
  bool persistent_ = true;
  bool refused_reported_ = false;
  std::string last_error_;
};

// Runs the saves: on a thread of its own, which takes every write queued since its last save as one
// batch, or inside the call (the browser).
class PrefStore::Writer {
 public:
  Writer(Disk& disk, Writing writing) : disk_(disk), threaded_(writing == Writing::background) {}
  ~Writer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void queue(const std::string& key, int32_t value, std::uint64_t change) {
    if (!threaded_) return save_here(Map{{key, value}}, change);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_.insert_or_assign(key, value);
      pending_change_ = change;
    }
    start();
    wake_.notify_one();
  }

  // One more save of whatever is unsaved, and waits for it.
  void save_and_wait(std::uint64_t change) {
    if (!threaded_) return save_here({}, change);
    start();
    std::unique_lock<std::mutex> lock(mutex_);
    pending_change_ = std::max(pending_change_, change);  // also the opening's, never queued
    const std::uint64_t ask = ++asked_;
    wake_.notify_one();
    done_.wait(lock, [&] { return answered_ >= ask; });
  }

  bool has_news() const { return has_news_.load(std::memory_order_acquire); }
  std::vector<Outcome> take_news() {
    std::lock_guard<std::mutex> lock(mutex_);
    has_news_.store(false, std::memory_order_relaxed);
    return std::exchange(news_, {});
  }

 private:
  void save_here(const Map& batch, std::uint64_t change) {
    Outcome out;
    out.change = change;
    disk_.save(batch, out);
    news_.push_back(std::move(out));
    has_news_.store(true, std::memory_order_release);
  }

  void start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !pending_.empty() || asked_ != answered_; });
      if (pending_.empty() && asked_ == answered_) return;  // stopped, nothing left to do
      Map batch = std::exchange(pending_, {});
      Outcome out;
      out.change = pending_change_;
      const std::uint64_t ask = asked_;
      lock.unlock();
      disk_.save(batch, out);  // the I/O: never under the lock, so set() never waits for it
      lock.lock();
      news_.push_back(std::move(out));
      has_news_.store(true, std::memory_order_release);
      answered_ = ask;
      done_.notify_all();
    }
  }

  Disk& disk_;
  const bool threaded_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  // Under mutex_:
  Map pending_;  // queued since the writer last took them
  std::uint64_t pending_change_ = 0;
  std::uint64_t asked_ = 0, answered_ = 0;  // save_and_wait() asks, the writer answers in turn
  bool stop_ = false;
  std::vector<Outcome> news_;
  std::atomic<bool> has_news_{false};
};

PrefStore::PrefStore(std::unique_ptr<PrefStorage> storage, Reporter report, KeyBudget budget, Writing writing)
    : disk_(std::make_unique<Disk>(std::move(storage), std::move(budget))),
      writer_(std::make_unique<Writer>(*disk_, writing)),
      report_(std::move(report)),
      in_call_(writing == Writing::in_call) {
  Outcome opened;
  disk_->open(opened);
  values_ = disk_->values();
  take(opened);
  if (!opened.clean) changes_ = 1;  // what was recovered is a change still to be saved
}

PrefStore::~PrefStore() {
  flush();
  writer_.reset();
}

int32_t PrefStore::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool PrefStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::set(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value && saved()) {
    if (hook_) hook_(it->first, value);  // on disk already: said at once
  } else {
    if (it == values_.end()) {
      it = values_.emplace(std::string(key), value).first;
      writer_->queue(it->first, value, ++changes_);
    } else if (it->second != value) {
      it->second = value;
      writer_->queue(it->first, value, ++changes_);
    }
    // Said once the save that holds it is done (a later write of the key replaces it).
    if (auto w = waiting_.find(key); w != waiting_.end()) w->second = {value, changes_};
    else waiting_.emplace(it->first, Waiting{value, changes_});
  }
  // A save made here is said at once. The writer's news waits for poll() or flush(), at fixed
  // points of the frame, however fast the disk is.
  if (in_call_) poll();
}

void PrefStore::flush() {
  poll();
  if (saved()) return;
  writer_->save_and_wait(changes_);
  poll();
}

void PrefStore::poll() {
  if (writer_->has_news())
    for (Outcome& o : writer_->take_news()) take(o);
  if (check_waiting_) report_ready();
}

void PrefStore::take(Outcome& o) {
  if (report_)
    for (const std::string& m : o.reports) report_(m);
  persistent_ = o.persistent;
  if (o.read_again) {
    values_ = std::move(*o.read_again);
    for (const auto& [key, w] : waiting_)  // set after that save began
      if (w.change > o.change) values_[key] = w.value;
  }
  clean_ = o.clean;
  if (o.clean && o.change > durable_) {
    durable_ = o.change;
    check_waiting_ = true;
  }
}

// The write hook for every write now on disk, in the order they were set.
void PrefStore::report_ready() {
  check_waiting_ = false;
  struct Ready {
    std::uint64_t change;
    std::string key;
    int32_t value;
  };
  std::vector<Ready> ready;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->second.change > durable_) {
      ++it;
      continue;
    }
    ready.push_back({it->second.change, it->first, it->second.value});
    it = waiting_.erase(it);
  }
  if (!hook_) return;
  std::stable_sort(ready.begin(), ready.end(), [](const Ready& a, const Ready& b) { return a.change < b.change; });
  for (const Ready& r : ready) hook_(r.key, r.value);
}

// ---- the storage's side --------------------------------------------------------------

void PrefStore::Disk::open(Outcome& out) {
  auto report = [&out](std::string message) { out.reports.push_back(std::move(message)); };
  auto finish = [&] {
    out.clean = !dirty_;
    out.persistent = persistent_;
  };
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
  if (!loaded.exists) return finish();  // fresh installation

  // A store that is out of reach, or written by a later version of the game, may be perfectly
  // sound: it stays exactly where and as it is, and this run saves nothing.
  auto leave_alone = [&](const std::string& why) {
    persistent_ = false;
    refused_reported_ = true;
    report("prefs: store '" + storage_->name() + "' " + why + "; nothing there is touched, and nothing is saved this run");
    finish();
  };
  if (loaded.inaccessible) return leave_alone("cannot be reached (" + loaded.error + ")");

  std::string problem;
  if (loaded.error.empty()) {
    prefs_format::Decoded d = prefs_format::decode(loaded.bytes);
    if (d.newer) return leave_alone("is in a " + d.problem);
    image_ = std::move(d.values);
    if (!loaded.set_aside_name.empty()) {
      // An earlier start set the damaged store aside and stopped before the recovered one was written.
      report("prefs: store '" + storage_->name() + "' is missing, and '" + loaded.set_aside_name +
             "' was kept aside by an earlier start that did not get to replace it; recovered " +
             std::to_string(image_.size()) + (image_.size() == 1 ? " entry" : " entries") + " from it");
      dirty_ = !image_.empty();
      if (dirty_) save_now(out);
      return finish();
    }
    const std::string over_budget = trim_to_budget();
    if (loaded.in_use) return finish();  // a store in another copy's use is left to it
    if (d.intact && over_budget.empty()) return finish();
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
    if (image_.empty())
      outcome = storage_->set_aside(problem, &new_name, &error) ? Replaced::done : Replaced::not_moved;
    else
      outcome = storage_->replace_damaged(prefs_format::encode(image_), &new_name, &error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "set aside failed";
  }
  std::string msg = "prefs: store '" + storage_->name() + "' cannot be read (" + problem + ")";
  const std::string recovered =
      "recovered " + std::to_string(image_.size()) + (image_.size() == 1 ? " entry" : " entries");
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
  finish();
}

void PrefStore::Disk::save(const Map& batch, Outcome& out) {
  for (const auto& [key, value] : batch) {
    image_.insert_or_assign(key, value);
    unsaved_.insert_or_assign(key, value);
  }
  if (!batch.empty()) dirty_ = true;
  if (dirty_) save_now(out);
  out.clean = !dirty_;
  out.persistent = persistent_;
}

void PrefStore::Disk::save_now(Outcome& out) {
  auto report = [&out](std::string message) { out.reports.push_back(std::move(message)); };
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
    if (!replace_damaged_ && storage_->changed_outside()) read_again(out);
    if (replace_damaged_) {
      std::string new_name;
      const auto outcome = storage_->replace_damaged(prefs_format::encode(image_), &new_name, &error);
      ok = outcome == PrefStorage::Replaced::done;
      if (outcome == PrefStorage::Replaced::not_moved) persistent_ = false;
      if (!new_name.empty()) {
        replace_damaged_ = false;
        report("prefs: the damaged store '" + storage_->name() + "' is kept aside as '" + new_name + "'");
      }
    } else {
      ok = storage_->save(prefs_format::encode(image_), &error);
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
void PrefStore::Disk::read_again(Outcome& out) {
  LoadResult loaded = storage_->load();
  if (!loaded.exists || !loaded.error.empty()) return;
  prefs_format::Decoded d = prefs_format::decode(loaded.bytes);
  if (!d.intact) return;  // what is there now is not a store: ours replaces it, as before
  image_ = std::move(d.values);
  for (const auto& [k, v] : unsaved_) image_[k] = v;
  out.reports.push_back("prefs: store '" + storage_->name() + "' was replaced while the game ran; read it again (" +
                        std::to_string(image_.size()) + " entries, with this run's " +
                        std::to_string(unsaved_.size()) + " new writes on top)");
  out.read_again = image_;
}

// Drops the keys the game does not know beyond the budget (in key order, the first ones kept) and
// says what was dropped; empty when nothing was.
std::string PrefStore::Disk::trim_to_budget() {
  if (!budget_.known) return {};
  std::size_t used = 0, unknown = 0, dropped = 0;
  for (auto it = image_.begin(); it != image_.end();) {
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
    it = image_.erase(it);
    ++dropped;
  }
  if (dropped == 0) return {};
  return "it holds " + std::to_string(unknown) + " keys the game does not use, more than the " +
         std::to_string(budget_.unknown_bytes / 1024) + " KiB allowed for them; the first " +
         std::to_string(unknown - dropped) + " are kept, " + std::to_string(dropped) + " refused";
}

}  // namespace eng
