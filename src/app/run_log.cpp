#include "app/run_log.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace salon {

namespace fs = std::filesystem;

fs::path state_dir() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "salon";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "state" / "salon";
}

namespace {

fs::path numbered(const fs::path& dir, int n) {
  return dir / (n == 0 ? std::string("salon.log") : "salon." + std::to_string(n) + ".log");
}

#ifndef __EMSCRIPTEN__
void write_all(int fd, const char* p, ssize_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, static_cast<size_t>(n));
    if (w <= 0) return;
    p += w;
    n -= w;
  }
}
#endif

}  // namespace

void rotate_logs(const fs::path& dir, int keep) {
  std::error_code ec;
  fs::remove(numbered(dir, keep - 1), ec);
  for (int n = keep - 2; n >= 0; --n)
    if (fs::exists(numbered(dir, n), ec)) fs::rename(numbered(dir, n), numbered(dir, n + 1), ec);
}

RunLog::RunLog(const fs::path& dir) : dir_(dir) {
#ifndef __EMSCRIPTEN__  // the browser keeps its console
  std::error_code ec;
  fs::create_directories(dir_, ec);
  rotate_logs(dir_, kRunsKept);
  file_ = ::open(file().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file_ < 0) {
    std::fprintf(stderr, "salon: cannot write the log %s; the lines go to the terminal only\n", file().c_str());
    return;
  }
  int fds[2];
  terminal_ = ::dup(STDERR_FILENO);
  if (terminal_ < 0 || ::pipe2(fds, O_CLOEXEC) != 0) {
    ::close(file_);
    file_ = -1;
    return;
  }
  std::time_t now = std::time(nullptr);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S %z", std::localtime(&now));
  std::string head = std::string("salon ") + SALON_VERSION + ", started " + stamp + "\n";
  write_all(file_, head.data(), static_cast<ssize_t>(head.size()));
  // Everything written to stderr from now on, by any thread or library, passes through here.
  std::fflush(stderr);
  ::dup2(fds[1], STDERR_FILENO);
  ::close(fds[1]);
  pipe_in_ = fds[0];
  copier_ = std::thread([this] {
    char buf[4096];
    // A program the game started (the link opener) may hold the pipe open long after the game
    // has given stderr back, so the end is told, not waited for: what is there is drained.
    for (;;) {
      pollfd p{pipe_in_, POLLIN, 0};
      int ready = ::poll(&p, 1, 100);
      if (ready == 0 && stopping_) return;
      if (ready < 0) continue;
      ssize_t n = ::read(pipe_in_, buf, sizeof buf);
      if (n <= 0) return;
      write_all(terminal_, buf, n);
      write_all(file_, buf, n);
    }
  });
#endif
}

RunLog::~RunLog() {
  if (file_ < 0) return;
  std::fflush(stderr);
  ::dup2(terminal_, STDERR_FILENO);
  stopping_ = true;
  if (copier_.joinable()) copier_.join();
  ::close(pipe_in_);
  ::close(terminal_);
  ::close(file_);
}

}  // namespace salon
