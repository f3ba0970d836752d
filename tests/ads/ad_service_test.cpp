// The remote configuration against the reference ad service on 127.0.0.1, healthy and faulty.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/AdSettings.h"
#include "ads/ApplovinAdsController.h"
#include "ads/RivexAdsController.h"
#include "ads/ServerCommunicator.h"
#include "platform/prefs/pref_store.h"
#include "ads_rig.h"
#include "platform/net/http.h"

// posix_spawn takes the environment as an argument, and passing this one gives the service the
// same variables as the test program.
extern char** environ;

using namespace ads_test;
using IN = InterstitialAdNetwork;
using RN = RewardedVideoAdNetwork;
namespace fs = std::filesystem;

namespace {

// Both texts are matched by AdsRig::count, which looks for them anywhere in a log line. The second
// ends in a space so that a test can append the expected reason, as in kDownloadError + "HTTP
// 500".
const std::string kTimeOut = "========== TIME OUT FETCHING JSON ==========";
const std::string kDownloadError = "ERROR: Couldn't download the json. ";

fs::path service_binary() { return fs::path(SALON_BINARY_DIR) / "tools" / "ad_service"; }

// The reference service as a child process, on a free port.
class Service {
 public:
  // Starts the child with two pipes, then blocks until it prints its first line, which carries the
  // address. If a pipe, the spawn or that line fails, url_ stays empty, so a test that needs the
  // service can assert on url() first.
  explicit Service(std::vector<std::string> args) {
    args.insert(args.begin(), service_binary().string());
    // The service ends when its input closes, so a test program that dies leaves none behind.
    args.push_back("--exit-with-stdin");
    // The pointers refer to the strings inside args, so args must not change between this loop and
    // the spawn. The closing null is what marks the end of the list for posix_spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], in[2];
    // With O_CLOEXEC the child loses all four original pipe ends on exec and keeps just the two
    // copies made by adddup2, which do not inherit the flag. If it kept a copy of in[1], its own
    // input would never reach the end and --exit-with-stdin could not work.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(in, O_CLOEXEC) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its copy of the write end, or fgets below would wait for ever when the
    // child ends without printing anything.
    close(out[1]);
    close(in[0]);
    // Held open for as long as the service is to run, since closing it is the signal to end.
    input_ = in[1];
    // The stream takes over out[0], so the fclose below closes the descriptor too.
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    if (f && fgets(line, sizeof line, f)) {
      std::string s(line);
      const std::string prefix = "listening on ";
      if (s.rfind(prefix, 0) == 0) url_ = s.substr(prefix.size(), s.find_last_not_of("\r\n") + 1 - prefix.size());
    }
    if (f) fclose(f);
  }
  ~Service() {
    // pid_ is -1 after a failed spawn and once ends_within has collected the child. The check
    // matters because kill with -1 would signal every process this user may signal. waitpid then
    // collects the ended child, so no zombie stays behind.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
  }
  const std::string& url() const { return url_; }
  // What the kernel does when the test program dies: the service's input closes.
  void close_input() {
    close(input_);
    // Keeps the destructor from closing the same number again, which might by then belong to
    // another open file.
    input_ = -1;
  }
  // Whether the service has ended, given up to `seconds` to do so.
  bool ends_within(double seconds) {
    // Polls every 10 ms. With WNOHANG, waitpid returns 0 at once while the child still runs, and
    // its pid once it has ended and been collected.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        // A collected pid may be given to another process, so the destructor must not signal it.
        pid_ = -1;
        return true;
      }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::string url_;
};

// Binds to port 0, for which the kernel picks a free port, reads the choice back with getsockname
// and closes the socket. A connection to that address is then refused at once instead of being
// left to time out.
std::string free_port_url() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);  // nothing listens there now
  return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
}

// A file that lives as long as the object. The process id and a running number in its name keep
// apart test programs running side by side and several files within one test.
struct TempFile {
  fs::path path;
  explicit TempFile(const std::string& text) {
    path = fs::temp_directory_path() / ("ad_service_test_" + std::to_string(getpid()) + "_" + std::to_string(counter()++));
    // The temporary stream is closed at the end of this statement, so the text is completely on
    // disk before a service is started on it.
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TempFile() { fs::remove(path); }
  static int& counter() {
    static int n = 0;
    return n;
  }
};

// The placements the facade is authored with in these tests.
std::vector<Scene> authored_scenes() {
  // Admob serves both ad kinds of the first placement and Facebook the second, so keeping this
  // configuration means exactly two adapters, the number expect_authored_kept checks.
  return {placement({IN::Admob}, IN::None, {RN::Admob}, RN::None), placement({IN::Facebook}, IN::None)};
}

class AdServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test tries to spawn a program
    // that was not built.
    if (!fs::exists(service_binary())) GTEST_SKIP() << "no reference ad service at " << service_binary();
  }
  // Boots the facade against `url` and returns the rig once the start-up is over.
  std::unique_ptr<AdsRig> boot_against(const std::string& url) {
    auto rig = std::make_unique<AdsRig>();
    // Must come after the rig is made, because its constructor clears LINK_BASE, and before boot,
    // whose frames run the start-up that fetches from it.
    ServerCommunicator::LINK_BASE = url;
    rig->boot(authored_scenes());
    return rig;
  }
  // Checks that a failed or partial reply left the authored placements in place and that they got
  // their adapters.
  void expect_authored_kept(AdsRig& rig) {
    EXPECT_EQ(rig.ads->scenes, authored_scenes());
    EXPECT_EQ(rig.ads->adNetworks.size(), 2u);
  }
};

TEST_F(AdServiceTest, DocumentIsFetchedAndApplied) {
  TempFile doc(R"({"ad_show_mechanism": "roundrobin", "scenes": [
      {"name": "MainMenu", "interstitial_sequence": ["Rivex", "Rivex"], "rewarded_sequence": ["Applovin"]},
      {"name": "Loading", "interstitial_sequence": ["rivex"]}],
      "ids": {"Rivex": {"app_id": "55", "ad_unit_interstitial": "Inter", "ad_unit_rewarded": "Rew"},
              "Applovin": {"sdk_key": "very-secret"}}})");
  Service service({"--document", doc.path.string()});
  ASSERT_FALSE(service.url().empty());
  auto rig = boot_against(service.url());
  // The document writes "roundrobin" in lower case, so the mechanism's name has to match whatever
  // its case.
  EXPECT_EQ(rig->ads->adShowMechanism, AdShowMechanism::RoundRobin);
  ASSERT_EQ(rig->ads->scenes.size(), 2u);
  EXPECT_EQ(rig->ads->scenes[1].name, SceneName::Loading);
  ASSERT_EQ(rig->ads->adNetworks.size(), 2u) << "Rivex named three times: one adapter";
  auto* rivex = rig->adapter<RivexAdsController>();
  ASSERT_TRUE(rivex);
  EXPECT_EQ(rivex->gameId, "55");
  EXPECT_EQ(rivex->interstitialPlacementId, "Inter");
  EXPECT_EQ(rig->adapter<ApplovinAdsController>()->SDK_KEY, "very-secret");
  EXPECT_EQ(rig->count("very-secret"), 0) << "the key is not logged";
  // The document has a space after the colon and this text has none, so the logged line is a
  // compact rewriting and not the reply's own bytes.
  EXPECT_EQ(rig->count("\"app_id\":\"55\""), 1) << "the document is logged";
}

TEST_F(AdServiceTest, OnlyHideAdsStopsAdsButTheAuthoredPlacementsGetAdaptersAndRewardedVideosWork) {
  // With no "scenes" in the reply, the authored ones must stay in use even though the reply itself
  // was accepted.
  TempFile doc(R"({"hide_ads": 1})");
  Service service({"--document", doc.path.string()});
  auto rig = boot_against(service.url());
  EXPECT_TRUE(rig->ads->stopShowingAds);
  expect_authored_kept(*rig);
  rig->ads->LoadRewardedVideo();
  // Gives the simulated network game time to finish loading before the video is shown.
  rig->seconds(0.2);
  int rewards = 0;
  rig->ads->ShowRewardedVideo(0, [&] { ++rewards; });
  rig->seconds(1.0);
  // The callback must run exactly once: hide_ads leaves rewarded videos working, and one showing
  // earns one reward.
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdServiceTest, ConnectionRefusedKeepsTheAuthoredConfiguration) {
  auto rig = boot_against(free_port_url());
  EXPECT_EQ(rig->count(kDownloadError), 1);
  // A refusal is known at once, so just the download error is logged. A reply that never comes in
  // time logs both texts, as the slow reply test expects.
  EXPECT_EQ(rig->count(kTimeOut), 0);
  expect_authored_kept(*rig);
}

// On the real clock (a window) the frames go on while the reply is awaited; a fixed-step run's
// game clock waits for it instead. Either way the wait ends at four seconds.
TEST_F(AdServiceTest, SlowReplyTimesOutAtFourSeconds) {
  for (bool real_clock : {true, false}) {
    SCOPED_TRACE(real_clock ? "real clock" : "fixed step");
    // Six seconds is well past the four second limit, so the reply cannot arrive before the wait
    // is given up.
    Service service({"--delay", "6"});
    auto rig = std::make_unique<AdsRig>();
    if (real_clock) rig->e.clock().set_variable();
    ServerCommunicator::LINK_BASE = service.url();
    // The steps of boot are written out here because boot would also run the frames that follow
    // the start-up, and the frame count and the time measured below must cover the wait alone.
    rig->ads = VantorAds::Instance();
    rig->ads->scenes = authored_scenes();
    rig->ads->useTestAds = false;
    std::int64_t first = rig->e.clock().frame();
    const auto started = std::chrono::steady_clock::now();
    int frames = rig->wait_for_start_up();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(rig->ads->started_up());
    // Each waiting frame sleeps about a millisecond, so four seconds hold well over a thousand.
    if (real_clock) {
      EXPECT_GT(frames, 500);
    } else {
      // On a fixed step the wait takes place inside a frame, so four seconds of real time pass
      // within a few frames.
      EXPECT_LE(frames, 3);
    }
    // Frames run by the rig and frames counted by the clock must agree, so the wait may not
    // advance the clock by itself.
    EXPECT_EQ(rig->e.clock().frame() - first, frames);
    EXPECT_GT(waited, 3.9);
    EXPECT_LT(waited, 5.5);
    EXPECT_EQ(rig->count(kTimeOut), 1);
    EXPECT_EQ(rig->count(kDownloadError), 1);
    rig->e.clock().set_fixed_step(1'000'000, 60);  // headless frames measure no time of their own
    // Long enough for both adapters to start: settle would allow 2 + 0.5 seconds for two of them.
    rig->e.run_for(3);
    expect_authored_kept(*rig);
  }
}

// The same seed and the same reply give the same log at the same game times, however long the
// reply takes in wall time.
TEST_F(AdServiceTest, AFixedStepRunIsTheSameHoweverLateTheReplyComes) {
  TempFile doc(R"({"ad_show_mechanism": "RoundRobin", "ids": {"Admob": {"ad_unit_interstitial": "late"}}})");
  std::vector<std::vector<std::string>> runs;
  // All three delays stay under the four second limit, so each run gets the reply and differs just
  // in how long it waits.
  for (const char* delay : {"0", "0.3", "1.2"}) {
    Service service({"--document", doc.path.string(), "--delay", delay});
    auto rig = std::make_unique<AdsRig>();
    // Set after the rig is made, because its constructor resets the networks and seeds them with
    // 7.
    eng::adsdk::profiles().seed(3);
    ServerCommunicator::LINK_BASE = service.url();
    rig->boot(authored_scenes());
    rig->ads->LoadInterstitial();
    rig->seconds(1.0);
    std::vector<std::string> log;
    // The game time is part of each compared entry, so a line that appears at a different moment
    // fails the test even if its text is the same.
    for (const eng::LogLine& l : eng::log().lines()) log.push_back(std::to_string(l.t) + " " + l.text);
    runs.push_back(log);
    EXPECT_EQ(rig->ads->adShowMechanism, AdShowMechanism::RoundRobin) << delay;
  }
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

TEST_F(AdServiceTest, HttpErrorKeepsTheAuthoredConfiguration) {
  Service service({"--status", "500"});
  auto rig = boot_against(service.url());
  EXPECT_EQ(rig->count(kDownloadError + "HTTP 500"), 1);
  expect_authored_kept(*rig);
}

TEST_F(AdServiceTest, OversizedReplyIsRefused) {
  Service service({"--oversize"});
  auto rig = boot_against(service.url());
  // The limit is 1024 * 1024 bytes, and the message has to name it in full.
  EXPECT_EQ(rig->count(kDownloadError + "the reply is larger than 1048576 bytes"), 1);
  expect_authored_kept(*rig);
}

TEST_F(AdServiceTest, DocumentNearTheSizeLimitIsAppliedAndItsLogLineCutShort) {
  const std::string record = R"({"name": "Gameplay", "interstitial_sequence": ["Rivex"], "failover_interstitial": "Rivex"},)";
  std::string text = R"({"ids": {"Applovin": {"sdk_key": "very-secret"}}, "scenes": [)";
  std::size_t records = 0;
  // Adds whole records while the text stays below 1,000,000 bytes, which leaves it under the limit
  // of 1,048,576 once it is closed. The count is kept to compare with the scenes that were read.
  for (; text.size() + record.size() < 1000 * 1000; ++records) text += record;
  // The last character is the comma that ends the last record. JSON allows no trailing comma, so
  // it is overwritten with the bracket that closes the list.
  text.back() = ']';
  text += "}";
  TempFile doc(text);
  Service service({"--document", doc.path.string()});
  auto rig = boot_against(service.url());
  ASSERT_EQ(rig->ads->scenes.size(), records);
  EXPECT_EQ(rig->ads->scenes.back().failOverInterstitialAd, IN::Rivex);
  // Thousands of placements all name Rivex, and they share one adapter.
  ASSERT_EQ(rig->ads->adNetworks.size(), 1u);
  auto shown = rig->lines_since(0, " bytes in all)");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_LT(shown[0].size(), 20u * 1024);
  // The key stands near the start of the document, where cutting off the end of the line would not
  // remove it.
  EXPECT_EQ(shown[0].find("very-secret"), std::string::npos);
}

TEST_F(AdServiceTest, EmptyReplyKeepsTheAuthoredConfiguration) {
  TempFile body("");
  Service service({"--body-file", body.path.string()});
  auto rig = boot_against(service.url());
  EXPECT_EQ(rig->count(kDownloadError + "the reply is empty"), 1);
  expect_authored_kept(*rig);
}

TEST_F(AdServiceTest, UnusableDocumentsEndTheStartUpWithNoAdapters) {
  // Valid JSON, 60 KB, nested 30,000 deep: refused before anything walks it on the worker.
  const std::string deep = "{\"scenes\": " + std::string(30'000, '[') + std::string(30'000, ']') + "}";
  // In order: cut off inside a list, not JSON at all, hide_ads as a word, hide_ads as a fraction,
  // cut off inside a key's value, and too deeply nested.
  const std::vector<std::string> texts = {"{\"scenes\": [", "<html>busy</html>", R"({"hide_ads": "soon", "scenes": []})",
                                          R"({"hide_ads": 0.5})", R"({"ids": {"Applovin": {"sdk_key": "s3cret)", deep};
  for (const std::string& text : texts) {
    TempFile body(text);
    Service service({"--body-file", body.path.string()});
    auto rig = std::make_unique<AdsRig>();
    rig->e.prefs().set("REMOVE_ADS", 1);
    ServerCommunicator::LINK_BASE = service.url();
    rig->boot(authored_scenes());
    // Unlike a failed download, which keeps the authored configuration working, an unusable reply
    // leaves no adapters at all.
    EXPECT_TRUE(rig->ads->adNetworks.empty()) << text;
    EXPECT_FALSE(rig->ads->stopShowingAds) << "REMOVE_ADS is not consulted: " << text;
    rig->ads->ShowInterstitial(0);
    // The authored placements are still there, so the first one asks for Admob, and the lookup
    // fails because no adapter was made.
    EXPECT_EQ(rig->count("Couldn't find interstitial ad network <color=blue>Admob</color> at scene index 0"), 1) << text;
    EXPECT_EQ(rig->count("s3cret"), 0) << "an unparsed reply's content is never logged";
  }
}

TEST_F(AdServiceTest, WrongTypesInsideTheDocumentAreReadAsDefaults) {
  // Here a wrong type spoils just its own field. The text "0" counts as the number 0, while the
  // word "soon" in the test above makes the whole document unusable.
  TempFile body(R"({"hide_ads": "0", "ad_show_mechanism": {"x": 1}, "scenes": "none", "ids": {"Admob": {"app_id": 7}}})");
  Service service({"--body-file", body.path.string()});
  auto rig = boot_against(service.url());
  EXPECT_EQ(rig->ads->adShowMechanism, AdShowMechanism::Priority);
  EXPECT_FALSE(rig->ads->stopShowingAds);
  expect_authored_kept(*rig);
  EXPECT_EQ(rig->count("<color=yellow><b>WARNING:</b></color> Ad configuration: "), 2);
}

TEST_F(AdServiceTest, AppReportIsPublishedAsTheDataField) {
  TempFile store("");
  Service service({"--store", store.path.string()});
  AdsRig rig;
  std::ostringstream out;
  EXPECT_EQ(sync_app(service.url(), out), 0) << out.str();
  EXPECT_NE(out.str().find("Saved app data for "), std::string::npos) << out.str();
  std::ifstream in(store.path);
  std::stringstream saved;
  saved << in.rdbuf();
  // The third argument turns exceptions off: text that does not parse gives a discarded value,
  // which is not an object, so the assertion below prints what was saved.
  auto report = nlohmann::json::parse(saved.str(), nullptr, false);
  ASSERT_TRUE(report.is_object()) << saved.str();
  EXPECT_EQ(report["scenes"].size(), load_authored_ads(nullptr)->config.scenes.size());
}

TEST_F(AdServiceTest, ServiceEndsWhenItsTestProgramGoes) {
  Service service({});
  ASSERT_FALSE(service.url().empty());
  // Nothing else tells the service to stop here, as the destructor's signal comes later and is
  // skipped once ends_within has collected the child.
  service.close_input();
  EXPECT_TRUE(service.ends_within(10));
}

TEST(AdServiceSafety, ReportWithKeysIsNotSentInClearToAnotherMachine) {
  AdsRig rig;
  std::ostringstream out;
  EXPECT_NE(sync_app("http://ads.example.org/", out), 0);
  EXPECT_EQ(rig.count("is sent only over https or to this machine"), 1);
}

// Decided on the host the client would connect to, so that no spelling of another machine passes
// for this one.
TEST(AdServiceSafety, OnlyHttpsOrThisMachineReceivesTheKeys) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://ads.example.org/api/push-app-data.php", true},
      {"http://127.0.0.1:8080/api/push-app-data.php", true},
      {"http://localhost/api/push-app-data.php", true},
      {"http://[::1]:9/api/push-app-data.php", true},
      {"http://[0:0:0:0:0:0:0:1]/", true},  // the same address, written out
      {"http://127.0.0.1:1@any.host/", false},
      {"http://127.0.0.1@any.host/", false},
      {"http://user:pw@127.0.0.1/", false},
      {"https://user:pw@ads.example.org/", false},
      {"http://127.0.0.1.evil/", false},
      {"http://127.0.0.1%2eevil/", false},
      {"http://localhost.evil.com/", false},
      {"http://[::1]@evil/", false},
      {"http://[::ffff:10.0.0.1]/", false},
      {"http://127.0.0.1\\@evil/", false},
      {"ftp://127.0.0.1/", false},
      {"http://[::1/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // An empty result means the report may be sent, otherwise it holds the reason for the refusal.
    std::string why = refusal_to_send_secrets(c.url);
    EXPECT_EQ(why.empty(), c.allowed) << why;
  }
}

// The report itself never reaches another host: the one a prefix check took for this machine.
TEST_F(AdServiceTest, UserInfoInAnAddressIsNotTakenForThisMachine) {
  TempFile store("");
  Service service({"--store", store.path.string()});
  AdsRig rig;
  std::string url = service.url();  // http://127.0.0.1:PORT/
  std::string fooled = "http://127.0.0.1:1@" + url.substr(std::string("http://").size());
  std::ostringstream out;
  EXPECT_NE(sync_app(fooled, out), 0);
  EXPECT_EQ(rig.count("user name or password"), 1);
  std::ifstream in(store.path);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), "");
  // The refusal may name the reason, but must not repeat the address with its user information in
  // the log.
  EXPECT_EQ(rig.count("1@"), 0);
}

TEST(HttpClient, QueryValuesAreEscaped) {
  // Dots stay as they are, while the separators "&", "=" and "/" are escaped. "é" is two bytes in
  // UTF-8 and becomes two escapes.
  EXPECT_EQ(eng::net::url_escape("com.x y&platform=Apple/é"), "com.x%20y%26platform%3DApple%2F%C3%A9");
}

}  // namespace
