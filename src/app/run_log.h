#pragma once
// A played window's log on disk, for a parent to send with a bug report: everything the game
// prints (its own lines and the libraries') goes to the terminal as before and to
// $XDG_STATE_HOME/salon/salon.log; the runs before are kept as salon.1.log (the last) up to
// salon.4.log.
#include <filesystem>
#include <atomic>
#include <thread>

namespace salon {

// $XDG_STATE_HOME/salon, else ~/.local/state/salon: the log and the window's last place.
std::filesystem::path state_dir();

// Moves salon.log to salon.1.log, salon.1.log to salon.2.log and so on, dropping the oldest, so
// that with the new log `keep` runs are kept.
void rotate_logs(const std::filesystem::path& dir, int keep);

class RunLog {
 public:
  static constexpr int kRunsKept = 5;
  // Starts copying stderr into DIR/salon.log; a log that cannot be opened leaves stderr alone.
  explicit RunLog(const std::filesystem::path& dir);
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  bool open() const { return file_ >= 0; }
  std::filesystem::path file() const { return dir_ / "salon.log"; }

 private:
  std::filesystem::path dir_;
  int file_ = -1, terminal_ = -1, pipe_in_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread copier_;
};

}  // namespace salon
