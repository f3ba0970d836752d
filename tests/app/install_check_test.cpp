// The installed game's check of its data files against files.txt (sizes and SHA-256).
#include "app/install_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/base/sha256.h"

namespace {

namespace fs = std::filesystem;

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(eng::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(eng::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // At 56 bytes the message leaves no room in its 64-byte block for the padding marker and the
  // 8-byte length, so the padding spills into a second block.
  EXPECT_EQ(eng::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes fill exactly 15,625 blocks of 64, so the padding gets a block of its own.
  EXPECT_EQ(eng::sha256_hex(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

class InstallCheck : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("salon-install-check-" + std::to_string(::getpid()));
    // Also clears what earlier damage left, since the damage test calls this again for each case.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    put("scenes/07_spa.json", scene_);
    // The space in the name checks that a listed path runs to the end of its line.
    put("assets/atlas 0.png", "\x89PNG page");
    // Comes last because the digests are taken from the files already on disk.
    list({"scenes/07_spa.json", "assets/atlas 0.png"});
  }
  void TearDown() override { fs::remove_all(dir_); }
  void put(const std::string& name, const std::string& bytes) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Lists each file with its present size and digest, so a file changed afterwards no longer
  // agrees with the list.
  void list(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) {
      auto d = eng::file_digest(dir_ / n);
      text += d->sha256 + " " + std::to_string(d->size) + " " + n + "\n";
    }
    put("files.txt", text);
  }
  fs::path dir_;
  std::string scene_ = R"({"index": 7, "name": "spa", "objects": []})";
};

TEST_F(InstallCheck, EveryFileAsInstalledPassesAndEachDamageIsNamed) {
  EXPECT_EQ(salon::installed_data_problem(dir_), std::nullopt);
  struct Case {
    const char* what;
    std::function<void(InstallCheck&)> damage;
    std::string problem;
  };
  const std::string spa = (dir_ / "scenes/07_spa.json").string();
  const Case cases[] = {
      {"missing", [](InstallCheck& t) { fs::remove(t.dir_ / "scenes/07_spa.json"); }, spa + " is missing"},
      {"truncated", [](InstallCheck& t) { t.put("scenes/07_spa.json", t.scene_.substr(0, 20)); },
       spa + " is damaged (20 bytes, the install wrote 42)"},
      {"same size, other bytes",
       [](InstallCheck& t) {
         std::string s = t.scene_;
         // Index 10 is the digit 7: the length stays 42 and only the digest can tell the
         // difference.
         s[10] = 'X';
         t.put("scenes/07_spa.json", s);
       },
       spa + " is damaged (its contents are not what the install wrote)"},
      {"a list line in binary", [](InstallCheck& t) { t.put("files.txt", std::string("\x01\xff junk\n", 8)); },
       (dir_ / "files.txt").string() + " line 1 is not '<sha256> <size> <path>': '\\x01\\xff junk'"},
      {"no list", [](InstallCheck& t) { fs::remove(t.dir_ / "files.txt"); }, (dir_ / "files.txt").string() + " is missing"},
  };
  for (const Case& c : cases) {
    // Puts back an undamaged install, so that no case inherits the damage of the one before.
    SetUp();
    c.damage(*this);
    // Damage that goes unnoticed shows up as "nothing" in the failure message.
    EXPECT_EQ(salon::installed_data_problem(dir_).value_or("nothing"), c.problem) << c.what;
  }
}

}  // namespace
