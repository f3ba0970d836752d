// The sound builder run as the build runs it, on small recipe folders: every cue comes out at
// one loudness under the peak ceiling whatever level its recipe makes, unchanged cues are kept,
// broken songs are named with their line, and the game's own sounds pass the level check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/child_process.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuilder = fs::path(SALON_BINARY_DIR) / "tools" / "sound_builder";

struct Outcome {
  int exit = -1;
  std::string output;
};

Outcome run_builder(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> argv = {kBuilder.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path out = dir / "builder.txt";
  test_child::Child c = test_child::start(argv, out);
  if (c.pid < 0) return {};
  auto status = test_child::wait_for(c.pid, std::chrono::minutes(3));
  Outcome r;
  if (status && WIFEXITED(*status)) r.exit = WEXITSTATUS(*status);
  r.output = test_child::slurp(out);
  return r;
}

class SoundBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("salon-sound-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "src" / "songs");
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::string& file, const std::string& text) { std::ofstream(dir / "src" / file) << text; }
  Outcome build() { return run_builder({"--jobs", "4", (dir / "src").string(), (dir / "out").string()}, dir); }

  // Loudness and peak of each cue, as the report prints them.
  std::map<std::string, std::pair<double, double>> levels() {
    Outcome r = run_builder({"--report", (dir / "src").string(), (dir / "out").string()}, dir);
    EXPECT_EQ(r.exit, 0) << r.output;
    std::map<std::string, std::pair<double, double>> out;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
      char name[64], role[16];
      double length, loudness, peak;
      if (std::sscanf(line.c_str(), "%63s %15s %lfs %lf LUFS %lf dB", name, role, &length, &loudness, &peak) == 5)
        out[name] = {loudness, peak};
    }
    return out;
  }
  fs::file_time_type made(const std::string& cue) { return fs::last_write_time(dir / "out" / "sound" / (cue + ".ogg")); }

  fs::path dir;
};

const char* kSong = R"(# a short loop
tempo 120
meter 4
part lead program=73 octave=5
part bass program=32 octave=2
part kit drums
section A
chords C F#m   # F#5 below is a note, not a comment
lead E5/2 F#5/2 G5 C6*2 | A5 C#6 F#5*2
bass root
kit soft
form A*2
)";

TEST_F(SoundBuilder, EveryKindComesOutAtOneLoudnessUnderTheCeiling) {
  write("songs/loop.song", kSong);
  write("a.sounds",
        "Whisper: sox synth 0.5 sine 600 gain -40\n"                                  // far too quiet
        "Blast: sox synth 0.5 square 300 gain 0\n"                                    // far too loud
        "Clicks: sox synth 0.6 sine 50 tremolo 4 100 gain -3\n"                       // peaks far over its body
        "Pop: sox synth 0.06 sine 900-300 fade h 0.003 0.06 0.04\n"                   // shorter than one block
        "Hello: speak \"Hello there!\" shift=300\n"
        "Hola: speak \"Hola!\" lang=es\n"
        "Giggle: laugh seed=7 syllables=5\n"
        "Loop: music songs/loop.song\n");
  Outcome r = build();
  ASSERT_EQ(r.exit, 0) << r.output;
  const auto l = levels();
  ASSERT_EQ(l.size(), 8u);
  for (const auto& [cue, level] : l) {
    EXPECT_NEAR(level.first, -23, 1) << cue;
    EXPECT_LE(level.second, -9.5) << cue << " peaks over the ceiling";
  }
  // The loop is exactly its bars long (2 passes of 2 bars at 120 beats a minute), so it repeats in time.
  std::ifstream manifest(dir / "out" / "sounds.json");
  std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("name":"Loop","file":"sound/Loop.ogg","length":8.0)"), std::string::npos) << text;
}

// A giggle's voice is measured: one in a child's range passes the check, one far above it fails,
// named.
TEST_F(SoundBuilder, TheCheckRefusesAGiggleNoChildsVoiceCouldMake) {
  write("a.sounds", "Giggle: laugh seed=7 syllables=5 pitch=380\nSquawk: laugh seed=7 syllables=5 pitch=780\n");
  ASSERT_EQ(build().exit, 0);
  Outcome r = run_builder({"--report", "--check", (dir / "src").string(), (dir / "out").string()}, dir);
  EXPECT_NE(r.exit, 0) << r.output;
  EXPECT_NE(r.output.find("Squawk: a giggle at"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Giggle: a giggle at"), std::string::npos) << r.output;
  double pitch = 0;
  const auto at = r.output.find("giggle Giggle");
  ASSERT_NE(at, std::string::npos) << r.output;
  ASSERT_EQ(std::sscanf(r.output.c_str() + at, "giggle Giggle pitch %lf Hz", &pitch), 1) << r.output;
  EXPECT_GT(pitch, 250);
  EXPECT_LT(pitch, 400);
}

TEST_F(SoundBuilder, KeepsUnchangedCuesAndMakesChangedOnesAgain) {
  write("songs/loop.song", kSong);
  write("a.sounds", "One: sox synth 0.2 sine 500\nTwo: sox synth 0.2 sine 700\nLoop: music songs/loop.song\n");
  ASSERT_EQ(build().exit, 0);
  const auto one = made("One"), two = made("Two"), loop = made("Loop");

  ASSERT_EQ(build().exit, 0);
  EXPECT_EQ(made("One"), one);
  EXPECT_EQ(made("Two"), two);
  EXPECT_EQ(made("Loop"), loop);

  // One recipe changed, the song changed, a cue dropped.
  write("a.sounds", "One: sox synth 0.2 sine 520\nLoop: music songs/loop.song\n");
  std::string song = kSong;
  song.replace(song.find("tempo 120"), 9, "tempo 100");
  write("songs/loop.song", song);
  ASSERT_EQ(build().exit, 0);
  EXPECT_NE(made("One"), one);
  EXPECT_NE(made("Loop"), loop);
  EXPECT_FALSE(fs::exists(dir / "out" / "sound" / "Two.ogg"));
  // Nothing the build keeps for itself sits among the assets that are packed.
  for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
    EXPECT_TRUE(e.is_directory() || e.path().extension() == ".ogg" || e.path().filename() == "sounds.json") << e.path();
}

TEST_F(SoundBuilder, ABrokenSongIsNamedWithItsLine) {
  const std::string head = "tempo 100\nmeter 4\npart lead\nsection A\nchords C G\n";
  struct Case {
    std::string body, message;
  };
  const Case cases[] = {
      {"lead C5*3 | C5 G4*4\nform A\n", "loop.song:6: bar mark at beat 3"},
      {"lead C5*4 | G4*5\nform A\n", "loop.song:6: lead plays 9 beats in a section of 8"},
      {"lead C5*8\nform A B\n", "the form names an unknown section \"B\""},
      {"lead arp\nkit beat\nform A\n", "loop.song:7: expected tempo, meter, part, section, chords, form or a part's line, got \"kit\""},
      {"lead H5*8\nform A\n", "loop.song:6: bad note \"H5\""},
      {"lead swirl\nform A\n", "loop.song:6: unknown pattern \"swirl\""},
  };
  write("a.sounds", "Loop: music songs/loop.song\n");
  for (const Case& c : cases) {
    write("songs/loop.song", head + c.body);
    Outcome r = build();
    EXPECT_NE(r.exit, 0) << c.body;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.body << "\n" << r.output;
  }
  write("songs/loop.song", "tempo 100\nmeter 4\npart lead\nsection A\nchords Cmaj\nlead C5*4\nform A\n");
  EXPECT_NE(build().output.find("loop.song:5: unknown chord \"Cmaj\""), std::string::npos);
}

// The game's sounds as built: within 2 LU of each other, the voice at most 3 dB over the music,
// and the loudest cues together over any track do not clip.
TEST(GameSounds, PassTheLevelCheck) {
  const fs::path assets = fs::path(SALON_BINARY_DIR) / "assets";
  ASSERT_TRUE(fs::exists(assets / "sounds.json")) << "the assets are not built";
  const fs::path dir = fs::temp_directory_path() / ("salon-sound-check-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Outcome r = run_builder({"--report", "--check", (fs::path(SALON_SOURCE_DIR) / "assets" / "sound").string(), assets.string()}, dir);
  fs::remove_all(dir);
  EXPECT_EQ(r.exit, 0) << r.output;
}

}  // namespace
