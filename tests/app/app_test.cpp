/*
 * Plays the salon command line inside the test process and judges it as a shell would, by exit
 * code, printed text and the files it leaves behind. Each test hands its arguments to run, which
 * calls run_app, and inputs and outputs go to per-process temp files. The codes checked are 0 for
 * success, 1 for a scenario or validation that fails, and 2 for a command line that cannot be
 * understood.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/app.h"

namespace salon {
namespace {

namespace fs = std::filesystem;

// Takes args by value because run_app wants writable char pointers, and these point straight into
// the strings. The program name goes in first: inserting it after the pointers were collected
// could move the strings and leave the pointers dangling.
int run(std::vector<std::string> args) {
  args.insert(args.begin(), "salon");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return run_app(static_cast<int>(argv.size()), argv.data());
}

// Per process: several builds may run these tests at once.
fs::path temp(const std::string& name) {
  return fs::path(::testing::TempDir()) / ("salon-" + std::to_string(getpid()) + "-" + name);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before run reads it.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

const std::string kRunnerScenes = SALON_SOURCE_DIR "/tests/scenes/runner";

TEST(App, BadCommandLinesExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--seed"},
      {"--seed", "many"},
      {"--dt", "0"},
      {"--dt", "1/0"},
      {"--backend", "vr"},
      {"--headless", "--window"},
      {"--headless=yes"},
      {"--prefs", ""},
      {"stray"},
  };
  // The failure label is only the first argument, so the two --seed cases and the two --dt cases
  // look alike in a report.
  for (auto& c : cases) EXPECT_EQ(run(c), 2) << c[0];
  EXPECT_EQ(run({"--help"}), 0);
}

TEST(App, HeadlessRunWritesOneEventALine) {
  fs::path events = temp("app-events.jsonl");
  ASSERT_EQ(run({"--headless", "--scenes", kRunnerScenes, "--frames", "3", "--dt", "1/30", "--events", events.string()}), 0);
  std::ifstream in(events);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0]["type"], "scene");
  EXPECT_EQ(lines[0]["op"], "load");
  EXPECT_EQ(lines[0]["name"], "runner");
  for (auto& e : lines) {
    EXPECT_TRUE(e.contains("t") && e.contains("frame")) << e.dump();
  }
}

// The searches below are on raw text, so they depend on keys being written in sorted order with no
// spaces: "key" directly before "op", and "op" directly before "t". A new event field that sorts
// between them would break the match.
TEST(App, ScenarioRunReportsSavedKeysLogLinesAndEffectsAsEvents) {
  fs::path scenario = temp("app.scenario"), events = temp("app-scenario.jsonl");
  write(scenario, "scenes " + kRunnerScenes + "\nboot\npref Coins 5\ntap ~Play\nexpect playing Sparkles == true\n");
  ASSERT_EQ(run({"--headless", "--seed", "3", "--scenario", scenario.string(), "--events", events.string()}), 0);
  std::ifstream in(events);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  EXPECT_NE(text.find(R"("key":"Coins","op":"set")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("op":"play","t":)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("type":"effect")"), std::string::npos) << text;
}

TEST(App, AScenarioThatFailsOrNeverRunsExitsWithOne) {
  fs::path folder = temp("folder.scenario");
  fs::create_directories(folder);
  // A missing text means no file is written: absent.scenario then does not exist, and
  // folder.scenario is the directory made above.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"failing.scenario", "scenes " + kRunnerScenes + "\nboot\nexpect scene == 4\n"},
      {"absent.scenario", std::nullopt},
      {"empty.scenario", ""},
      {"comments.scenario", "# only a comment\n\n   \n"},
      {"folder.scenario", std::nullopt},
  };
  for (auto& [name, text] : cases) {
    if (text) write(temp(name), *text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--headless", "--scenario", temp(name).string()}), 1) << name;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << name << ": " << out;
  }
}

TEST(App, ValidateExitsNonZeroOnProblems) {
  fs::path assets = temp("app-assets");
  fs::create_directories(assets);
  // A manifest with no sprites is enough for the runner scenes to pass, so the last check fails on
  // the absent manifest alone and not on some sprite name.
  write(assets / "sprites.json", R"({"version": 1, "atlases": [], "sprites": []})");
  EXPECT_EQ(run({"validate", kRunnerScenes, "--assets", assets.string()}), 0);
  EXPECT_EQ(run({"validate", SALON_SOURCE_DIR "/tests/fixtures/scenes/folder", "--assets", assets.string()}), 1);
  // Without a manifest the sprite names cannot be checked: that is a problem too.
  EXPECT_EQ(run({"validate", kRunnerScenes, "--assets", temp("no-assets").string()}), 1);
}

}  // namespace
}  // namespace salon
