#pragma once
// Work too heavy for one frame (reading a reply of up to 1 MiB): a routine awaits it on a worker
// thread while the frames go on. The work gets its inputs by value, so a routine stopped while it
// runs leaves nothing dangling. The browser build has no worker threads and does it in place.
#include <chrono>
#include <future>
#include <optional>
#include <utility>

#include <functional>
#include <thread>

#include "platform/base/stop_signal.h"
#include "platform/scene/engine.h"
#include "platform/time/routine.h"

namespace VantorStudio {

// Game time of a fixed-step run does not follow the wall clock: work that ends after N frames
// would end after another N next run. There the frame waits for it instead (until `deadline`, or
// a stop signal), so the same seed and the same replies give the same events at the same frames.
// A run on the real clock never waits: its frames go on meanwhile.
inline void hold_fixed_step_frame(const std::function<bool()>& done,
                                  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max()) {
  eng::Engine* e = eng::Engine::current();
  if (!e || !e->clock().fixed()) return;
  while (!done() && std::chrono::steady_clock::now() < deadline && !eng::stop_signal())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

template <class T, class F> eng::Routine OffLoop(F work, std::optional<T>* out) {
#ifdef __EMSCRIPTEN__
  *out = work();
  co_return;
#else
  std::future<T> job = std::async(std::launch::async, std::move(work));
  co_await eng::wait_until([&job] {
    auto ready = [&job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    hold_fixed_step_frame(ready);
    return ready();
  });
  *out = job.get();
#endif
}

}  // namespace VantorStudio
