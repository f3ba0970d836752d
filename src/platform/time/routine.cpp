/*
 * Runs coroutines as tasks. start() takes the handle out of a Routine and runs it to its first
 * suspension, and tick() later resumes the tasks whose wait is over. A suspending WaitAwaiter
 * finds its task through g_running and current_, which resume() sets around each run, and stores
 * there which handle to resume and on what condition. Tasks that end or are cancelled while tick()
 * walks the list are only marked, and leave it when the outermost walk is over.
 */
#include "platform/time/routine.h"

#include <algorithm>

#include "platform/log/log.h"

namespace eng {

namespace {
// Null unless a resume() is on the stack.
RoutineScheduler* g_running = nullptr;
}

RoutineScheduler* RoutineScheduler::running_scheduler() { return g_running; }

// A nested routine that ends hands control straight to the one awaiting it. A root has no
// continuation, so the no-op handle returns control to resume(), with the frame still there for
// done() and the stored error to be read.
coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto c = h.promise().continuation) return c;
  return coro::noop_coroutine();
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<> h) {
  RoutineScheduler* s = RoutineScheduler::running_scheduler();
  RoutineTask* t = s ? s->current() : nullptr;
  if (!t) {
    // Not started through a behaviour: nobody owns it, so it never resumes. Leave it to its owner Routine.
    log_line("routine awaited outside the scheduler; it will not resume");
    return;
  }
  // The innermost coroutine, which can be nested below root. Resuming root instead would wake a
  // routine whose child has not ended.
  t->leaf = h;
  t->wait = kind;
  // tick() skips tasks suspended in the current frame, so even wait(0) begun in frame 10 resumes
  // in frame 11 at the earliest.
  t->suspended_frame = s->frame();
  switch (kind) {
    case RoutineTask::Wait::Game: t->wake = s->game_now() + duration; break;
    case RoutineTask::Wait::Real: t->wake = s->real_now() + duration; break;
    case RoutineTask::Wait::Until: t->until = std::move(until); break;
    default: break;
  }
}

RoutineScheduler::~RoutineScheduler() { stop_all(); }

void RoutineScheduler::start(Behaviour* owner, std::string owner_name, Routine r) {
  if (!r.valid()) return;
  auto task = std::make_unique<RoutineTask>();
  task->owner = owner;
  task->owner_name = std::move(owner_name);
  // From here the task owns the coroutine frame and finish() destroys it; the emptied Routine no
  // longer does.
  task->root = r.release();
  task->leaf = task->root;
  task->suspended_frame = frame_;
  RoutineTask* raw = task.get();
  tasks_.push_back(std::move(task));
  resume(*raw);
  // resume() may have removed finished tasks; nothing else to do here.
}

void RoutineScheduler::resume(RoutineTask& t) {
  // A routine may start another one, which enters resume() again, so the outer scheduler and task
  // are saved and put back afterwards.
  RoutineScheduler* prev_sched = g_running;
  RoutineTask* prev_task = current_;
  g_running = this;
  current_ = &t;
  t.running = true;
  // A task left at None is not resumed by tick(); a WaitAwaiter reached during this run sets the
  // next wait.
  t.wait = RoutineTask::Wait::None;
  t.until = nullptr;
  t.leaf.resume();
  t.running = false;
  current_ = prev_task;
  g_running = prev_sched;

  bool done = t.root.done();
  if (done && t.root.promise().error) {
    try {
      std::rethrow_exception(t.root.promise().error);
    } catch (const std::exception& e) {
      log_line("routine of " + t.owner_name + " stopped by an error: " + e.what());
    } catch (...) {
      log_line("routine of " + t.owner_name + " stopped by an unknown error");
    }
  }
  if (done || t.cancelled) {
    t.cancelled = true;
    // finish() frees t, so nothing may touch it afterwards. During a walk the removal is left to
    // tick(), because erasing would shift the indices it is using.
    if (walking_ == 0) {
      auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](auto& p) { return p.get() == &t; });
      if (it != tasks_.end()) finish(static_cast<std::size_t>(it - tasks_.begin()));
    }
  }
}

void RoutineScheduler::finish(std::size_t index) {
  // Taken out of the list first, so code run by destructors in the coroutine frame no longer finds
  // this task there.
  auto task = std::move(tasks_[index]);
  tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(index));
  if (task->root) task->root.destroy();
}

void RoutineScheduler::tick(Micros game_now, Micros real_now, std::int64_t frame) {
  set_now(game_now, real_now, frame);
  ++walking_;
  // Tasks started during the walk are appended and skipped (their wait began this frame).
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    // Each task has its own heap allocation, so t stays valid when a resumed routine starts
    // another and tasks_ grows.
    RoutineTask& t = *tasks_[i];
    if (t.cancelled || t.running || t.suspended_frame >= frame) continue;
    bool ready = false;
    switch (t.wait) {
      case RoutineTask::Wait::Game: ready = game_now >= t.wake; break;
      case RoutineTask::Wait::Real: ready = real_now >= t.wake; break;
      case RoutineTask::Wait::Frame: ready = true; break;
      case RoutineTask::Wait::Until: ready = !t.until || t.until(); break;
      case RoutineTask::Wait::None: ready = false; break;
    }
    // Checked again because the until() predicate may itself have stopped the owner.
    if (ready && !t.cancelled) resume(t);
  }
  --walking_;
  if (walking_ == 0) {
    for (std::size_t i = tasks_.size(); i-- > 0;)
      if (tasks_[i]->cancelled && !tasks_[i]->running) finish(i);
  }
}

void RoutineScheduler::stop_owned_by(const Behaviour* owner) {
  for (std::size_t i = tasks_.size(); i-- > 0;) {
    RoutineTask& t = *tasks_[i];
    if (t.owner != owner) continue;
    t.cancelled = true;
    // A running routine (it stopped its own owner) is destroyed once it suspends.
    if (!t.running && walking_ == 0) finish(i);
  }
}

void RoutineScheduler::stop_all() {
  for (auto& t : tasks_) t->cancelled = true;
  if (walking_ == 0) {
    for (std::size_t i = tasks_.size(); i-- > 0;)
      if (!tasks_[i]->running) finish(i);
  }
}

// Cancelled tasks can stay in the list until a walk ends, so they are left out of the count.
std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->cancelled; }));
}

std::size_t RoutineScheduler::count_owned_by(const Behaviour* owner) const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [&](auto& t) { return !t->cancelled && t->owner == owner; }));
}

}  // namespace eng
