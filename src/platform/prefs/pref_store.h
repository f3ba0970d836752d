#pragma once
// The preference store: 32-bit integers by key, 0 when absent. A write is visible at once and set()
// returns at once: on desktop a writer thread puts the whole store on disk off the main loop, many
// writes in one save, and a write is reported (the write hook) only once it is there; flush() waits
// for everything set so far. The bytes live behind PrefStorage: a file on desktop
// (make_file_storage), the browser's local storage on the web (written by set() itself). File
// format, recovery and writing rules: docs/prefs.md.
//
// Self-contained: depends only on the standard library and POSIX.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

struct LoadResult {
  bool exists = false;  // false: nothing stored yet (a fresh installation)
  std::string bytes;    // the stored bytes when exists
  std::string error;    // not empty: a store exists but cannot be read (I/O error, not a file, ...)
  // With `error`: the store cannot be reached (no permission, its folder is not a folder), which
  // says nothing about the store itself: it is left where it is and nothing is written.
  bool inaccessible = false;
  // Another copy of the game holds the store (its folder's lock): read it, never set it aside.
  bool in_use = false;
  std::string in_use_why = {};  // as a save would report it
  // The store itself is missing but an earlier start set a damaged one aside and did not get to
  // write the recovered store: `bytes` are that set-aside file's, named here.
  std::string set_aside_name = {};
  // Something to say that is not a problem with the store (it is a link that a save replaces).
  std::string notice = {};
};

// Where the bytes live. Calls come from one thread at a time: the store's opening, then its writer.
class PrefStorage {
 public:
  virtual ~PrefStorage() = default;
  // Reads the whole store. May also throw std::exception, which counts as `error`.
  virtual LoadResult load() = 0;
  // Replaces the whole store with `bytes`; the new content is durable before this returns, and a
  // crash at any moment leaves either the old or the new content. false + *error on failure (the
  // old content is then left as it was).
  virtual bool save(const std::string& bytes, std::string* error) = 0;
  // Keeps the current (unreadable) store under a new name so that it is never overwritten.
  // true + *new_name on success; false + *error when it could not be moved.
  virtual bool set_aside(const std::string& reason, std::string* new_name, std::string* error) = 0;
  // Keeps the current (damaged) store under a new name and puts `bytes` in its place, in an order
  // that never leaves nothing: the new content is made durable first, then the damaged store is
  // moved aside, then the new one takes its name (a crash between the two renames leaves the
  // set-aside store alone, which the next load() reads). *new_name is set once it is aside.
  enum class Replaced {
    done,
    not_written,  // the new content could not be written: the damaged store is where it was
    not_moved,    // it could not be moved aside: it is where it was, and must never be overwritten
    not_placed,   // moved aside, but the new content did not take the store's name
  };
  virtual Replaced replace_damaged(const std::string& bytes, std::string* new_name, std::string* error) {
    if (!set_aside("damaged", new_name, error)) return Replaced::not_moved;
    return save(bytes, error) ? Replaced::done : Replaced::not_placed;
  }
  // Whether the store was replaced by something else since this storage last read or wrote it (a
  // restore tool); the store then reads it again before it writes.
  virtual bool changed_outside() { return false; }
  // The store's name for messages (the file's path on desktop).
  virtual std::string name() const = 0;
};

// File storage: dir/prefs.store (mode 0600); dir and missing parents are created 0700 on the first
// save. load() removes leftover temporary files of an interrupted save (dir/prefs.store.tmp-*).
// An unreadable store is set aside as dir/prefs.store.bad-<UTC time>[-n]. The storage holds a lock
// on dir (flock) from load or its first save on: a second copy of the game on the same folder reads
// the store but never writes it. A reader (`reader` true, for checks) never takes the lock.
std::unique_ptr<PrefStorage> make_file_storage(std::filesystem::path dir, bool reader = false);
inline constexpr const char* kPrefFileName = "prefs.store";

// The per-user data folder: $XDG_DATA_HOME/salon-game (when set and absolute), else
// $HOME/.local/share/salon-game (HOME from the environment or the password database).
std::filesystem::path default_pref_dir();

// Keys the game does not know are kept only up to `unknown_bytes` of entry text: a store padded with
// a million of them (23 MB) would make every write rewrite them all. With `known` unset, every key
// is kept.
struct PrefKeyBudget {
  std::function<bool(std::string_view)> known;
  std::size_t unknown_bytes = 64 * 1024;
};

class PrefStore {
 public:
  using Reporter = std::function<void(const std::string& message)>;              // log sink
  using WriteHook = std::function<void(const std::string& key, int32_t value)>;  // event log
  using Map = std::map<std::string, int32_t, std::less<>>;

  using KeyBudget = PrefKeyBudget;

  // Where the saves run: a thread of the store's own (desktop), or inside set() and flush() (the
  // browser, which has no threads and whose local storage is written at once).
  enum class Writing { background, in_call };
#ifdef __EMSCRIPTEN__
  static constexpr Writing kPlatformWriting = Writing::in_call;
#else
  static constexpr Writing kPlatformWriting = Writing::background;
#endif

  // Loads the store at once. A damaged store is set aside, reported, and what can be recovered from
  // it is kept (and saved anew); the store never fails visibly to the game. A store over the key
  // budget is handled the same way: set aside whole, the keys within the budget kept.
  explicit PrefStore(std::unique_ptr<PrefStorage> storage, Reporter report = {}, KeyBudget budget = {},
                     Writing writing = kPlatformWriting);
  // Waits for the writes still on their way (as flush()).
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int32_t get(std::string_view key) const;  // 0 when absent
  bool has(std::string_view key) const;
  // Visible at once; returns at once, the save queued for the writer (which saves many writes as
  // one). Writing the value a key already holds costs no I/O. A failed save is reported and retried
  // by the next set() or flush().
  void set(std::string_view key, int32_t value);
  // Waits until everything set so far is on disk (or its save has failed, which is reported); no
  // I/O when everything is saved. For the moments a player would lose something otherwise: quitting,
  // the window put away, the ad package's switch (docs/prefs.md).
  void flush();
  // The writer's news, on the main loop (the engine calls it every frame): reports, a store read
  // again, and the write hook for the writes now on disk. flush() delivers them too.
  void poll();
  const Map& all() const { return values_; }
  // Called on the main loop for each set() once its value is on disk (or a later value of the same
  // key is, which replaces the report). A store that saves nothing this run reports nothing.
  void set_write_hook(WriteHook hook) { hook_ = std::move(hook); }

  // Diagnostics: whether every write so far is on disk; false while a save is on its way, after a
  // failed save, or when an unreadable store could not be set aside (then nothing is written, so it
  // is never overwritten). As of the last news delivered.
  bool saved() const { return clean_ && durable_ == changes_; }
  bool persistent() const { return persistent_; }

 private:
  class Disk;
  class Writer;
  struct Outcome;
  void take(Outcome& outcome);
  void report_ready();

  std::unique_ptr<Disk> disk_;  // the storage's side: the writer's alone once the store is open
  std::unique_ptr<Writer> writer_;
  Reporter report_;
  bool in_call_;
  WriteHook hook_;
  Map values_;  // what the game sees
  // Writes not yet reported: per key the last value set and the change it waits for.
  struct Waiting {
    int32_t value;
    std::uint64_t change;
  };
  std::map<std::string, Waiting, std::less<>> waiting_;
  std::uint64_t changes_ = 0;  // numbers every set() that changed a value
  std::uint64_t durable_ = 0;  // every change up to this one is on disk
  bool clean_ = true;          // the last save (or the opening) left nothing unsaved
  bool persistent_ = true;
  bool check_waiting_ = false;  // a save has ended since waiting_ was last looked at
};

}  // namespace eng
