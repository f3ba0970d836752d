#pragma once
// Work too heavy for one frame (reading a reply of up to 1 MiB): a routine awaits it on a worker
// thread while the frames go on. The work gets its inputs by value, so a routine stopped while it
// runs leaves nothing dangling. The browser build has no worker threads and does it in place.
#include <chrono>
#include <future>
#include <optional>
#include <utility>

#include "platform/time/routine.h"

namespace VantorStudio {

template <class T, class F> eng::Routine OffLoop(F work, std::optional<T>* out) {
#ifdef __EMSCRIPTEN__
  *out = work();
  co_return;
#else
  std::future<T> job = std::async(std::launch::async, std::move(work));
  co_await eng::wait_until([&job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  *out = job.get();
#endif
}

}  // namespace VantorStudio
