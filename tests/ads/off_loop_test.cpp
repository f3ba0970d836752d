// Work too heavy for a frame (the photo's composing and writing, an ad service reply) runs on a
// worker: on the real clock the frames go on meanwhile and the routine goes on only once the work is
// done; a fixed-step run waits for it in the frame, so its events fall on the same frames each run.
#include "ads/OffLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/backend/headless/headless_backend.h"
#include "platform/scene/engine.h"

using namespace eng;

namespace {

struct RealClock : HeadlessBackend {
  Micros measured_frame_time() override { return 16'000; }
};

struct Saver : Behaviour {
  std::optional<int> result;
  bool told = false;
  Routine save(std::shared_future<void> go, std::thread::id* worker) {
    auto work = [go, worker] {
      *worker = std::this_thread::get_id();
      go.wait();
      return 7;
    };
    co_await VantorStudio::OffLoop<int>(std::move(work), &result);
    told = true;  // the notice: after the work, never before
  }
};

TEST(OffLoop, OnTheRealClockFramesGoOnWhileTheWorkRunsAndTheRoutineFollowsIt) {
  Engine e(std::make_unique<RealClock>());
  e.clock().set_variable();
  auto& saver = e.create_object("Photo").add<Saver>();
  std::promise<void> release;
  std::thread::id worker;
  saver.start_routine(saver.save(release.get_future().share(), &worker));
  const auto before = e.clock().frame();
  e.run_frames(30);
  EXPECT_EQ(e.clock().frame(), before + 30);
  EXPECT_FALSE(saver.told);
  EXPECT_FALSE(saver.result);
  release.set_value();
  for (int i = 0; i < 20000 && !saver.told; ++i) {
    e.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(saver.told);
  EXPECT_EQ(saver.result, 7);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(OffLoop, AFixedStepFrameWaitsForTheWork) {
  Engine e;
  auto& saver = e.create_object("Photo").add<Saver>();
  std::promise<void> release;
  std::thread::id worker;
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.set_value();
  });
  saver.start_routine(saver.save(release.get_future().share(), &worker));
  e.frame();  // the routine's wait is over by the end of this frame, whatever the worker took
  later.join();
  EXPECT_TRUE(saver.told);
  EXPECT_EQ(saver.result, 7);
}

}  // namespace
