// What a newcomer reads first when the machine lacks a display or a sound device: the game's own
// line, not the libraries' raw ones before it.
#include <gtest/gtest.h>

#include <filesystem>

#include "helpers/child_process.h"

namespace {

namespace fs = std::filesystem;

TEST(FirstWords, WithoutADisplayOrASoundDeviceOnlyTheGameSpeaks) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::optional<std::string>> env;
    const char* said;     // the game's line
    const char* unsaid;   // what a library would have printed before it
  };
  const std::string salon = SALON_BINARY_DIR "/salon", assets = SALON_BINARY_DIR "/assets";
  const Case cases[] = {
      {"a window without a display",
       {salon, "--window", "--frames", "1", "--assets", assets},
       {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt},
        {"SDL_VIDEODRIVER", std::nullopt}},
       "salon: no display to open a window on", "XDG_RUNTIME_DIR"},
      {"no sound device",
       {salon, "--backend", "offscreen", "--frames", "5", "--assets", assets},
       {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "no_such_device"}},
       "salon: no sound device", "ALSA lib"},
  };
  const fs::path out = fs::path(::testing::TempDir()) / ("salon-first-words-" + std::to_string(getpid()) + ".log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = test_child::start(c.args, out, c.env);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(test_child::wait_for(child.pid, std::chrono::seconds(30)));
    std::string log = test_child::slurp(out);
    if (log.find("cannot start SDL") != std::string::npos) {
      GTEST_LOG_(INFO) << "no SDL video here: " << log;
      continue;
    }
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_EQ(log.find(c.unsaid), std::string::npos) << log;
  }
  fs::remove(out);
}

}  // namespace
