// Long sounds are decoded on the decoder's own thread, once however often they are asked for, and
// handed over when done; a file that cannot be read comes back empty, and what nobody took is freed.
#include "platform/backend/sdl/sound_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace eng;

namespace {

struct Fake {
  std::string file;
};

TEST(SoundDecoder, DecodesOnItsOwnThreadOnceAndHandsOverWhatItMade) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> decoded{0}, freed{0};
  std::atomic<bool> on_caller{false};
  std::vector<std::pair<std::string, Fake*>> got;
  {
    SoundDecoder<Fake> d(
        [&](const std::string& file) -> Fake* {
          ++decoded;
          if (std::this_thread::get_id() == caller) on_caller = true;
          return file == "missing.ogg" ? nullptr : new Fake{file};
        },
        [&](Fake* f) {
          ++freed;
          delete f;
        });
    d.request("music", "music.ogg");
    d.request("music", "music.ogg");  // asked again while on its way: still one decoding
    d.request("broken", "missing.ogg");
    EXPECT_TRUE(d.waiting("music"));
    for (int i = 0; i < 20000 && got.size() < 2; ++i) {
      for (auto& done : d.take_done()) got.push_back(done);
      if (got.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(d.waiting("music"));
    EXPECT_EQ(decoded, 2);
    EXPECT_FALSE(on_caller);
    for (auto& [name, chunk] : got) {
      if (name == "music") {
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(chunk->file, "music.ogg");
      } else {
        EXPECT_EQ(name, "broken");
        EXPECT_EQ(chunk, nullptr);
      }
    }
    // Decoded but never taken: freed with the decoder.
    d.request("cue", "cue.ogg");
    for (int i = 0; i < 20000 && decoded < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(freed, 1);
  for (auto& [name, chunk] : got) delete chunk;
}

}  // namespace
