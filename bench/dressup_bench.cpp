// The dress-up studios and the photo scene, headless. Plain main(): `dressup_bench [SCENES ASSETS]`.
//  1. Loading scenes 09, 10 and 13 (reading, building and the first frame): wall time per load.
//  2. A photo saved from the photo scene: press to file on disk, and the longest frame meanwhile
//     (the picture is made on a worker; the frames go on at 60 a second of real time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_driver.h"
#include "bench_support.h"
#include "app/scenario.h"
#include "photo/PhotoSaver.h"
#include "photo/ScreenShot_Scene_Script.h"
#include "platform/scene/engine.h"

namespace fs = std::filesystem;
using bench::Clock;
using bench::make_driver;
using bench::median;
using bench::seconds_since;

int main(int argc, char** argv) {
  fs::path scenes = argc > 1 ? fs::path(argv[1]) : fs::path(SALON_SOURCE_DIR) / "scenes";
  fs::path assets = argc > 2 ? fs::path(argv[2]) : fs::path(SALON_BINARY_DIR) / "assets";

  // 1. Loading each scene anew, twenty times.
  for (int index : {9, 10, 13}) {
    const int runs = 20;
    std::vector<double> ms;
    auto driver = make_driver(scenes, assets);
    for (int r = 0; r < runs; ++r) {
      auto t = Clock::now();
      if (!driver.engine().load_now(index)) {
        std::fprintf(stderr, "scene %d did not load\n", index);
        return 1;
      }
      driver.engine().frame();
      ms.push_back(seconds_since(t) * 1e3);
    }
    std::printf("load scene %02d: median %.2f ms, worst %.2f ms over %d loads\n", index, median(ms),
                *std::max_element(ms.begin(), ms.end()), runs);
  }

  // 2. Photos: the first of a run (atlases decoded while the scene is looked at for 2 s) and later ones.
  {
    fs::path out = fs::temp_directory_path() / "salon-dressup-bench";
    fs::remove_all(out);
    Photo::set_pictures_override(out);
    auto driver = make_driver(scenes, assets);
    std::ostringstream sink;
    const char* setup = "gm girl_dress dress-4\ngm boy_coat coat-1\nboot 13\n";
    if (!salon::run_scenario_text(driver, setup, "photo", {}, sink).ok()) {
      std::fprintf(stderr, "%s", sink.str().c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto* photo = driver.engine().find_component<ScreenShot_Scene_Script>();
    std::vector<double> save_ms, worst_frame_ms;
    for (int r = 0; r < 6; ++r) {
      auto t = Clock::now();
      double worst = 0;
      photo->photo_btn();
      while (photo->saving()) {
        auto f = Clock::now();
        driver.frames(1);
        worst = std::max(worst, seconds_since(f) * 1e3);
        std::this_thread::sleep_until(f + std::chrono::microseconds(16667));
      }
      save_ms.push_back(seconds_since(t) * 1e3);
      worst_frame_ms.push_back(worst);
      if (photo->last_photo().empty()) {
        std::fprintf(stderr, "no photo saved: %s\n", photo->last_error().c_str());
        return 1;
      }
    }
    std::printf("photo: first %.1f ms press to file, then median %.1f ms over %zu; longest frame meanwhile %.2f ms\n",
                save_ms[0], median({save_ms.begin() + 1, save_ms.end()}), save_ms.size() - 1,
                *std::max_element(worst_frame_ms.begin(), worst_frame_ms.end()));
    // The encoding alone, to see where the time goes.
    auto picture = Photo::snapshot();
    auto atlases = Photo::atlases_of(driver.engine().sprites());
    auto t = Clock::now();
    auto img = Photo::compose(picture, *atlases);
    double compose_ms = seconds_since(t) * 1e3;
    t = Clock::now();
    auto png = Photo::encode_png(img);
    double encode_ms = seconds_since(t) * 1e3;
    std::printf("photo parts: compose %.1f ms, encode %.1f ms (%zu KiB)\n", compose_ms, encode_ms, png.size() / 1024);
    fs::remove_all(out);
  }
  return 0;
}
