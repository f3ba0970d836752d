// A played window's log: what goes to stderr lands in salon.log too, and the runs before are kept,
// the oldest dropped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run_log.h"

namespace salon {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a search for expected text in it
// fails.
std::string text_of(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(RunLog, KeepsWhatStderrSaysAndTheLastRuns) {
  fs::path dir = fs::temp_directory_path() / ("salon-runlog-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // Two runs more than are kept, so that runs 1 and 2 must both be dropped.
  for (int run = 1; run <= RunLog::kRunsKept + 2; ++run) {
    // Each log ends with its iteration, which gives stderr back before the next run opens its own.
    RunLog log(dir);
    ASSERT_TRUE(log.open());
    std::fprintf(stderr, "run %d says hello\n", run);
  }
  const int last = RunLog::kRunsKept + 2;
  EXPECT_NE(text_of(dir / "salon.log").find("run " + std::to_string(last) + " says hello"), std::string::npos);
  EXPECT_NE(text_of(dir / "salon.log").find("salon "), std::string::npos) << "the version heads the log";
  // The space after the number keeps run 1 from matching run 10.
  EXPECT_NE(text_of(dir / "salon.1.log").find("run " + std::to_string(last - 1) + " "), std::string::npos);
  // The current log counts as one of the kept runs, so the highest number is one less: with 5
  // kept, 7 runs are made and salon.4.log holds run 3.
  const int oldest = RunLog::kRunsKept - 1;
  EXPECT_NE(text_of(dir / ("salon." + std::to_string(oldest) + ".log")).find("run " + std::to_string(last - oldest) + " "),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir / ("salon." + std::to_string(oldest + 1) + ".log"))) << "older runs are dropped";
  std::fprintf(stderr, "after the log\n");  // stderr is the terminal's again
  EXPECT_EQ(text_of(dir / "salon.log").find("after the log"), std::string::npos);
  fs::remove_all(dir);
}

TEST(RunLog, LivesInTheUsersStateFolder) {
  const char* old = std::getenv("XDG_STATE_HOME");
  // Copied because a later setenv may invalidate the pointer getenv returned; after that, old only
  // tells whether the variable was set.
  std::string kept = old ? old : "";
  ::setenv("XDG_STATE_HOME", "/home/kid/.state", 1);
  EXPECT_EQ(state_dir(), fs::path("/home/kid/.state/salon"));
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(state_dir().filename(), "salon");
  // Only the last two folders are compared, as what precedes them depends on the user's home.
  EXPECT_EQ(state_dir().parent_path().filename(), "state");
  if (old) ::setenv("XDG_STATE_HOME", kept.c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace salon
