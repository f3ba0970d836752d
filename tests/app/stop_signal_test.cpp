// Ctrl-C and SIGTERM against the real game binary, one run of each kind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/prefs/pref_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  fs::path log;
};

Child start(const std::vector<std::string>& args, const fs::path& tmp, const fs::path& log) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env_text.emplace_back(*e);
  env_text.push_back("TMPDIR=" + tmp.string());
  env_text.push_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_text = args;
  argv_text.insert(argv_text.begin(), SALON_BINARY_DIR "/salon");
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
  // Whatever started the tests may ignore SIGINT; a player's shell does not.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  Child r;
  r.log = log;
  if (posix_spawn(&r.pid, argv[0], &fa, &attr, argv.data(), env.data()) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  return r;
}

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Waits up to `limit` for the child; -1 when it is still running (it is then killed).
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

bool has_temp_prefs(const fs::path& tmp) {
  for (auto& e : fs::directory_iterator(tmp))
    if (e.path().filename().string().rfind("salon-prefs-", 0) == 0) return true;
  return false;
}

TEST(StopSignal, EveryKindOfRunEndsPromptlyWithItsKeysSavedAndATellingExit) {
  const fs::path base = fs::path(::testing::TempDir()) / ("salon-stop-" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  const fs::path scenario = base / "forever.scenario";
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
    fs::remove_all(tmp);
    fs::remove_all(prefs);
    fs::create_directories(tmp);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--events", events.string()});
    if (c.own_prefs) args.insert(args.end(), {"--prefs", prefs.string()});
    std::ofstream(events).close();
    Child r = start(args, tmp, base / "run.log");
    ASSERT_GT(r.pid, 0);
    // Running: its first frame is in the events file.
    const auto ready_by = Clock::now() + std::chrono::seconds(20);
    while (slurp(events).find("\"scene\"") == std::string::npos && Clock::now() < ready_by &&
           waitpid(r.pid, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(r.pid, c.sig);
    int status = wait_for(r.pid, std::chrono::seconds(5));
    std::string log = slurp(r.log);
    if (std::string(c.name).rfind("offscreen", 0) == 0 && log.find("cannot start SDL") != std::string::npos) {
      GTEST_LOG_(INFO) << "no offscreen backend here: " << log;
      continue;
    }
    ASSERT_NE(status, -1) << "still running 5 s after the signal\n" << log;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the game\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig) << log;
    EXPECT_NE(log.find("stopped by SIG"), std::string::npos) << log;
    EXPECT_FALSE(has_temp_prefs(tmp)) << "the temporary saved-keys folder is left behind";
    if (c.own_prefs) {
      eng::PrefStore store(eng::make_file_storage(prefs), [](const std::string&) {});
      EXPECT_EQ(store.get("Coins"), 7);
    }
  }
  fs::remove_all(base);
}

}  // namespace
