// Ctrl-C and SIGTERM against the real game binary, one run of each kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "helpers/child_process.h"
#include "platform/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test_child::slurp;

// Looks only at direct entries of the folder, matching the start of the name. The folder must
// exist, as the iterator throws otherwise.
bool has_temp_prefs(const fs::path& tmp) {
  for (auto& e : fs::directory_iterator(tmp))
    if (e.path().filename().string().rfind("salon-prefs-", 0) == 0) return true;
  return false;
}

// Starts the real program once per row, waits until it is running, sends the signal and then
// checks the exit status, the log and the saved keys.
TEST(StopSignal, EveryKindOfRunEndsPromptlyWithItsKeysSavedAndATellingExit) {
  const fs::path base = fs::path(::testing::TempDir()) / ("salon-stop-" + std::to_string(getpid()));
  // A process id can be reused, so leftovers of an earlier run are cleared first.
  fs::remove_all(base);
  fs::create_directories(base);
  const fs::path scenario = base / "forever.scenario";
  // The key is written before a wait far longer than the test, so only the signal can end the run
  // and the key is already set by then.
  std::ofstream(scenario) << "scenes " SALON_SOURCE_DIR "/tests/scenes/runner\nboot\npref Coins 7\nwait 100000000\n";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int sig;
    bool own_prefs;  // --prefs: the saved key is checked there; else the temporary folder must go
  };
  const std::string assets = SALON_BINARY_DIR "/assets";
  const Case cases[] = {
      {"headless scenario, SIGINT", {"--headless", "--scenario", scenario.string()}, SIGINT, false},
      {"headless scenario, SIGTERM", {"--headless", "--scenario", scenario.string()}, SIGTERM, false},
      {"headless scenario with --prefs", {"--headless", "--scenario", scenario.string()}, SIGINT, true},
      {"headless frames, SIGINT",
       {"--headless", "--scenes", SALON_SOURCE_DIR "/tests/scenes/runner", "--frames", "100000000"}, SIGINT, false},
      {"offscreen scenario, SIGINT",
       {"--backend", "offscreen", "--assets", assets, "--scenario", scenario.string()}, SIGINT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path tmp = base / "tmp", prefs = base / "prefs", events = base / "events.jsonl";
    // Emptied for each row, so neither a leftover folder nor a key saved by an earlier row can
    // decide the checks.
    fs::remove_all(tmp);
    fs::remove_all(prefs);
    fs::create_directories(tmp);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), SALON_BINARY_DIR "/salon");
    args.insert(args.end(), {"--events", events.string()});
    if (c.own_prefs) args.insert(args.end(), {"--prefs", prefs.string()});
    // Truncates the events of the previous row, whose "scene" entry would otherwise count as this
    // child being ready.
    std::ofstream(events).close();
    auto child = test_child::start(args, base / "run.log", {{"TMPDIR", tmp.string()}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_GT(child.pid, 0);
    // Running: its first scene is in the events file.
    const auto ready_by = Clock::now() + std::chrono::seconds(20);
    // Ends at the first scene event, after 20 seconds, or when the child has exited: waitpid with
    // WNOHANG returns 0 only while it is still running.
    while (slurp(events).find("\"scene\"") == std::string::npos && Clock::now() < ready_by &&
           waitpid(child.pid, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The scene event can come before the step after boot, so this leaves time for the key to be
    // set.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child.pid, c.sig);
    std::optional<int> status = test_child::wait_for(child.pid, std::chrono::seconds(5));
    std::string log = slurp(child.output);
    // Without a usable offscreen backend the row is skipped, after the wait above has dealt with
    // the child.
    if (std::string(c.name).rfind("offscreen", 0) == 0 && log.find("cannot start SDL") != std::string::npos) {
      GTEST_LOG_(INFO) << "no offscreen backend here: " << log;
      continue;
    }
    ASSERT_TRUE(status) << "still running 5 s after the signal\n" << log;
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself, not by the game\n" << log;
    // Follows the shell convention: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    EXPECT_EQ(WEXITSTATUS(*status), 128 + c.sig) << log;
    EXPECT_NE(log.find("stopped by SIG"), std::string::npos) << log;
    EXPECT_FALSE(has_temp_prefs(tmp)) << "the temporary saved-keys folder is left behind";
    if (c.own_prefs) {
      // A new store over the same folder sees only what the child put on disk.
      eng::PrefStore store(eng::make_file_storage(prefs), [](const std::string&) {});
      EXPECT_EQ(store.get("Coins"), 7);
    }
  }
  fs::remove_all(base);
}

}  // namespace
