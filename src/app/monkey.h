#pragma once
// The random player: presses, drags and sweeps whatever the shown scene offers, through the real
// input path, and checks after every step that the game holds together (see docs/automation.md).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace salon {

class GameDriver;

struct MonkeyOptions {
  double seconds = 60;                // wall time to play for
  long steps = -1;                    // or a number of steps (a replay stops at the failing one)
  std::uint64_t seed = 1;             // decides every step, so a seed replays the same run
  std::filesystem::path prefs_dir;    // the store the game writes, read back after each step
  // The folder its photos go to: only the newest `keep_photos` stay, so that a long run does not
  // fill the disk with them.
  std::filesystem::path photos_dir;
  int keep_photos = 8;
};

struct MonkeyReport {
  long steps = 0;
  double game_seconds = 0;
  int restarts = 0;
  std::set<int> scenes;               // build indices visited
  std::vector<std::string> findings;  // empty: nothing went wrong
};

MonkeyReport run_monkey(GameDriver& driver, const MonkeyOptions& options, std::ostream& out);

// Removes all but the newest `keep` files of `dir` (by modification time, then name).
void keep_newest_files(const std::filesystem::path& dir, int keep);

// Whether a saved key holds a value the game can have written (coins at least 0, flags 0 or 1, ...).
bool plausible_saved_value(const std::string& key, std::int32_t value);

}  // namespace salon
