// The preference store (docs/prefs.md).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "helpers/prefs_crash_trial.h"
#include "helpers/prefs_gate.h"
#include "platform/prefs/pref_format.h"
#include "platform/prefs/pref_store.h"

namespace fs = std::filesystem;
using eng::PrefStore;

namespace {

// Checks the preference store first through the real file storage in a temporary folder, then
// against storages held in memory that fail or stall on command, then the text format by itself,
// and last with child processes killed while they write. A store loads when it is built and saves
// on a writer thread unless told to write in the call, so what was set is sure to be on disk only
// after flush() or closing. Problems come back as report strings, and many tests count them
// exactly, since saying too much is a failure too.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Sorted because a directory is listed in no fixed order, and callers compare the result with a
// whole list. A folder that does not exist makes the iterator throw.
std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// rfind from position 0 matches only at the start, so this picks the names a damaged store is kept
// under and leaves out temporary files and the store itself.
std::vector<fs::path> set_aside_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& p : files_in(dir))
    if (p.filename().string().rfind("prefs.store.bad-", 0) == 0) out.push_back(p);
  return out;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process number keeps test programs run side by side apart, the counter keeps the tests
    // of one program apart.
    root_ = fs::temp_directory_path() /
            ("salon-prefs-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(root_);
    // Not created here: the store makes the folder at its first save, and a test checks that
    // reading does not.
    dir_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Each call is one start of the game on the same folder. A store that has saved holds the
  // folder's lock while it lives: a second one opened meanwhile can read but not save, and adds a
  // report. Reports of all these stores gather in reports_, so clear it between starts when
  // counting.
  std::unique_ptr<PrefStore> open() {
    return std::make_unique<PrefStore>(eng::make_file_storage(dir_),
                                       [this](const std::string& m) { reports_.push_back(m); });
  }
  fs::path file() const { return dir_ / "prefs.store"; }
  // Writes a store with `values` through the real code and returns its bytes.
  std::string write_store(const eng::PrefStore::Map& values) {
    {
      // The block ends the store before the file is read: closing saves what no flush() has saved
      // yet.
      auto s = open();
      for (const auto& [k, v] : values) s->set(k, v);
    }
    return read_bytes(file());
  }

  fs::path root_, dir_;
  std::vector<std::string> reports_;
};

// --- basic contract ----------------------------------------------------------------

TEST_F(PrefStoreTest, AbsentKeyReadsZeroAndNothingIsCreated) {
  auto s = open();
  EXPECT_EQ(s->get("Coins"), 0);
  EXPECT_FALSE(s->has("Coins"));
  EXPECT_TRUE(s->all().empty());
  // Even a flush() has nothing to write here, so the folder still must not appear.
  s->flush();
  EXPECT_FALSE(fs::exists(dir_)) << "reading must not create the folder";
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefStoreTest, WriteIsVisibleAtOnce) {
  auto s = open();
  s->set("Coins", 50);
  EXPECT_EQ(s->get("Coins"), 50);
  EXPECT_TRUE(s->has("Coins"));
  s->set("Coins", -7);
  EXPECT_EQ(s->get("Coins"), -7);
  // 0 is also what a missing key reads as, so only has() can tell the two apart.
  s->set("Coins", 0);
  EXPECT_EQ(s->get("Coins"), 0);
  EXPECT_TRUE(s->has("Coins")) << "a written 0 is still a key";
  EXPECT_EQ(s->get("coins"), 0) << "keys are case-sensitive";
}

TEST_F(PrefStoreTest, FlushReturnsOnlyOnceEverythingSetIsOnDisk) {
  auto s = open();
  for (int i = 0; i < 50; ++i) s->set("key" + std::to_string(i), i);
  s->set("spa_done", 1);
  s->flush();
  EXPECT_TRUE(s->saved());
  // A separate store has its own memory, so these values can only have come from the disk.
  PrefStore reader(eng::make_file_storage(dir_, /*reader=*/true));  // while the first is still open
  EXPECT_EQ(reader.get("spa_done"), 1);
  EXPECT_EQ(reader.all(), s->all());
}

TEST_F(PrefStoreTest, SurvivesReopen) {
  {
    auto s = open();
    s->set("accept", 1);
    s->set("Coins", 2550);
    s->set("Level3", 1);
  }
  auto s = open();
  EXPECT_EQ(s->get("accept"), 1);
  EXPECT_EQ(s->get("Coins"), 2550);
  EXPECT_EQ(s->get("Level3"), 1);
  EXPECT_EQ(s->all().size(), 3u);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefStoreTest, Int32RangeRoundTrips) {
  // The ends matter: the digits of INT32_MIN, 2147483648, do not fit an int32 before the sign is
  // applied.
  const int32_t values[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 1000, INT32_MAX - 1, INT32_MAX};
  {
    auto s = open();
    int i = 0;
    for (int32_t v : values) s->set("k" + std::to_string(i++), v);
  }
  auto s = open();
  int i = 0;
  for (int32_t v : values) EXPECT_EQ(s->get("k" + std::to_string(i++)), v);
}

TEST_F(PrefStoreTest, OddKeysRoundTripExactly) {
  // Many of these look like parts of the file: the = between key and value, line ends, the % of
  // escapes, a header, an end line, a line check. Others are empty, invalid UTF-8, very long, or
  // differ from another only in case. The key with a zero byte needs its length of 10 given, or it
  // would end at "nul".
  const std::vector<std::string> keys = {"",
                                         " ",
                                         "  two  ",
                                         "a=b",
                                         "==",
                                         "=",
                                         "\n",
                                         "line1\nline2\r\n",
                                         "tab\there",
                                         "%41",
                                         "%",
                                         "100%",
                                         "\xC3\xA9t\xC3\xA9",
                                         "\xE6\x97\xA5\xE6\x9C\xAC",
                                         "\xF0\x9F\x92\x84",
                                         "\xFF\xFE",
                                         std::string("nul\0inside", 10),
                                         "end 3 00000000",
                                         "salon-prefs 1",
                                         "00000000 x=1",
                                         "Coins",
                                         "coins",
                                         "COINS",
                                         std::string(5000, 'k'),
                                         "\\",
                                         "\"quoted\"",
                                         "#comment"};
  {
    auto s = open();
    int32_t v = 1;
    // Every key gets its own value, so two keys that were mixed up in the file show as a wrong
    // number and not just as a short count.
    for (const auto& k : keys) s->set(k, v++);
  }
  auto s = open();
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  ASSERT_EQ(s->all().size(), keys.size());
  int32_t v = 1;
  for (const auto& k : keys) EXPECT_EQ(s->get(k), v++) << "key '" << k << "'";
}

TEST_F(PrefStoreTest, WriteHookSeesEveryWriteOnceItIsOnDisk) {
  auto s = open();
  std::vector<std::pair<std::string, int32_t>> seen;
  s->set_write_hook([&](const std::string& k, int32_t v) {
    EXPECT_EQ(s->get(k), v) << "the hook runs after the write is visible";
    EXPECT_EQ(PrefStore(eng::make_file_storage(dir_, true)).get(k), v) << "and once it is on disk";
    seen.emplace_back(k, v);
  });
  s->set("sound_info", 0);
  s->set("Coins", 5);
  s->flush();
  s->set("sound_info", 0);  // already on disk: said at once
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<std::string, int32_t>{"sound_info", 0}));
  EXPECT_EQ(seen[1], (std::pair<std::string, int32_t>{"Coins", 5}));
  EXPECT_EQ(seen[2], (std::pair<std::string, int32_t>{"sound_info", 0}));
}

TEST_F(PrefStoreTest, FlushIsSafeAnyTime) {
  auto s = open();
  s->flush();
  s->set("REMOVE_ADS", 1);
  s->flush();
  s->flush();
  EXPECT_TRUE(s->saved());
  EXPECT_EQ(open()->get("REMOVE_ADS"), 1);
}

TEST_F(PrefStoreTest, FileIsOwnerOnly) {
  // Several levels deep, so that the store must create each of them, and the outermost is checked
  // as well as the innermost.
  dir_ = root_ / "a" / "b" / "salon-game";
  auto s = open();
  s->set("accept", 1);
  s->flush();
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((root_ / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(files_in(dir_), std::vector<fs::path>{file()}) << "no temporary file stays behind";
}

TEST_F(PrefStoreTest, FileIsOwnerOnlyWhatEverTheUmask) {
  // With umask 0 nothing is taken off the mode asked for: a file made with the usual 0666 would
  // come out open to everyone, so 0600 has to come from the store itself.
  mode_t old = ::umask(0);
  auto s = open();
  s->set("accept", 1);
  s->flush();  // the writer saves under the same umask
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrefStoreTest, LeftoverTemporaryFileIsRemovedAndIgnored) {
  write_store({{"Coins", 10}});
  write_bytes(dir_ / "prefs.store.tmp-99999-1", "salon-prefs 1\n0123");  // a crashed save
  // This one is whole and would decode to Coins = 999, so it must be passed over for its name and
  // not for damage.
  write_bytes(dir_ / "prefs.store.tmp-1-7", eng::prefs_format::encode({{"Coins", 999}}));
  auto s = open();
  EXPECT_EQ(s->get("Coins"), 10) << "an unrenamed temporary file is never used";
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(files_in(dir_), std::vector<fs::path>{file()});
}

// --- damaged stores -----------------------------------------------------------------

TEST_F(PrefStoreTest, GarbageFileIsKeptAsideAndReported) {
  fs::create_directories(dir_);
  std::mt19937 rng(7);
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>(rng() & 0xFF);
  write_bytes(file(), garbage);

  auto s = open();
  EXPECT_TRUE(s->all().empty());
  ASSERT_EQ(reports_.size(), 1u);
  auto aside = set_aside_files(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(reports_[0].find(file().string()), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find(aside[0].string()), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("wrong header"), std::string::npos) << reports_[0];
  EXPECT_EQ(read_bytes(aside[0]), garbage) << "the damaged file is kept byte for byte";

  s->set("accept", 1);  // the game goes on
  EXPECT_EQ(read_bytes(aside[0]), garbage);
  s.reset();  // the next start
  reports_.clear();
  EXPECT_EQ(open()->get("accept"), 1);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PrefStoreTest, EmptyFileIsKeptAside) {
  fs::create_directories(dir_);
  write_bytes(file(), "");
  auto s = open();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("empty file"), std::string::npos) << reports_[0];
  EXPECT_EQ(set_aside_files(dir_).size(), 1u);
  EXPECT_FALSE(fs::exists(file())) << "nothing recovered, nothing written yet";
}

TEST_F(PrefStoreTest, FlippedByteLosesOnlyItsOwnEntry) {
  eng::PrefStore::Map values;
  for (int i = 1; i <= 10; ++i) values["Level" + std::to_string(i)] = i * 100;
  std::string bytes = write_store(values);
  // "Level5=" is 7 characters, so at + 7 is the first digit of 500. The other lines carry their
  // own checks and stay good, which leaves 9 of 10 entries.
  size_t at = bytes.find("Level5=");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 7] = '9';  // "Level5=500" -> "Level5=900": its line check fails
  write_bytes(file(), bytes);

  auto s = open();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("checksum mismatch"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("recovered 9 entries"), std::string::npos) << reports_[0];
  EXPECT_EQ(s->all().size(), 9u);
  EXPECT_FALSE(s->has("Level5")) << "a damaged value is never trusted";
  for (int i = 1; i <= 10; ++i) {
    if (i != 5) {
      EXPECT_EQ(s->get("Level" + std::to_string(i)), i * 100);
    }
  }
  auto aside = set_aside_files(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_bytes(aside[0]), bytes);

  // What was recovered is saved anew: the next start is clean and keeps it.
  s.reset();
  reports_.clear();
  auto again = open();
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(again->all().size(), 9u);
}

TEST_F(PrefStoreTest, EveryTruncationIsDetectedAndCompleteLinesRecovered) {
  const eng::PrefStore::Map values = {
      {"Coins", 1234}, {"a=b\n", -5}, {"Level2stars", 1}, {"\xC3\xA9", INT32_MIN}};
  const std::string full = write_store(values);
  fs::remove_all(dir_);
  // From 0, an empty file, up to one byte short; the full length is left out because it would be a
  // good store. The longest cut drops just the final newline and must still be reported.
  for (size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE("truncated to " + std::to_string(len) + " of " + std::to_string(full.size()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string torn = full.substr(0, len);
    write_bytes(file(), torn);
    reports_.clear();
    auto s = open();
    ASSERT_EQ(reports_.size(), 1u) << "a torn file is always reported";
    // Every entry whose line is complete in the torn file is recovered, with its exact value.
    size_t expect = 0;
    for (const auto& [k, v] : values) {
      // A complete line; its own CRC makes even a missing final newline safe.
      std::string body = " " + eng::prefs_format::escape_key(k) + "=" + std::to_string(v);
      // With Coins=1234 cut to Coins=123 the text searched for is not found, so the key is not
      // expected; if the store took 123 all the same, the size check below would fail. The leading
      // space ties the match to the start of a key.
      size_t at = torn.find(body);
      if (at != std::string::npos &&
          (at + body.size() == torn.size() || torn[at + body.size()] == '\n')) {
        ++expect;
        EXPECT_EQ(s->get(k), v);
      }
    }
    EXPECT_EQ(s->all().size(), expect);
    auto aside = set_aside_files(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_bytes(aside[0]), torn);
  }
}

TEST_F(PrefStoreTest, JunkAfterTheEndLineIsReported) {
  std::string bytes = write_store({{"Coins", 3}});
  // The end line is no longer the last thing in the file, which makes the store damaged, but the
  // Coins line still passes its own check and is kept.
  write_bytes(file(), bytes + "x");
  auto s = open();
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(s->get("Coins"), 3);
}

TEST_F(PrefStoreTest, NewerFormatVersionIsLeftAsItIsAndNeverWritten) {
  // Its entries may well look like ours; an older game must still neither read nor replace them.
  std::string newer = write_store({{"Coins", 40}});
  // Only the header changes: the entry lines still pass their checks, so a store that ignored the
  // version would read Coins as 40 where 0 is expected.
  newer.replace(0, std::string("salon-prefs 1").size(), "salon-prefs 2");
  write_bytes(file(), newer);
  auto s = open();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("'salon-prefs 2' is newer than this game reads"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("nothing is saved this run"), std::string::npos) << reports_[0];
  EXPECT_FALSE(s->persistent());
  EXPECT_EQ(s->get("Coins"), 0);
  // The value lives in memory for this run; flush() returns without writing and without a second
  // report.
  s->set("Coins", 1);
  s->flush();
  EXPECT_EQ(s->get("Coins"), 1);
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(read_bytes(file()), newer);
  EXPECT_TRUE(set_aside_files(dir_).empty());
}

TEST_F(PrefStoreTest, CrlfCopyOfAStoreLosesNothing) {
  std::string lf = write_store({{"Coins", 2550}, {"Level3", 1}, {"odd key=\n", -5}});
  std::string crlf;
  // A newline inside a key is stored as %0A, so this changes only the ends of lines.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write_bytes(file(), crlf);
  auto s = open();
  EXPECT_TRUE(reports_.empty()) << reports_.at(0);
  EXPECT_EQ(s->get("Coins"), 2550);
  EXPECT_EQ(s->get("odd key=\n"), -5);
  EXPECT_TRUE(set_aside_files(dir_).empty());
}

// What the report says is what is in the file, invisible characters included.
TEST_F(PrefStoreTest, ReportsNameWhatWasFound) {
  const std::string good = write_store({{"Coins", 3}});
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;
    int recovered;
  };
  // "more\nand more\n" is 5 + 9 = 14 bytes. "salon-prefs 1" is 13 characters, so substr(13) starts
  // at its newline and the tab lands between the two. A header spoilt by a byte order mark or a
  // tab does not stop the entry lines from being read, hence 1 recovered there.
  const Case cases[] = {
      {"text after the end line", good + "x", "1 byte after the end line ('x')", 1},
      {"lines after the end line", good + "more\nand more\n", "14 bytes after the end line ('more\\nand more\\n')", 1},
      {"a byte order mark before the header", "\xEF\xBB\xBF" + good, "wrong header '\\xef\\xbb\\xbfsalon-prefs 1'", 1},
      {"a tab after the header", "salon-prefs 1\t" + good.substr(13), "unsupported format 'salon-prefs 1\\t'", 1},
      {"an unknown header", "\x01prefs\n", "wrong header '\\x01prefs'", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write_bytes(file(), c.bytes);
    auto s = open();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(c.said), std::string::npos) << reports_[0];
    EXPECT_EQ(static_cast<int>(s->all().size()), c.recovered) << reports_[0];
    EXPECT_EQ(set_aside_files(dir_).size(), 1u);
  }
}

TEST_F(PrefStoreTest, AStoreOutOfReachIsNotTakenForDamage) {
  struct Case {
    const char* name;
    // Puts the obstacle in place. It is called with the whole test folder removed, so it must
    // create what it needs.
    std::function<void(const fs::path& dir)> make;
    const char* said;
    bool needs_non_root;  // root reads whatever the permissions say
  };
  const Case cases[] = {
      {"--prefs names a file",
       [](const fs::path& dir) {
         fs::create_directories(dir.parent_path());
         write_bytes(dir, "my notes");
       },
       "is not a folder", false},
      {"an unreadable store",
       [](const fs::path& dir) {
         fs::create_directories(dir);
         write_bytes(dir / "prefs.store", "salon-prefs 1\n");
         fs::permissions(dir / "prefs.store", fs::perms::none);
       },
       "Permission denied", true},
      {"a folder that cannot be entered",
       [](const fs::path& dir) {
         fs::create_directories(dir);
         write_bytes(dir / "prefs.store", "salon-prefs 1\n");
         // Locked last, since the store inside could not be written afterwards.
         fs::permissions(dir, fs::perms::none);
       },
       "Permission denied", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;
    reports_.clear();
    // The case before may have left the folder without permissions, and remove_all could not then
    // look inside to empty it.
    if (fs::exists(dir_)) fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(root_);
    c.make(dir_);
    auto s = open();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("cannot be reached"), std::string::npos) << reports_[0];
    EXPECT_NE(reports_[0].find(c.said), std::string::npos) << reports_[0];
    // Failing to read is no proof of damage, so the store must be neither moved nor said to be.
    EXPECT_EQ(reports_[0].find("aside"), std::string::npos) << reports_[0];
    EXPECT_FALSE(s->persistent());
    s->set("Coins", 1);
    s->flush();
    EXPECT_EQ(reports_.size(), 1u) << reports_.back();
    // In the first case this path is a plain file, which has nothing to list. The permissions come
    // back first, or listing the folder would throw.
    if (fs::is_directory(dir_)) {
      fs::permissions(dir_, fs::perms::owner_all);
      EXPECT_TRUE(set_aside_files(dir_).empty());
    }
  }
}

TEST_F(PrefStoreTest, UnreadableStoreIsKeptAside) {
  fs::create_directories(file());  // a folder where the file should be: open works, read does not
  write_bytes(file() / "inside", "x");
  auto s = open();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("not a regular file"), std::string::npos) << reports_[0];
  auto aside = set_aside_files(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::exists(aside[0] / "inside"));
  s->set("Coins", 1);
  s->flush();
  EXPECT_TRUE(s->saved());
  EXPECT_EQ(open()->get("Coins"), 1);
}

TEST_F(PrefStoreTest, EachDamagedStoreGetsItsOwnName) {
  fs::create_directories(dir_);
  for (int i = 0; i < 3; ++i) {
    write_bytes(file(), "junk " + std::to_string(i));
    // The store is gone by the end of the line, so each round is a new start. Quick starts can
    // fall in the same second, and a name that held just the time would be used twice.
    open();
  }
  auto aside = set_aside_files(dir_);
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (const auto& p : aside) contents.insert(read_bytes(p));
  EXPECT_EQ(contents, (std::set<std::string>{"junk 0", "junk 1", "junk 2"}));
}

// A start that died after setting a damaged store aside, before the recovered one took its name,
// leaves only the set-aside file: the next start recovers from it instead of starting afresh.
TEST_F(PrefStoreTest, AStartFindingOnlyASetAsideStoreRecoversFromIt) {
  std::string intact = write_store({{"Coins", 2550}, {"Level3", 1}, {"accept", 1}});
  fs::rename(file(), dir_ / "prefs.store.bad-20250101T101010Z");
  write_bytes(dir_ / "prefs.store.bad-20240101T101010Z", eng::prefs_format::encode({{"Coins", 1}}));  // older
  write_bytes(dir_ / "prefs.store.tmp-99999-1", intact.substr(0, 20));  // the interrupted save
  // The last 10 bytes are part of the end line, which is 15 long, so all three entry lines are
  // whole and can be recovered.
  std::string torn = intact.substr(0, intact.size() - 10);
  write_bytes(dir_ / "prefs.store.bad-20250101T101010Z-2", torn);  // the newest
  // Among the files set aside, the name ending in -2 is later than the same time without it and is
  // the one used; the temporary file is no candidate.
  auto s = open();
  EXPECT_EQ(s->get("Coins"), 2550);
  EXPECT_EQ(s->get("accept"), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("prefs.store.bad-20250101T101010Z-2' was kept aside by an earlier start"), std::string::npos)
      << reports_[0];
  // Read with no set() or flush() before it: the recovered entries were written while the store
  // was being opened.
  EXPECT_TRUE(eng::prefs_format::decode(read_bytes(file())).intact) << "saved at once under the store's name";
  EXPECT_EQ(read_bytes(dir_ / "prefs.store.bad-20250101T101010Z-2"), torn) << "and the set-aside one kept";
}

// The folder is locked: a second copy of the game reads the store, says so at its first write, and
// never writes over the first copy's saves. When the first copy is gone, the second one reads what
// it left before it writes.
TEST_F(PrefStoreTest, ASecondCopyOnTheSameFolderPlaysWithoutSaving) {
  auto first = open();
  first->set("Coins", 10);
  first->flush();
  auto second = open();
  EXPECT_EQ(second->get("Coins"), 10) << "it reads the keys";
  ASSERT_EQ(reports_.size(), 1u) << "and says so at its start";
  second->set("Coins", 99);
  second->set("Level2", 1);
  second->flush();
  EXPECT_EQ(second->get("Coins"), 99) << "the game never sees the refusal";
  ASSERT_EQ(reports_.size(), 1u) << "said once";
  EXPECT_NE(reports_[0].find("another copy of the game is using '" + dir_.string() + "'"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("without saving"), std::string::npos) << reports_[0];
  first->set("first_time", 1);
  first->flush();
  // The first copy goes on saving, and the second one's 99 must not have slipped in: the file
  // still says 10.
  EXPECT_EQ(eng::prefs_format::decode(read_bytes(file())).values,
            (eng::PrefStore::Map{{"Coins", 10}, {"first_time", 1}}));
  first.reset();
  second->set("Level3", 1);  // the lock is free now: the store is read again, then written
  second->flush();
  EXPECT_NE(reports_.back().find("works again"), std::string::npos) << reports_.back();
  // What the second copy could not save, Coins = 99 and Level2, is laid over the file together
  // with Level3; first_time, which it never set, is kept from the first copy.
  EXPECT_EQ(eng::prefs_format::decode(read_bytes(file())).values,
            (eng::PrefStore::Map{{"Coins", 99}, {"Level2", 1}, {"Level3", 1}, {"first_time", 1}}));
}

// A restore tool puts an older store back while the game runs: the next write reads it first.
TEST_F(PrefStoreTest, AStoreReplacedFromOutsideIsReadAgainBeforeTheNextWrite) {
  auto s = open();
  s->set("Coins", 5);
  s->set("Level4", 1);
  s->flush();
  const fs::path restored = dir_ / "restore.tmp";
  write_bytes(restored, eng::prefs_format::encode({{"Coins", 7000}, {"Level9", 1}}));
  // A rename puts another file under the name in one step, so the store meets a different file and
  // never a half-written one.
  fs::rename(restored, file());
  s->set("spa_done", 1);
  s->flush();
  // Coins = 5 and Level4 were already saved, so unlike a write still waiting they give way to the
  // restored store; only spa_done is added.
  EXPECT_EQ(eng::prefs_format::decode(read_bytes(file())).values,
            (eng::PrefStore::Map{{"Coins", 7000}, {"Level9", 1}, {"spa_done", 1}}));
  EXPECT_EQ(s->get("Coins"), 7000);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("was replaced while the game ran"), std::string::npos) << reports_[0];
}

// A save that keeps failing the same way is one report, though every attempt has its own
// temporary file.
TEST_F(PrefStoreTest, ARepeatedSaveFailureIsReportedOnce) {
  auto s = open();
  s->set("Coins", 1);
  s->flush();
  // Going over the file size limit raises SIGXFSZ, which ends the process by default; ignored, it
  // lets the write fail with an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // Only the soft limit is lowered. The hard one stays, since an ordinary process may raise the
  // soft limit again only up to it.
  rlimit tiny = old_limit;
  tiny.rlim_cur = 8;  // every new copy of the store is larger: writing it fails with EFBIG
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  for (int i = 0; i < 20; ++i) {
    // A new value each time, as an unchanged one would not be saved at all.
    s->set("Coins", 100 + i);
    if (i % 4 == 0) s->flush();  // some saves of one write, some of many
  }
  // Settles the last write under the limit; left pending, it could succeed once the limit is
  // lifted and add a report too early.
  s->flush();  // (the limit is the whole process's, the writer's too)
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_EQ(reports_.size(), 1u) << reports_.back();
  EXPECT_NE(reports_[0].find("File too large"), std::string::npos) << reports_[0];
  // The temporary name differs from one attempt to the next, so a report that held it would look
  // new each time.
  EXPECT_EQ(reports_[0].find("tmp-"), std::string::npos) << reports_[0];
  s->set("Coins", 5);
  s->flush();
  EXPECT_TRUE(s->saved());
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_NE(reports_[1].find("works again"), std::string::npos);
}

// A store that is a link is replaced by a regular file at the first save, which is said.
TEST_F(PrefStoreTest, ALinkedStoreIsReportedBeforeASaveReplacesIt) {
  const fs::path elsewhere = root_ / "synced" / "prefs.store";
  fs::create_directories(elsewhere.parent_path());
  fs::create_directories(dir_);
  write_bytes(elsewhere, eng::prefs_format::encode({{"Coins", 40}}));
  fs::create_symlink(elsewhere, file());
  auto s = open();
  EXPECT_EQ(s->get("Coins"), 40);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("is a link to '" + elsewhere.string() + "'"), std::string::npos) << reports_[0];
  s->set("Coins", 41);
  s->flush();
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(s->get("Coins"), 41);
  EXPECT_EQ(eng::prefs_format::decode(read_bytes(elsewhere)).values.at("Coins"), 40) << "the linked file is left as it was";
}

// A valid store padded with keys the game never writes: they are kept only up to the budget, the
// whole store is set aside first (nothing lost), and what is written back stays small.
TEST_F(PrefStoreTest, KeysTheGameDoesNotKnowAreRefusedBeyondTheBudget) {
  eng::PrefStore::Map values{{"Coins", 2550}, {"accept", 1}};
  // Starting from 100000 gives every number six digits, so the keys sort by number: junk-100000
  // comes first and junk-149999 last.
  for (int i = 0; i < 50'000; ++i) values.emplace("junk-" + std::to_string(100'000 + i), i);
  fs::create_directories(dir_);
  const std::string padded = eng::prefs_format::encode(values);
  write_bytes(file(), padded);
  // Tells the game's own keys from the rest; the 4096 bytes are the allowance for the rest.
  auto known = [](std::string_view k) { return k == "Coins" || k == "accept"; };
  auto s = std::make_unique<eng::PrefStore>(eng::make_file_storage(dir_),
                                           [this](const std::string& m) { reports_.push_back(m); },
                                           eng::PrefStore::KeyBudget{known, 4096});
  EXPECT_EQ(s->get("Coins"), 2550);
  EXPECT_EQ(s->get("accept"), 1);
  EXPECT_TRUE(s->has("junk-100000")) << "the first ones are kept";
  EXPECT_FALSE(s->has("junk-149999"));
  EXPECT_LT(s->all().size(), 300u);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("50000 keys the game does not use, more than the 4 KiB allowed"), std::string::npos)
      << reports_[0];
  auto aside = set_aside_files(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_bytes(aside[0]), padded) << "set aside byte for byte";
  auto written = eng::prefs_format::decode(read_bytes(file()));
  EXPECT_TRUE(written.intact);
  EXPECT_EQ(written.values, s->all());
  s.reset();
  reports_.clear();
  EXPECT_EQ(open()->get("Coins"), 2550);  // a store within the budget opens quietly
  EXPECT_TRUE(reports_.empty());
}

// --- storage failures (a scripted storage) -------------------------------------------

struct ScriptedStorage : eng::PrefStorage {
  // What a test sets up and looks at. The store owns the storage, so this part lives in the test
  // and must outlive the store. It has no lock: with a writer thread, call flush() before reading
  // or changing it.
  struct Shared {
    eng::LoadResult load_result;
    bool load_throws = false;
    bool set_aside_ok = true;
    // How many of the next saves fail; each failed one takes one off.
    int failing_saves = 0;
    int saves = 0, set_asides = 0;
    std::string bytes;
  };
  explicit ScriptedStorage(Shared* s) : s(s) {}
  eng::LoadResult load() override {
    if (s->load_throws) throw std::runtime_error("disk on fire");
    return s->load_result;
  }
  bool save(const std::string& bytes, std::string* error) override {
    ++s->saves;
    if (s->failing_saves > 0) {
      --s->failing_saves;
      *error = "No space left on device";
      return false;
    }
    s->bytes = bytes;
    return true;
  }
  // As the file storage does: the new content first, then the damaged store aside.
  Replaced replace_damaged(const std::string& bytes, std::string* new_name, std::string* error) override {
    // A failed write returns before set_aside() is called, so set_asides stays as it was and the
    // damaged store stays put. If the move fails, the new bytes are dropped and the old ones kept.
    ++s->saves;
    if (s->failing_saves > 0) {
      --s->failing_saves;
      *error = "No space left on device";
      return Replaced::not_written;
    }
    if (!set_aside("damaged", new_name, error)) return Replaced::not_moved;
    s->bytes = bytes;
    return Replaced::done;
  }
  bool set_aside(const std::string&, std::string* new_name, std::string* error) override {
    ++s->set_asides;
    if (!s->set_aside_ok) {
      *error = "Read-only file system";
      return false;
    }
    *new_name = "scripted.bad";
    return true;
  }
  std::string name() const override { return "scripted"; }
  Shared* s;
};

TEST(PrefStoreFailures, UnchangedValueCostsNoWrite) {
  ScriptedStorage::Shared sh;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh));
  // 0 is what a missing key reads as, but the first set() still makes the key and must be saved;
  // the repeats change nothing.
  s.set("sound_info", 0);
  s.set("sound_info", 0);
  s.set("sound_info", 0);
  s.flush();
  EXPECT_EQ(sh.saves, 1);
  s.set("sound_info", 0);
  s.flush();
  EXPECT_EQ(sh.saves, 1);
  s.set("sound_info", 1);
  s.flush();
  EXPECT_EQ(sh.saves, 2);
  s.flush();
  EXPECT_EQ(sh.saves, 2);
  EXPECT_EQ(eng::prefs_format::decode(sh.bytes).values.at("sound_info"), 1);
}

// However many saves fail (the writer may try once or twice for a set() and a flush() after it,
// as the timing goes), a failure is one report, every set() or flush() tries again, and the
// recovery is said.
TEST(PrefStoreFailures, FailedSaveIsReportedOnceAndRetried) {
  ScriptedStorage::Shared sh;
  sh.failing_saves = 1000;  // a full disk
  std::vector<std::string> reports;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh),
              [&](const std::string& m) { reports.push_back(m); });
  s.set("Coins", 1);
  s.flush();
  EXPECT_EQ(s.get("Coins"), 1) << "the game never sees the failure";
  EXPECT_FALSE(s.saved());
  s.set("Coins", 2);
  s.flush();
  s.flush();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("No space left"), std::string::npos);
  // Three flush() calls, each with at least one attempt; the writer may have made more on its own
  // after a set().
  EXPECT_GE(sh.saves, 3) << "each flush() tries again";
  sh.failing_saves = 0;  // room again
  // No new set() is needed: the unsaved value is kept and this flush() tries it again.
  s.flush();
  EXPECT_TRUE(s.saved());
  EXPECT_EQ(eng::prefs_format::decode(sh.bytes).values.at("Coins"), 2);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("works again"), std::string::npos);
}

TEST(PrefStoreFailures, StoreThatCannotBeSetAsideIsNeverOverwritten) {
  ScriptedStorage::Shared sh;
  sh.load_result = {true, "garbage", ""};
  sh.set_aside_ok = false;
  std::vector<std::string> reports;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh),
              [&](const std::string& m) { reports.push_back(m); });
  EXPECT_FALSE(s.persistent());
  s.set("Coins", 5);
  s.flush();
  EXPECT_EQ(s.get("Coins"), 5);
  EXPECT_EQ(sh.saves, 0);
  // One report at the start for the failed move, one for the refused saving; the save count of 0
  // shows that nothing went over the old store.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("Read-only file system"), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("not saving"), std::string::npos) << reports[1];
}

// Recovering on a full disk: the damaged store stays where it is (never nothing on disk), and the
// recovered entries are written, and the damaged store set aside, once saving works again.
TEST(PrefStoreFailures, RecoveryThatCannotBeWrittenLeavesTheDamagedStoreInPlace) {
  ScriptedStorage::Shared sh;
  std::string intact = eng::prefs_format::encode({{"Coins", 2550}, {"accept", 1}});
  // Cuts 5 bytes off the end line: both entry lines stay whole, yet the store counts as damaged.
  sh.load_result = {true, intact.substr(0, intact.size() - 5), ""};
  sh.failing_saves = 1000;  // a full disk
  std::vector<std::string> reports;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh), [&](const std::string& m) { reports.push_back(m); });
  EXPECT_EQ(s.get("Coins"), 2550);
  EXPECT_EQ(sh.set_asides, 0) << "not set aside before the recovered store is written";
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("the damaged store stays as it is"), std::string::npos) << reports[0];
  // Nobody has called set() yet; the recovered entries themselves are what waits to be saved.
  EXPECT_FALSE(s.saved()) << "what was recovered is not on disk yet";
  s.set("Level2", 1);  // the disk is still full
  s.flush();
  EXPECT_EQ(sh.set_asides, 0);
  EXPECT_EQ(reports.size(), 1u);
  sh.failing_saves = 0;  // room again
  s.flush();
  EXPECT_EQ(sh.set_asides, 1);
  EXPECT_TRUE(s.saved());
  // Level2, set while the disk was full, goes out together with the recovered entries.
  EXPECT_EQ(eng::prefs_format::decode(sh.bytes).values,
            (PrefStore::Map{{"Coins", 2550}, {"Level2", 1}, {"accept", 1}}));
  s.set("Level3", 1);
  s.flush();
  EXPECT_EQ(eng::prefs_format::decode(sh.bytes).values.at("Level3"), 1);
}

TEST(PrefStoreFailures, AnUnreachableStoreIsLeftAloneAndNothingIsSaved) {
  ScriptedStorage::Shared sh;
  // The last value marks the store as out of reach, which is what keeps it from being treated as
  // damaged and moved.
  sh.load_result = {true, "", "cannot open 'scripted': Permission denied", true};
  std::vector<std::string> reports;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh), [&](const std::string& m) { reports.push_back(m); });
  EXPECT_FALSE(s.persistent());
  s.set("Coins", 5);
  s.flush();
  EXPECT_EQ(s.get("Coins"), 5);
  EXPECT_EQ(sh.set_asides, 0);
  EXPECT_EQ(sh.saves, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Permission denied"), std::string::npos) << reports[0];
}

TEST(PrefStoreFailures, ThrowingLoadIsTreatedAsUnreadable) {
  ScriptedStorage::Shared sh;
  sh.load_throws = true;
  std::vector<std::string> reports;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh),
              [&](const std::string& m) { reports.push_back(m); });
  EXPECT_EQ(sh.set_asides, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("disk on fire"), std::string::npos);
  EXPECT_NE(reports[0].find("scripted.bad"), std::string::npos);
  s.set("a", 1);
  s.flush();
  // One save, for the key just set: with nothing recovered there was nothing to write at the
  // start.
  EXPECT_EQ(sh.saves, 1);
}

TEST(PrefStoreFailures, FreshInstallationReportsNothing) {
  ScriptedStorage::Shared sh;
  std::vector<std::string> reports;
  // The load result is left at its defaults, which stand for a storage with no store in it yet.
  PrefStore s(std::make_unique<ScriptedStorage>(&sh),
              [&](const std::string& m) { reports.push_back(m); });
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(sh.set_asides, 0);
  EXPECT_EQ(sh.saves, 0);
}

// --- the writer ----------------------------------------------------------------------

using Written = std::vector<std::pair<std::string, int32_t>>;

// While a save is on its way (the disk held), set() still returns at once; the writes made
// meanwhile go to disk as one save, and each is reported only once it is there.
TEST(PrefWriter, SetNeverWaitsForTheDiskAndManyWritesMakeOneSave) {
  // Declared before the store, so it outlives the store, which may use it until it is closed.
  prefs_gate::GateStorage::Shared sh;
  Written reported;
  {
    PrefStore s(std::make_unique<prefs_gate::GateStorage>(&sh));
    s.set_write_hook([&](const std::string& k, int32_t v) { reported.emplace_back(k, v); });
    s.set("Coins", 1);
    // The first save has now taken Coins = 1 and waits at the gate; without this wait the later
    // writes could join it and the count of saves would vary.
    ASSERT_TRUE(sh.wait_started(1)) << "the writer never began the save";
    for (int i = 2; i <= 100; ++i) s.set("Coins", i);  // the gate is shut: any wait would hang here
    s.set("Level2", 1);
    EXPECT_EQ(s.get("Coins"), 100);
    EXPECT_FALSE(s.saved());
    // Gives finished writes a chance to be reported; there are none while the gate is shut.
    s.poll();
    EXPECT_TRUE(reported.empty()) << "nothing is on disk yet";
    // Far more than the 2 needed, so an unwanted extra save is counted and fails the check instead
    // of hanging.
    sh.open(100);
    s.flush();
    EXPECT_TRUE(s.saved());
    const auto saves = sh.saves();
    EXPECT_EQ(saves.size(), 2u) << "the first write, then one save for the 100 made while it was on its way";
    EXPECT_EQ(eng::prefs_format::decode(saves.back()).values, s.all());
    // Coins = 1 did go out with the first save, but 100 had replaced it by then, so Coins is
    // reported once, with its latest value.
    EXPECT_EQ(reported, (Written{{"Coins", 100}, {"Level2", 1}})) << "only values that reached the disk";
  }
  EXPECT_EQ(sh.saves().size(), 2u) << "closing with nothing unsaved writes nothing";
}

// A store replaced from outside is read again by the writer before its save; a write the game made
// while that save was on its way is laid over what was read, not lost.
TEST(PrefWriter, AWriteMadeWhileTheStoreIsReadAgainIsKept) {
  prefs_gate::GateStorage::Shared sh;
  // Lets exactly one save through, so the second one stops at the gate.
  sh.open(1);
  std::vector<std::string> reports;
  PrefStore s(std::make_unique<prefs_gate::GateStorage>(&sh), [&](const std::string& m) { reports.push_back(m); });
  s.set("Coins", 5);
  s.flush();
  {
    std::lock_guard<std::mutex> lock(sh.m);
    sh.replaced = eng::prefs_format::encode({{"Coins", 7000}, {"Level9", 1}});
  }
  s.set("spa_done", 1);
  // Once the second save has started, the new content has been read and spa_done laid over it; a
  // set() from here on comes after that.
  ASSERT_TRUE(sh.wait_started(2));
  s.set("Level2", 1);  // while the save of what was read again waits at the gate
  sh.open(10);
  s.flush();
  // Coins = 5 was already saved and gives way to 7000; the two writes not yet on disk are both
  // kept.
  EXPECT_EQ(s.all(), (PrefStore::Map{{"Coins", 7000}, {"Level2", 1}, {"Level9", 1}, {"spa_done", 1}}));
  EXPECT_EQ(eng::prefs_format::decode(sh.saves().back()).values, s.all());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("was replaced while the game ran"), std::string::npos) << reports[0];
}

// The browser's store has no thread: set() writes the local storage itself, as it always did.
TEST(PrefWriter, InCallWritingSavesBeforeSetReturns) {
  ScriptedStorage::Shared sh;
  std::vector<std::string> reports;
  Written reported;
  PrefStore s(std::make_unique<ScriptedStorage>(&sh), [&](const std::string& m) { reports.push_back(m); }, {},
              PrefStore::Writing::in_call);
  s.set_write_hook([&](const std::string& k, int32_t v) { reported.emplace_back(k, v); });
  s.set("Coins", 3);
  EXPECT_EQ(sh.saves, 1);
  EXPECT_TRUE(s.saved());
  EXPECT_EQ(reported, (Written{{"Coins", 3}}));
  sh.failing_saves = 1;
  s.set("Coins", 4);
  EXPECT_FALSE(s.saved());
  EXPECT_EQ(reported.size(), 1u) << "a write that failed is not reported";
  ASSERT_EQ(reports.size(), 1u);
  // Each save writes the whole store, so this one also carries Coins = 4, which failed before;
  // both are reported now, in the order they were set.
  s.set("Level2", 1);
  EXPECT_TRUE(s.saved());
  EXPECT_EQ(reported, (Written{{"Coins", 3}, {"Coins", 4}, {"Level2", 1}}));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("works again"), std::string::npos);
}

// --- format -------------------------------------------------------------------------

TEST(PrefFormat, KnownEncoding) {
  // The example of docs/prefs.md, byte for byte.
  EXPECT_EQ(eng::prefs_format::encode({{"Coins", 2550}, {"Level3", 1}, {"odd key=\n", -5}}),
            "salon-prefs 1\n"
            "299df09b Coins=2550\n"
            "22dc269e Level3=1\n"
            "e30c9af5 odd%20key%3D%0A=-5\n"
            "end 3 bf6f626c\n");
  // Escapes work on bytes, so the two-byte letter at the end gives two codes, %C3 and %A9.
  EXPECT_EQ(eng::prefs_format::escape_key("a b=c%\n\xC3\xA9"), "a%20b%3Dc%25%0A%C3%A9");
  std::string bytes = eng::prefs_format::encode({{"Coins", 50}, {"accept", 1}});
  // header, one line per key in key order with its own CRC-32, end line with count and CRC-32.
  EXPECT_EQ(bytes.substr(0, 14), "salon-prefs 1\n");
  EXPECT_NE(bytes.find(" Coins=50\n"), std::string::npos);
  // Keys are sorted by byte value, where C (0x43) comes before a (0x61).
  EXPECT_LT(bytes.find("Coins"), bytes.find("accept"));
  EXPECT_NE(bytes.find("\nend 2 "), std::string::npos);
  auto d = eng::prefs_format::decode(bytes);
  EXPECT_TRUE(d.intact) << d.problem;
  EXPECT_EQ(d.values.size(), 2u);
  EXPECT_EQ(eng::prefs_format::crc32("123456789"), 0xCBF43926u);  // the standard check value
}

TEST(PrefFormat, MalformedEscapesAndValuesAreRejected) {
  std::string key;
  // In turn: an escape cut short, one that is not hex, and a bare space, which is written as %20
  // in a store.
  EXPECT_FALSE(eng::prefs_format::unescape_key("%4", &key));
  EXPECT_FALSE(eng::prefs_format::unescape_key("%zz", &key));
  EXPECT_FALSE(eng::prefs_format::unescape_key("a b", &key));
  // Hex 41 is the letter A. The b could be a hex digit too, but an escape takes exactly two, so it
  // stays plain text.
  EXPECT_TRUE(eng::prefs_format::unescape_key("%41b", &key));
  EXPECT_EQ(key, "Ab");
  // Out-of-range value with a matching line CRC: not trusted.
  std::string body = "k=2147483648";
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", eng::prefs_format::crc32(body));
  // 2147483648 is one above INT32_MAX. The line passes its own check, so the range is the only
  // thing wrong with it.
  auto d = eng::prefs_format::decode(std::string("salon-prefs 1\n") + crc + " " + body + "\n");
  EXPECT_FALSE(d.intact);
  // This is the check that counts: with no end line the text would not be intact in any case.
  EXPECT_TRUE(d.values.empty());
}

// --- per-user folder ------------------------------------------------------------------

TEST(PrefDir, FollowsXdgDataHomeThenHome) {
  // An optional tells an unset variable from an empty one, and holds a copy, since the pointer
  // from getenv may not survive a later setenv.
  auto save = [](const char* n) -> std::optional<std::string> {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* n, const std::optional<std::string>& v) {
    if (v)
      ::setenv(n, v->c_str(), 1);
    else
      ::unsetenv(n);
  };
  auto xdg = save("XDG_DATA_HOME"), home = save("HOME");
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  ::setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(eng::default_pref_dir(), fs::path("/x/data/salon-game"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // The XDG rules want an absolute path, so a relative one counts as unset and the folder is taken
  // from HOME.
  EXPECT_EQ(eng::default_pref_dir(), fs::path("/home/kid/.local/share/salon-game"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(eng::default_pref_dir(), fs::path("/home/kid/.local/share/salon-game"));
  // EXPECT checks do not leave the function, so this runs even after a failed one and later tests
  // see the real environment.
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

// --- crash safety ----------------------------------------------------------------------

// A child writes in a loop and is SIGKILLed at a random moment; every write the store reported on
// disk must be found, and the file must never be torn. Seed: SALON_PREFS_CRASH_SEED.
TEST_F(PrefStoreTest, KilledWriterNeverLosesAReportedWriteNorTearsTheFile) {
  // Fixed by default; a failure message names the seed, and the variable can set it to draw the
  // same numbers again.
  unsigned seed = 20240611;
  if (const char* env = std::getenv("SALON_PREFS_CRASH_SEED"))
    seed = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  std::mt19937 rng(seed);
  RecordProperty("seed", static_cast<int>(seed));
  auto state = prefs_crash::make_state(dir_, 4);
  const int trials = 200;
  int with_writes = 0;
  long writes = 0;
  for (int t = 0; t < trials; ++t) {
    auto r = prefs_crash::run_trial(state, rng, 12000);
    ASSERT_TRUE(r.ok) << "trial " << t << " (seed " << seed << "): " << r.failure;
    // A kill before the first reported write proves little, so the trials that got further are
    // counted apart.
    if (r.reported_writes > 0) ++with_writes;
    writes += r.reported_writes;
  }
  EXPECT_GT(with_writes, 0) << "the child never got to write; the test tested nothing";
  std::cout << "[ crash    ] " << trials << " kills, " << with_writes << " after writes, " << writes
            << " reported writes, seed " << seed << "\n";
}

}  // namespace
