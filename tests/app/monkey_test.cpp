// The random player: the same seed plays the same run, a scene that strands the player is found,
// and the saved-key rule knows what the game can write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/monkey.h"
#include "harness/game_harness.h"
#include "photo/PhotoSaver.h"
#include "platform/log/log.h"
#include <cstdlib>

namespace salon {
namespace {

namespace fs = std::filesystem;

TEST(Monkey, SavedValuesTheGameCanWrite) {
  struct Case {
    const char* key;
    int value;
    bool ok;
  };
  const Case cases[] = {
      {"Coins", 0, true},          {"Coins", 2147483647, true}, {"Coins", -1, false},
      {"sound_play", 2, true},     {"sound_play", 3, false},    {"spa_done", 1, true},
      {"spa_done", 2, false},      {"Level7stars", 1, true},    {"Level7", -1, false},
      {"lips-3_Lipsvideo", 1, true}, {"dress-8_video", 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(plausible_saved_value(c.key, c.value), c.ok) << c.key << " = " << c.value;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two runs of the game binary with one seed: the same report and the same events, frame by frame.
TEST(Monkey, ASeedReplaysTheSameRun) {
  fs::path dir = fs::temp_directory_path() / ("salon-monkey-replay-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* run : {"a", "b"}) {
    std::string cmd = std::string(SALON_BINARY_DIR "/salon monkey --steps 400 --seed 11 --events ") +
                      (dir / (std::string(run) + ".jsonl")).string() + " >" + (dir / (std::string(run) + ".out")).string() +
                      " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << slurp(dir / (std::string(run) + ".out"));
  }
  std::string report = slurp(dir / "a.out");
  EXPECT_NE(report.find("monkey: 400 steps"), std::string::npos) << report;
  EXPECT_EQ(report, slurp(dir / "b.out"));
  std::string events = slurp(dir / "a.jsonl");
  EXPECT_GT(events.size(), 1000u);
  EXPECT_TRUE(events == slurp(dir / "b.jsonl")) << "the event streams of the two runs differ";
  fs::remove_all(dir);
}

// It once filled the player's pictures folder (24,689 photos on a developer's machine).
TEST(Monkey, ItsPhotosNeverGoToThePlayersPictures) {
  const fs::path dir = fs::temp_directory_path() / ("salon-monkey-photos-" + std::to_string(getpid()));
  const fs::path pictures = dir / "Pictures";
  fs::create_directories(pictures);
  // This seed reaches the photo scene and presses the camera within its first thousand steps
  // (the grown-up gate in its way: a random player answers it only by chance).
  const std::string cmd = "XDG_PICTURES_DIR=" + pictures.string() + " " SALON_BINARY_DIR "/salon monkey --steps 1000 --seed 1 >" +
                          (dir / "out").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "out");
  EXPECT_NE(slurp(dir / "out").find("photo saved: "), std::string::npos) << "the run took no photo";
  EXPECT_TRUE(fs::is_empty(pictures));
  fs::remove_all(dir);
}

// A long run takes photo after photo; only the newest few stay in its folder.
TEST(Monkey, KeepsOnlyItsNewestPhotos) {
  const fs::path dir = fs::temp_directory_path() / ("salon-monkey-kept-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Photo::set_pictures_override(dir);
  GameHarness h;
  std::ostringstream out;
  MonkeyOptions o;
  o.seed = 23;  // takes five photos in its first 1500 steps
  o.steps = 1500;
  o.photos_dir = dir;
  o.keep_photos = 2;
  run_monkey(h, o, out);
  Photo::set_pictures_override({});
  int taken = 0;
  for (const auto& line : eng::log().lines()) taken += line.text.rfind("photo saved: ", 0) == 0;
  EXPECT_GT(taken, 2) << out.str();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

// Oldest first by modification time (then name); what is not a file is left alone.
TEST(Monkey, KeepNewestFilesRemovesTheOldest) {
  const fs::path dir = fs::temp_directory_path() / ("salon-monkey-newest-" + std::to_string(getpid()));
  struct Case {
    int keep;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {3, {"c.png", "d.png", "e.png", "folder"}},
      {0, {"folder"}},
      {5, {"a.png", "b.png", "c.png", "d.png", "e.png", "folder"}},
      {9, {"a.png", "b.png", "c.png", "d.png", "e.png", "folder"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const auto now = fs::file_time_type::clock::now();
    int age = 10;
    for (const char* name : {"e.png", "a.png", "b.png", "c.png", "d.png"}) {  // a is the oldest
      std::ofstream(dir / name) << name;
      fs::last_write_time(dir / name, now - std::chrono::seconds(name[0] == 'e' ? 0 : age--));
    }
    keep_newest_files(dir, c.keep);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left) << "keep " << c.keep;
  }
  fs::remove_all(dir);
}

TEST(Monkey, AScreenWithNothingToPressIsFound) {
  fs::path dir = fs::temp_directory_path() / ("salon-monkey-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "00_still.json") << R"({"index":0,"name":"still","objects":[]})";
  GameHarness::Options options;
  options.scenes = dir;
  GameHarness h(std::move(options));
  std::ostringstream out;
  MonkeyOptions o;
  o.steps = 2000;
  MonkeyReport r = run_monkey(h, o, out);
  ASSERT_EQ(r.findings.size(), 1u) << out.str();
  EXPECT_NE(r.findings[0].find("stranded"), std::string::npos) << r.findings[0];
  EXPECT_NE(out.str().find("replay with: salon monkey --seed 1 --steps " + std::to_string(r.steps)), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace salon
