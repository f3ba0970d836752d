#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "platform/time/coro.h"

namespace eng {

class Behaviour;
struct RoutineTask;

// A timed routine: a coroutine owned by the behaviour that started it. It starts running when
// started (up to its first wait) and is resumed by the engine once per frame at the routine step.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    coro::coroutine_handle<> continuation;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = nullptr; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // Awaiting another routine runs it to its end inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

  Handle release() { auto h = h_; h_ = nullptr; return h; }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  void reset() { if (h_) { h_.destroy(); h_ = nullptr; } }
  Handle h_;
};

// What a suspended routine is waiting for.
struct RoutineTask {
  Behaviour* owner = nullptr;
  std::string owner_name;
  Routine::Handle root;
  coro::coroutine_handle<> leaf;
  enum class Wait { None, Game, Real, Frame, Until } wait = Wait::None;
  Micros wake = 0;
  std::int64_t suspended_frame = 0;
  std::function<bool()> until;
  bool cancelled = false;
  bool running = false;
};

// Runs every routine of the engine. Awaiters reach the running task through current().
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  void start(Behaviour* owner, std::string owner_name, Routine r);
  // Resumes every routine whose wait is over (not in the frame its wait began).
  void tick(Micros game_now, Micros real_now, std::int64_t frame);
  void stop_owned_by(const Behaviour* owner);
  void stop_all();
  std::size_t count() const;
  std::size_t count_owned_by(const Behaviour* owner) const;

  static RoutineScheduler* running_scheduler();
  RoutineTask* current() { return current_; }
  Micros game_now() const { return game_now_; }
  Micros real_now() const { return real_now_; }
  std::int64_t frame() const { return frame_; }
  void set_now(Micros game_now, Micros real_now, std::int64_t frame) {
    game_now_ = game_now; real_now_ = real_now; frame_ = frame;
  }

 private:
  void resume(RoutineTask& t);
  void finish(std::size_t index);
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  RoutineTask* current_ = nullptr;
  Micros game_now_ = 0, real_now_ = 0;
  std::int64_t frame_ = 0;
  int walking_ = 0;
};

// co_await wait(0.3): resumes on the first later frame whose game time is at least now + 0.3 s.
struct WaitAwaiter {
  RoutineTask::Wait kind;
  Micros duration;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) { return {RoutineTask::Wait::Game, seconds_to_micros(seconds), {}}; }
// Counted on the real-time clock (unaffected by game-time scaling).
inline WaitAwaiter wait_realtime(double seconds) { return {RoutineTask::Wait::Real, seconds_to_micros(seconds), {}}; }
inline WaitAwaiter next_frame() { return {RoutineTask::Wait::Frame, 0, {}}; }
inline WaitAwaiter wait_until(std::function<bool()> pred) { return {RoutineTask::Wait::Until, 0, std::move(pred)}; }

}  // namespace eng
