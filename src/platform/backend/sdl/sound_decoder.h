#pragma once
// Decodes sound files on a thread of its own. A music track takes 100-150 ms to decode, which the
// frame that first plays it must not wait for: the play waits instead, and starts once decoded.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

template <class Chunk>
class SoundDecoder {
 public:
  using Decode = std::function<Chunk*(const std::string& file)>;
  using Free = std::function<void(Chunk*)>;
  SoundDecoder(Decode decode, Free free) : decode_(std::move(decode)), free_(std::move(free)) {
    thread_ = std::thread([this] { run(); });
  }
  ~SoundDecoder() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      cv_.notify_all();
    }
    thread_.join();
    for (auto& [name, chunk] : done_)
      if (chunk) free_(chunk);
  }
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  // Decodes `file` as `name`, unless that name is already on its way.
  void request(const std::string& name, const std::string& file) {
    std::lock_guard<std::mutex> lock(m_);
    if (!waiting_.insert(name).second) return;
    queue_.emplace_back(name, file);
    cv_.notify_all();
  }
  bool waiting(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_);
    return waiting_.count(name) > 0;
  }
  // What was decoded since the last call (the caller owns it): a null chunk for a file that could
  // not be read.
  std::vector<std::pair<std::string, Chunk*>> take_done() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<std::pair<std::string, Chunk*>> out(done_.begin(), done_.end());
    for (const auto& [name, chunk] : done_) waiting_.erase(name);
    done_.clear();
    return out;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      auto [name, file] = queue_.front();
      queue_.pop_front();
      lock.unlock();
      Chunk* chunk = decode_(file);
      lock.lock();
      if (stop_) {
        if (chunk) free_(chunk);
        return;
      }
      done_.emplace_back(name, chunk);
    }
  }

  Decode decode_;
  Free free_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<std::string, std::string>> queue_;
  std::set<std::string> waiting_;  // queued, being decoded or decoded and not yet taken
  std::vector<std::pair<std::string, Chunk*>> done_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace eng
