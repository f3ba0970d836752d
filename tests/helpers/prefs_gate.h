#pragma once
// A preference storage whose saves wait at a gate the test opens: the store's writer can be held
// in the middle of a save, as a slow disk holds it. Shared by the store's and the frame's tests.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/pref_store.h"

namespace prefs_gate {

struct GateStorage : eng::PrefStorage {
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    int let_through = 0;  // saves the gate lets pass
    int started = 0;
    std::vector<std::string> saved;        // each finished save's bytes
    std::optional<std::string> replaced;  // put in place from outside, read by the next save
    void open(int n) {
      std::lock_guard<std::mutex> lock(m);
      let_through += n;
      cv.notify_all();
    }
    bool wait_started(int n) {
      std::unique_lock<std::mutex> lock(m);
      return cv.wait_for(lock, std::chrono::seconds(20), [&] { return started >= n; });
    }
    std::vector<std::string> saves() {
      std::lock_guard<std::mutex> lock(m);
      return saved;
    }
  };
  explicit GateStorage(Shared* s) : s(s) {}
  eng::LoadResult load() override {
    std::lock_guard<std::mutex> lock(s->m);
    eng::LoadResult r;
    if (s->replaced) r = {true, *std::exchange(s->replaced, std::nullopt), ""};
    return r;
  }
  bool save(const std::string& bytes, std::string*) override {
    std::unique_lock<std::mutex> lock(s->m);
    ++s->started;
    s->cv.notify_all();
    s->cv.wait(lock, [&] { return s->let_through > 0; });
    --s->let_through;
    s->saved.push_back(bytes);
    return true;
  }
  bool set_aside(const std::string&, std::string*, std::string*) override { return false; }
  bool changed_outside() override {
    std::lock_guard<std::mutex> lock(s->m);
    return s->replaced.has_value();
  }
  std::string name() const override { return "gated"; }
  Shared* s;
};

}  // namespace prefs_gate
