// Music is played from its file as it sounds (sound_stream.h): the samples are the ones the
// mixer's own loader decodes, a looped track starts again at its end without a gap, a track
// played once falls silent after it, and a stream lasts as long as its channel plays it.
#ifdef SALON_HAVE_SDL

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/backend/sdl/mixer_library.h"
#include "platform/backend/sdl/sound_stream.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

class SoundStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    sounds_ = fs::path(SALON_BINARY_DIR) / "assets/sound";
    if (!fs::exists(sounds_ / "Home_Music1.ogg")) GTEST_SKIP() << "no built sounds in " << sounds_;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    mix_ = mixer_library(&why);
    ASSERT_NE(mix_, nullptr) << why;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (!mix_) return;
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // The cue as the mixer's loader decodes it for the device: 16-bit stereo frames.
  std::vector<short> decoded(const fs::path& file) {
    Mix_Chunk* c = mix_->load_file(file.c_str());
    if (!c) return {};
    const auto* s = reinterpret_cast<const short*>(c->abuf);
    std::vector<short> out(s, s + c->alen / sizeof(short));
    mix_->FreeChunk(c);
    return out;
  }
  fs::path sounds_;
  const MixerLibrary* mix_ = nullptr;
};

// Two decoders of one file round a sample differently now and then.
void expect_near_samples(const std::vector<short>& got, const std::vector<short>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  int worst = 0;
  for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
  EXPECT_LE(worst, 8) << what;
}

TEST_F(SoundStreams, LoopedOrOnceTheSamplesAreTheLoadersOwn) {
  const fs::path cue = sounds_ / "Button_Sound1.ogg";  // mono: the stream gives it on both sides
  const std::vector<short> once = decoded(cue);
  ASSERT_FALSE(once.empty());
  const int frames = static_cast<int>(once.size() / 2);
  for (bool loop : {true, false}) {
    std::unique_ptr<SoundStream> s = SoundStream::open(cue, loop);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames(), unsigned(frames));
    // Read in uneven pieces, as the mixer asks, across the end twice.
    std::vector<short> got(std::size_t(frames) * 2 * 3);
    for (int at = 0, piece = 0; at < frames * 3; ++piece) {
      const int n = std::min(frames * 3 - at, 97 + 311 * (piece % 5));
      s->read(got.data() + std::size_t(at) * 2, n);
      at += n;
    }
    std::vector<short> want;
    for (int k = 0; k < 3; ++k)
      if (loop || k == 0) want.insert(want.end(), once.begin(), once.end());
    want.resize(got.size(), 0);
    expect_near_samples(got, want, loop ? "looped" : "once");
  }
  EXPECT_EQ(SoundStream::open(sounds_ / "missing.ogg", true), nullptr);
  EXPECT_EQ(SoundStream::open(fs::path(SALON_SOURCE_DIR) / "CMakeLists.txt", true), nullptr);
}

TEST_F(SoundStreams, MusicIsStreamedAndCuesAreNot) {
  EXPECT_GT(vorbis_seconds(sounds_ / "Home_Music1.ogg"), kStreamedSeconds);
  EXPECT_GT(vorbis_seconds(sounds_ / "Match_Music.ogg"), kStreamedSeconds);
  EXPECT_LT(vorbis_seconds(sounds_ / "Hi_Sound.ogg"), kStreamedSeconds);
  EXPECT_LT(vorbis_seconds(fs::path(SALON_SOURCE_DIR) / "CMakeLists.txt"), 0);
}

TEST_F(SoundStreams, AStreamSoundsWhileItsChannelPlaysIt) {
  ASSERT_GE(mix_->AllocateChannels(2), 2);
  ASSERT_TRUE(play_streamed(*mix_, 0, sounds_ / "Home_Music1.ogg", true));
  EXPECT_TRUE(mix_->Playing(0));
  EXPECT_EQ(mix_->GetChunk(0), stream_carrier());
  // Played again on its channel, and a chunk after it: each time the stream before is let go
  // (the leak checker of the sanitizer build would find one that was not).
  ASSERT_TRUE(play_streamed(*mix_, 0, sounds_ / "Match_Music.ogg", false));
  Mix_Chunk* cue = mix_->load_file((sounds_ / "Hi_Sound.ogg").c_str());
  ASSERT_NE(cue, nullptr);
  mix_->play(0, cue, 0);
  EXPECT_EQ(mix_->GetChunk(0), cue);
  ASSERT_TRUE(play_streamed(*mix_, 1, sounds_ / "Home_Music1.ogg", true));
  mix_->HaltChannel(1);
  EXPECT_FALSE(mix_->Playing(1));
  mix_->HaltChannel(0);
  mix_->FreeChunk(cue);
  EXPECT_FALSE(play_streamed(*mix_, 1, sounds_ / "missing.ogg", true));
  EXPECT_FALSE(mix_->Playing(1));
}

}  // namespace

#endif
