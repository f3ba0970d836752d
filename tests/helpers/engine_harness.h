#pragma once
// A headless engine for engine tests: scripted pointer samples, scene files written on the fly,
// and a clean log per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/log/events.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace eng::testing {

class EngineTest : public ::testing::Test {
 public:
  EngineTest() : engine_(make_backend()) {
    log().clear();
    events().clear();
    events().set_recording(true);  // an app run earlier in the same process may have switched it off
  }
  ~EngineTest() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // Queues a pointer sample for the next frame.
  void pointer(PointerSample::Kind kind, Vec2 canvas, int finger = -1) { backend_->push({kind, finger, canvas}); }
  // Runs one frame over the samples queued so far.
  void step() {
    backend_->end_frame();
    engine_.frame();
  }

  // Writes a scene file; scene `n` is reachable through request_load(n) / load_now(n).
  std::filesystem::path write_scene(int index, const nlohmann::json& doc) {
    if (dir_.empty()) {
      dir_ = std::filesystem::temp_directory_path() /
             ("salon-engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter()));
      std::filesystem::create_directories(dir_);
      engine_.set_scene_locator([dir = dir_](int i) -> std::optional<std::filesystem::path> {
        auto f = dir / (std::to_string(i) + ".json");
        if (std::filesystem::exists(f)) return f;
        return std::nullopt;
      });
    }
    auto file = dir_ / (std::to_string(index) + ".json");
    std::ofstream(file) << doc.dump(1);
    return file;
  }
  bool load(int index, const nlohmann::json& doc) {
    write_scene(index, doc);
    return engine_.load_now(index);
  }

  static int log_count(std::string_view needle) {
    int n = 0;
    for (auto& l : log().lines()) n += l.text.find(needle) != std::string::npos ? 1 : 0;
    return n;
  }

  std::unique_ptr<Backend> make_backend() {
    auto b = std::make_unique<HeadlessBackend>();
    backend_ = b.get();
    return b;
  }

  HeadlessBackend* backend_ = nullptr;  // declared first: the engine's constructor fills it in
  Engine engine_;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
};

}  // namespace eng::testing
