#pragma once
// One crash trial of the preference store, shared by tests/platform/prefs_test.cpp and
// bench/prefs_crash_soak.cpp. A forked child opens the store and writes keys in a loop with rising
// values, as the game does between frames, telling the parent through a pipe about each write only
// once the store reports it on disk (its write hook); the parent SIGKILLs it after a random delay,
// reopens the store and checks that the file is intact and that every reported write is there with
// at least the reported value.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/prefs/pref_store.h"

namespace prefs_crash {

// Keys that exercise the escaping as well (space, '=', newline, '%', UTF-8).
inline std::vector<std::string> trial_keys(int count) {
  static const char* const base[] = {
      "Coins", "Level1stars", "odd key=\xC3\xA9\n%", "dress-8_video", "", "REMOVE_ADS",
      "a\tb",  "Level20"};
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back(i < 8 ? std::string(base[i]) : "key" + std::to_string(i));
  return keys;
}

struct Record {
  int32_t key;
  int32_t value;
};

struct TrialResult {
  bool ok = true;
  std::string failure;
  int reported_writes = 0;
};

struct State {
  std::filesystem::path dir;
  std::vector<std::string> keys;
  std::vector<int32_t> floor;  // per key: the least value the store must hold from now on
};

inline State make_state(std::filesystem::path dir, int key_count) {
  State s{std::move(dir), trial_keys(key_count), {}};
  s.floor.assign(s.keys.size(), 0);
  return s;
}

[[noreturn]] inline void child_main(const State& s, int out_fd) {
  bool damaged = false;
  eng::PrefStore store(eng::make_file_storage(s.dir), [&](const std::string&) { damaged = true; });
  if (damaged) ::_exit(3);
  std::map<std::string, int32_t, std::less<>> index;
  for (size_t k = 0; k < s.keys.size(); ++k) index.emplace(s.keys[k], static_cast<int32_t>(k));
  store.set_write_hook([&](const std::string& key, int32_t value) {
    Record r{index.at(key), value};
    ssize_t w;
    do w = ::write(out_fd, &r, sizeof r);  // 8 bytes: atomic on a pipe
    while (w < 0 && errno == EINTR);
    if (w != static_cast<ssize_t>(sizeof r)) ::_exit(5);
  });
  int32_t next = 0;
  for (const auto& k : s.keys) next = std::max(next, store.get(k));
  const int32_t n = static_cast<int32_t>(s.keys.size());
  for (++next;; ++next) {
    store.set(s.keys[static_cast<size_t>(next % n)], next);
    store.poll();  // a frame: the writes now on disk are reported
    if (next % 7 == 0) ::usleep(200);  // some writes alone in their save, most many to a save
    if (next % 64 == 0) {
      store.flush();  // the player puts the game away
      if (!store.saved()) ::_exit(4);
    }
  }
}

inline TrialResult run_trial(State& s, std::mt19937& rng, int max_delay_us) {
  TrialResult res;
  auto fail = [&](std::string why) {
    res.ok = false;
    res.failure = std::move(why);
    return res;
  };
  int fds[2];
  if (::pipe(fds) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  std::uniform_int_distribution<int> delay_dist(0, max_delay_us);
  const int delay_us = delay_dist(rng);
  pid_t pid = ::fork();
  if (pid < 0) return fail(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    ::close(fds[0]);
    child_main(s, fds[1]);
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

  std::string buf;
  auto drain = [&](int timeout_ms) {  // false at end of file
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    char chunk[4096];
    ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n > 0) buf.append(chunk, static_cast<size_t>(n));
    return n != 0;
  };
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::microseconds(delay_us);
  while (Clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (!drain(static_cast<int>(left.count()))) break;
  }
  ::kill(pid, SIGKILL);
  while (drain(1000)) {
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
    return fail("child ended on its own, status " + std::to_string(status) +
                " (3: damaged store at open, 4: save failed, 5: pipe)");

  std::vector<int32_t> reported(s.keys.size(), 0);
  for (size_t off = 0; off + sizeof(Record) <= buf.size(); off += sizeof(Record)) {
    Record r;
    std::memcpy(&r, buf.data() + off, sizeof r);
    if (r.key < 0 || static_cast<size_t>(r.key) >= s.keys.size()) return fail("bad record");
    reported[static_cast<size_t>(r.key)] = std::max(reported[static_cast<size_t>(r.key)], r.value);
    ++res.reported_writes;
  }

  std::vector<std::string> messages;
  eng::PrefStore store(eng::make_file_storage(s.dir),
                       [&](const std::string& m) { messages.push_back(m); });
  if (!messages.empty()) return fail("store damaged after kill: " + messages.front());
  for (size_t k = 0; k < s.keys.size(); ++k) {
    int32_t want = std::max(reported[k], s.floor[k]);
    int32_t got = store.get(s.keys[k]);
    if (got < want)
      return fail("key #" + std::to_string(k) + " holds " + std::to_string(got) +
                  ", expected at least " + std::to_string(want) + " (delay " +
                  std::to_string(delay_us) + " us)");
    s.floor[k] = got;
  }
  // A child killed before its first save leaves no folder at all.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(s.dir, ec)) {
    if (e.path().filename() != eng::kPrefFileName)
      return fail("unexpected file left after reopen: " + e.path().filename().string());
  }
  return res;
}

}  // namespace prefs_crash
