/*
 * Checks how sprite and sound manifests are loaded, searched and refused when malformed, then runs
 * the real asset builder on a small art folder and inspects what it writes. Tests that touch files
 * derive from TempDir, whose dir_ holds one test's inputs, logs and output. Builder tests call
 * build(), which uses run_tool() to start the program and collect its exit status and messages.
 * The result is read back through SpriteManifest::load and read_png, so builder and loader must
 * agree on the format. The layout checks shared by several builder tests are in expect_packed(),
 * which needs the fixture's four sprites to be present.
 */
#include "platform/render/sprite_manifest.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <set>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// POSIX leaves it to the program to declare this variable. run_tool() passes it on so that the
// tool inherits the test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads in binary so that pages and manifests can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder per test, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  // The folder is built from the process id and the full test name, so tests running at once in
  // separate processes do not share one. Anything left by an earlier process with the same id is
  // cleared first.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, such as "Cases/BadSpriteManifest". Turned
    // into underscores, the name stays a single folder, whose parent is the per-process folder
    // that TearDown tries to remove.
    for (char& c : leaf)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("salon-" + std::to_string(getpid())) / leaf;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    std::error_code ec;
    // Removing a folder that still holds another test's files fails. The error code overload keeps
    // that from throwing, and the result is ignored on purpose.
    fs::remove(dir_.parent_path(), ec);  // only once empty
  }

  // Creates missing parent folders, so a name may contain a path, and replaces a file that is
  // already there. The stream is a temporary that closes at the end of its statement, so the text
  // is on disk before the path is returned.
  fs::path write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  fs::path dir_;
};

// --- bounds -------------------------------------------------------------------

struct BoundsCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ between cases.
  const char* what;
  eng::SpriteDef def;
  eng::LocalRect want;
};

// Sizes and trim are in pixels, the pivot is a fraction of the untrimmed canvas and ppu is pixels
// per world unit. The place on the atlas page is left at its default, because the bounds do not
// depend on it.
eng::SpriteDef def(int width, int height, int trim_x, int trim_y, int w, int h, float px, float py, float ppu) {
  eng::SpriteDef d;
  d.id = d.name = "s";
  d.width = width, d.height = height, d.trim_x = trim_x, d.trim_y = trim_y, d.w = w, d.h = h;
  d.pivot_x = px, d.pivot_y = py, d.ppu = ppu;
  return d;
}

class LocalBounds : public ::testing::TestWithParam<BoundsCase> {};

// Worked through for trimmed_bottom_pivot: the pivot is at x 0.5 * 200 = 100, so left is (49 -
// 100) / 100 = -0.51 and right is (49 + 102 - 100) / 100 = 0.51. Upwards, top is (300 - 99) / 100
// = 2.01 and bottom is (300 - 99 - 152) / 100 = 0.49.
TEST_P(LocalBounds, TrimmedPixelsAroundThePivot) {
  const auto& c = GetParam();
  eng::LocalRect r = eng::local_bounds(c.def);
  EXPECT_FLOAT_EQ(r.l, c.want.l);
  EXPECT_FLOAT_EQ(r.b, c.want.b);
  EXPECT_FLOAT_EQ(r.r, c.want.r);
  EXPECT_FLOAT_EQ(r.t, c.want.t);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalBounds,
    ::testing::Values(
        BoundsCase{"untrimmed_centre", def(100, 100, 0, 0, 100, 100, 0.5f, 0.5f, 100), {-0.5f, -0.5f, 0.5f, 0.5f}},
        // trim_y counts down from the top, so a trim near the top sits high above a bottom pivot
        BoundsCase{"trimmed_bottom_pivot", def(200, 300, 49, 99, 102, 152, 0.5f, 0.0f, 100), {-0.51f, 0.49f, 0.51f, 2.01f}},
        BoundsCase{"bottom_left_pivot", def(200, 300, 49, 99, 102, 152, 0.0f, 0.0f, 50), {0.98f, 0.98f, 3.02f, 4.02f}},
        BoundsCase{"top_right_pivot", def(100, 50, 10, 5, 20, 10, 1.0f, 1.0f, 10), {-9.0f, -1.5f, -7.0f, -0.5f}}),
    [](const auto& info) { return std::string(info.param.what); });

// --- lookup -------------------------------------------------------------------

eng::SpriteDef sprite_def(std::string id, std::string name) {
  eng::SpriteDef d;
  d.id = std::move(id);
  d.name = std::move(name);
  return d;
}

TEST(SpriteManifest, IdsAreUniqueWhileNamesMayRepeat) {
  eng::SpriteManifest m;
  auto make = sprite_def;
  m.add(make("studio/lips/icon", "icon"));
  m.add(make("studio/shoes/icon", "icon"));
  // Of several sprites sharing a name, the one added first is found.
  EXPECT_EQ(m.by_name("icon")->id, "studio/lips/icon");
  EXPECT_EQ(m.by_id("studio/shoes/icon")->name, "icon");
  EXPECT_EQ(m.by_id("icon"), nullptr);
  EXPECT_EQ(m.by_name("studio/lips/icon"), nullptr);
  EXPECT_THROW(m.add(make("studio/lips/icon", "other")), std::invalid_argument);
  // The refused add must leave the list as it was, with the two earlier sprites.
  EXPECT_EQ(m.sprites().size(), 2u);
}

// Art drawn with words comes once per language; lookups give the language in use.
TEST(SpriteManifest, WordedArtLookupsGiveTheVariantOfTheLanguageInUse) {
  eng::SpriteManifest m;
  auto def = sprite_def;
  // Both variants carry the same name and differ only in the id's "@es" ending, so the plain id
  // has to lead to either one, depending on the language.
  m.add(def("menus/play_button", "play_button"));
  m.add(def("menus/play_button@es", "play_button"));
  m.add(def("menus/home_bg", "home_bg"));
  EXPECT_EQ(m.by_id("menus/play_button")->id, "menus/play_button");
  m.set_language("es");
  EXPECT_EQ(m.by_id("menus/play_button")->id, "menus/play_button@es");
  EXPECT_EQ(m.by_name("play_button")->id, "menus/play_button@es");
  EXPECT_EQ(m.by_id("menus/home_bg")->id, "menus/home_bg");  // no words: one for all
  // No "@fr" variant was added, so the lookup must return to the plain sprite and not stay with
  // the Spanish one chosen before.
  m.set_language("fr");
  EXPECT_EQ(m.by_name("play_button")->id, "menus/play_button");
  m.set_language("en");
  EXPECT_EQ(m.by_id("menus/play_button")->id, "menus/play_button");
  // The language part may itself contain a hyphen; all of it from the "@" on is dropped.
  EXPECT_EQ(eng::SpriteManifest::base_id("menus/play_button@pt-BR"), "menus/play_button");
  EXPECT_EQ(eng::SpriteManifest::base_id("menus/play_button"), "menus/play_button");
}

// --- malformed files ----------------------------------------------------------

struct BadCase {
  const char* what;
  std::string json;
  std::string message;
};

// Valid on its own, so when it is listed twice the repeated id is the one thing wrong.
const std::string kGoodSprite =
    R"({"id":"a","name":"a","atlas":0,"rect":[0,0,10,10],"trim":[0,0],"size":[10,10],"pivot":[0.5,0.5],"ppu":100})";

// Declares exactly one atlas page, so 0 is the only index in range and the atlas_range case fails
// with 1.
std::string manifest_with(const std::string& sprite) {
  return R"({"version":1,"atlases":["atlas0.png"],"sprites":[)" + sprite + "]}";
}

class BadSpriteManifest : public TempDir, public ::testing::WithParamInterface<BadCase> {};

// The message is matched as a substring, which leaves the loader free to put the path and other
// details around it. An exception of another type is not caught here and fails the test.
TEST_P(BadSpriteManifest, ErrorNamesFileAndProblem) {
  fs::path file = write("sprites.json", GetParam().json);
  try {
    eng::SpriteManifest::load(file);
    FAIL() << "loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Each case is wrong in one way, so the expected message shows which check fired. In trim_outside,
// for example, the art starts at x 4 and is 8 wide, which reaches 12 on a canvas 10 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSpriteManifest,
    ::testing::Values(
        BadCase{"not_json", "{\"version\":1,", "not valid JSON"},
        BadCase{"version", R"({"version":2,"atlases":[],"sprites":[]})", "version 2"},
        BadCase{"no_sprites", R"({"version":1,"atlases":[]})", "\"sprites\" must be an array"},
        BadCase{"missing_rect", manifest_with(R"({"id":"a","name":"a","atlas":0,"trim":[0,0],"size":[1,1]})"),
                "sprite \"a\": missing \"rect\""},
        BadCase{"atlas_range", manifest_with(R"({"id":"a","name":"a","atlas":1,"rect":[0,0,1,1],"trim":[0,0],"size":[1,1]})"),
                "\"atlas\" must index the 1 atlases"},
        BadCase{"trim_outside", manifest_with(R"({"id":"a","name":"a","atlas":0,"rect":[0,0,8,8],"trim":[4,0],"size":[10,10]})"),
                "outside its 10x10 canvas"},
        BadCase{"short_rect", manifest_with(R"({"id":"a","name":"a","atlas":0,"rect":[0,0,8],"trim":[0,0],"size":[10,10]})"),
                "\"rect\" must be an array of 4 numbers"},
        BadCase{"zero_ppu", manifest_with(R"({"id":"a","name":"a","atlas":0,"rect":[0,0,1,1],"trim":[0,0],"size":[1,1],"ppu":0})"),
                "\"ppu\" must be positive"},
        BadCase{"no_id", manifest_with(R"({"name":"a"})"), "sprite 0: missing \"id\""},
        BadCase{"repeated_id", manifest_with(kGoodSprite + "," + kGoodSprite), "sprite id \"a\" appears twice"}),
    [](const auto& info) { return std::string(info.param.what); });

class ManifestFile : public TempDir {};

TEST_F(ManifestFile, MissingFileIsNamed) {
  fs::path file = dir_ / "nowhere.json";
  // The inner try checks the message and then throws again, because EXPECT_THROW has to see the
  // exception itself to check its type.
  EXPECT_THROW(
      try { eng::SpriteManifest::load(file); } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
        throw;
      },
      std::runtime_error);
}

// A damaged manifest's bytes reach the terminal only as escapes.
TEST_F(ManifestFile, RawBytesInAParseErrorAreEscaped) {
  fs::path file = write("sprites.json", std::string("{\"sprites\": [\"\xff\xfe\x1b[31m", 16));
  try {
    eng::SpriteManifest::load(file);
    FAIL() << "a damaged manifest loaded";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\\xff"), std::string::npos) << what;
    // Accepts printable ASCII alone, so a raw line break would fail too. Bytes from 0x80 up fail
    // whether char is signed, when they are negative, or unsigned, when they are above the upper
    // limit.
    EXPECT_TRUE(std::all_of(what.begin(), what.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << what;
  }
}

// A page's header is read before it is decoded: one claiming far more than its sprites reach is
// damaged (a 40000 x 40000 header took 6 GB and 6 s to decode).
TEST_F(ManifestFile, AtlasPageClaimingMoreThanItsSpritesReachIsNotDecoded) {
  // Writes just the start of a PNG: signature, header chunk, then width and height as big-endian
  // 32-bit numbers, so 240 becomes 00 00 00 F0. There is no pixel data, so the verdict has to come
  // from the header. The explicit string lengths are needed because the literals contain zero
  // bytes.
  auto page = [&](const char* name, std::uint32_t w, std::uint32_t h) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    return write(name, bytes + std::string("\x08\x06\0\0\0", 5));
  };
  struct Case {
    const char* name;
    std::uint32_t w, h;
    bool decoded;
  };
  // Measured against sprites that reach 239 by 101. The first page is that size rounded up to
  // multiples of 4, and the second sits exactly on the padding limit, which is still allowed.
  // Too-wide exceeds it on one side only. The wrapped width would be -1 as a signed 32-bit number
  // and so pass a careless comparison.
  const Case cases[] = {
      {"as-built.png", 240, 104, true},
      {"padded.png", 239 + eng::kAtlasPagePadding, 101 + eng::kAtlasPagePadding, true},
      {"huge.png", 40000, 40000, false},
      {"too-wide.png", 4096, 104, false},
      {"wrapped.png", 0xFFFFFFFFu, 1, false},
  };
  for (const Case& c : cases) {
    std::string why = eng::atlas_page_refusal(page(c.name, c.w, c.h), {239, 101});
    EXPECT_EQ(why.empty(), c.decoded) << c.name << ": " << why;
    if (!c.decoded) {
      EXPECT_NE(why.find("is not decoded"), std::string::npos) << why;
    }
  }
  // A file with no readable picture header must give a reason as well, not an empty string, which
  // would mean it may be decoded.
  EXPECT_FALSE(eng::atlas_page_refusal(write("text.png", "not a picture at all, really"), {10, 10}).empty());

  eng::SpriteManifest m;
  m.add_atlas("a.png");
  m.add_atlas("b.png");
  eng::SpriteDef d;
  d.id = "x";
  d.x = 10, d.y = 20, d.w = 30, d.h = 40;
  m.add(d);
  d.id = "y";
  d.x = 0, d.y = 100, d.w = 5, d.h = 5;
  m.add(d);
  // Width and height are the furthest reach over all sprites of a page and may come from different
  // ones. Here x gives 10 + 30 = 40, while y gives 100 + 5 = 105, which beats 20 + 40 = 60. Page b
  // has no sprites and reports zero.
  EXPECT_EQ(m.atlas_extents(), (std::vector<std::pair<int, int>>{{40, 105}, {0, 0}}));
}

class Sounds : public TempDir {};

TEST_F(Sounds, LoadsAndFindsByName) {
  auto m = eng::SoundManifest::load(write("sounds.json", R"({"sounds":[
      {"name":"Hi_Sound","file":"sound/Hi_Sound.ogg","length":1.25},
      {"name":"Music1","file":"sound/Music1.ogg","length":8}]})"));
  ASSERT_NE(m.by_name("Hi_Sound"), nullptr);
  EXPECT_EQ(m.by_name("Hi_Sound")->file, "sound/Hi_Sound.ogg");
  // The length is written as a whole number in the JSON and must still load as a double.
  EXPECT_DOUBLE_EQ(m.by_name("Music1")->length, 8.0);
  EXPECT_EQ(m.by_name("hi_sound"), nullptr);  // names are case-sensitive
}

TEST_F(Sounds, BadEntriesAreNamed) {
  // In the last case the two entries have different files, so it is the repeated name alone that
  // is refused.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"sounds":[{"name":"A","file":"a.ogg","length":-1}]})", "sound \"A\": \"length\" must not be negative"},
      {R"({"sounds":[{"name":"A","file":"a.ogg"}]})", "sound \"A\": missing \"length\""},
      {R"({"sounds":[{"name":"A","file":"a.ogg","length":1},{"name":"A","file":"b.ogg","length":1}]})",
       "sound \"A\" appears twice"},
  };
  for (const auto& [text, message] : cases) {
    fs::path file = write("sounds.json", text);
    try {
      eng::SoundManifest::load(file);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

// --- the asset builder on a small art folder -----------------------------------

struct RunResult {
  // The tool's exit code, or -1 when it could not be started or was ended by a signal.
  int status;
  std::string output;
};

// Runs args[0] as a path, with no search through PATH, and waits for it to end. Output goes to a
// file and not a pipe, so a talkative tool cannot block on a full pipe while the test waits. The
// log's folder must already exist.
RunResult run_tool(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the call. posix_spawn wants non-const
  // pointers and a null at the end of the list.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above: stderr becomes a copy of the redirected stdout. Sharing one file
  // position, the two streams do not overwrite each other in the log.
  posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns its error number directly. No child exists in that case and pid is not
  // set, so waitpid must not be reached.
  if (rc != 0) return {-1, "cannot start " + args[0]};
  int status = 0;
  waitpid(pid, &status, 0);
  // The log is read after the child has ended, when its output is complete.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(log)};
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Rows are stored top to bottom with four bytes a pixel, so in an image 100 wide, pixel (3, 2)
  // starts at byte (2 * 100 + 3) * 4 = 812. There is no range check; x and y must lie inside the
  // image.
  unsigned pixel(int x, int y) const {  // 0xRRGGBBAA
    const unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
    return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
  }
};

Image read_png(const fs::path& p) {
  Image img;
  int n = 0;
  // The last argument asks for four channels whatever the file holds, which pixel() relies on. n
  // receives the file's own channel count and is not used.
  unsigned char* data = stbi_load(p.c_str(), &img.w, &img.h, &n, 4);
  // A page that cannot be read leaves rgba empty, so callers need to check sizes before asking for
  // pixels.
  if (data) img.rgba.assign(data, data + size_t(img.w) * img.h * 4);
  stbi_image_free(data);
  return img;
}

class AssetBuilder : public TempDir {
 protected:
  void SetUp() override {
    // Has to come first, as it sets dir_, the target of the copy below.
    TempDir::SetUp();
    tool_ = fs::path(SALON_BINARY_DIR) / "tools" / "asset_builder";
    // Ends SetUp early and skips the test body, so a tree built without the tools does not report
    // failures. TearDown still runs.
    if (!fs::exists(tool_)) GTEST_SKIP() << "asset_builder is not built at " << tool_;
    // Tests add and overwrite art, so they work on a copy and leave the fixtures in the source
    // tree unchanged.
    fs::copy(fs::path(SALON_SOURCE_DIR) / "tests" / "fixtures" / "art", dir_ / "art",
             fs::copy_options::recursive);
  }

  // Options go before the two folders, art and then output. The log is placed beside the output
  // folder, not in it, so tests that list the output do not meet it.
  RunResult build(const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {tool_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back((dir_ / "art").string());
    args.push_back((dir_ / out).string());
    return run_tool(args, dir_ / (out + ".log"));
  }

  // Every sprite lies inside its atlas, apart from the others, with its art at the rect.
  void expect_packed(const fs::path& out, const eng::SpriteManifest& m) {
    std::vector<Image> atlases;
    for (const auto& a : m.atlases()) atlases.push_back(read_png(out / a));
    for (const auto& s : m.sprites()) {
      // at() throws on an atlas index outside the list, which fails the test instead of reading
      // past the end.
      const Image& img = atlases.at(size_t(s.atlas));
      ASSERT_LE(s.x + s.w, img.w) << s.id;
      ASSERT_LE(s.y + s.h, img.h) << s.id;
      for (const auto& o : m.sprites()) {
        if (&o != &s && o.atlas == s.atlas) {
          // Two rectangles are apart when one ends before the other begins on at least one axis.
          // Ends are exclusive, so sprites that merely touch pass.
          EXPECT_TRUE(s.x + s.w <= o.x || o.x + o.w <= s.x || s.y + s.h <= o.y || o.y + o.h <= s.y)
              << s.id << " overlaps " << o.id;
        }
      }
    }
    // opaque art inside the clear padding; the variant colours come from their table
    // (lips-2 from a raw markup placeholder)
    const std::pair<const char*, unsigned> colours[] = {
        {"figure/body", 0xF7A1C4FF}, {"figure/hat", 0xC9B6F2FF}, {"lips/lips-1", 0xF7A1C4FF}, {"lips/lips-2", 0xE0709BFF}};
    for (auto [id, rgba] : colours) {
      const eng::SpriteDef* s = m.by_id(id);
      ASSERT_NE(s, nullptr) << id;
      const Image& img = atlases[size_t(s->atlas)];
      // The middle of the trimmed rect is inside the art of all four sprites, so one pixel there
      // shows both the colour and that the art was put where the manifest says.
      EXPECT_EQ(img.pixel(s->x + s->w / 2, s->y + s->h / 2), rgba) << id;
      // A positive trim means empty canvas was cut on the left and one clear column kept. The lips
      // fill their canvas, have trim 0 and so no such column. Only alpha is compared, since clear
      // pixels still carry a colour.
      if (s->trim_x > 0) {
        EXPECT_EQ(img.pixel(s->x, s->y + s->h / 2) & 0xFF, 0u) << id << " has no clear edge";
      }
    }
  }

  fs::path tool_;
};

TEST_F(AssetBuilder, WritesTrimmedNamedSprites) {
  RunResult r = build("out");
  ASSERT_EQ(r.status, 0) << r.output;
  auto m = eng::SpriteManifest::load(dir_ / "out" / "sprites.json");

  std::vector<std::string> ids;
  for (const auto& s : m.sprites()) ids.push_back(s.id);
  // Compared as a list, so the order in the manifest is checked along with the ids.
  EXPECT_EQ(ids, (std::vector<std::string>{"figure/body", "figure/hat", "lips/lips-1", "lips/lips-2"}));

  const eng::SpriteDef& body = *m.by_id("figure/body");
  EXPECT_EQ(body.name, "girl");  // from the svg root
  EXPECT_EQ(std::tie(body.width, body.height), std::make_tuple(200, 300));
  // the art spans x 50..149, y 100..249; one clear pixel is kept around it
  EXPECT_EQ(std::tie(body.trim_x, body.trim_y, body.w, body.h), std::make_tuple(49, 99, 102, 152));
  EXPECT_EQ(std::tie(body.pivot_x, body.pivot_y, body.ppu), std::make_tuple(0.5f, 0.0f, 100.0f));

  const eng::SpriteDef& hat = *m.by_id("figure/hat");
  EXPECT_EQ(hat.name, "cap");  // from the folder's art.json
  EXPECT_EQ(std::tie(hat.trim_x, hat.trim_y, hat.w, hat.h), std::make_tuple(59, 19, 82, 42));
  // layers of one canvas keep their drawn places relative to each other
  EXPECT_FLOAT_EQ(eng::local_bounds(hat).t, (300 - 19) / 100.0f);
  // The art's last row is 249 and one clear row is kept below it, so the rect ends at 251, which
  // is 99 + 152. Measured up from the bottom pivot that gives 49 pixels, or 0.49.
  EXPECT_FLOAT_EQ(eng::local_bounds(body).b, (300 - 250 - 1) / 100.0f);

  // variants: data-scale 2 doubles the pixels and the ppu, so the world size stays
  const eng::SpriteDef& lips = *m.by_id("lips/lips-1");
  EXPECT_EQ(lips.name, "lips-1");
  EXPECT_EQ(std::tie(lips.width, lips.height, lips.w, lips.h), std::make_tuple(80, 40, 80, 40));
  // At 200 pixels per unit, the 80 pixel wide lips are 0.4 units wide, the same as 40 pixels at
  // 100.
  EXPECT_FLOAT_EQ(lips.ppu, 200.0f);
  EXPECT_EQ(m.by_id("lips/lips-2")->name, "cap");
  // lips-2 is named "cap" too; the hat comes earlier in the manifest and is the one found.
  EXPECT_EQ(m.by_name("cap")->id, "figure/hat");

  expect_packed(dir_ / "out", m);
}

TEST_F(AssetBuilder, SameInputsGiveSameBytes) {
  ASSERT_EQ(build("a").status, 0);
  ASSERT_EQ(build("b").status, 0);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_ / "a")) names.insert(e.path().filename().string());
  // Makes sure the listing holds the expected files, as the loop below would pass on an empty set.
  EXPECT_TRUE(names.count("sprites.json") && names.count("atlas-figure-0.png"));
  // A file missing from the second build reads as empty and so differs from any file with content.
  for (const auto& n : names) EXPECT_EQ(slurp(dir_ / "a" / n), slurp(dir_ / "b" / n)) << n;
}

TEST_F(AssetBuilder, SplitsIntoSeveralAtlasesWhenFull) {
  // Large enough for the body at 102x152, but the hat at 82x42 no longer fits on the same page:
  // side by side they need 184 pixels and stacked 194.
  RunResult r = build("out", {"--max-size", "160"});
  ASSERT_EQ(r.status, 0) << r.output;
  auto m = eng::SpriteManifest::load(dir_ / "out" / "sprites.json");
  EXPECT_GT(m.atlases().size(), 1u);
  expect_packed(dir_ / "out", m);

  // a later build that fits in fewer pages leaves no stale page behind
  ASSERT_EQ(build("out").status, 0);
  auto fewer = eng::SpriteManifest::load(dir_ / "out" / "sprites.json");
  std::set<std::string> pages(fewer.atlases().begin(), fewer.atlases().end()), files;
  for (const auto& e : fs::directory_iterator(dir_ / "out"))
    if (e.path().extension() == ".png") files.insert(e.path().filename().string());
  // Confirms that the second build really had pages to remove; otherwise the comparison below
  // would prove nothing.
  EXPECT_LT(fewer.atlases().size(), m.atlases().size());
  // Equality works both ways: no page left over from the first build, and none listed in the
  // manifest but absent from the folder.
  EXPECT_EQ(files, pages);
}

// Each folder's art has pages of its own, so a screen loads only the pages of the families it
// shows; "page_groups" sends named art to a shared group instead, the nearest art.json first.
TEST_F(AssetBuilder, EachFolderPacksIntoItsOwnPagesUnlessGivenAPageGroup) {
  const std::string dot = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><circle cx="10" cy="10" r="8" fill="#A8E6CF"/></svg>)";
  for (const char* file : {"figure/shoes/boot.svg", "figure/face/eye.svg", "figure/face/nose.svg", "figure/face/mouth.svg"})
    write("art/" + std::string(file), dot);
  write("art/art.json", R"({"page_groups": {"figure/face/*": "shared/far", "figure/hat": "shared/far"}})");
  // Patterns are relative to the folder of their own art.json, so "n*" here picks figure/face/nose
  // and leaves eye and mouth to the rule in the outer file.
  write("art/figure/face/art.json", R"({"page_groups": {"n*": "shared/near"}})");
  RunResult r = build("out");
  ASSERT_EQ(r.status, 0) << r.output;
  auto m = eng::SpriteManifest::load(dir_ / "out" / "sprites.json");
  // A page's file name is "atlas-", the folder or group with its slashes turned into hyphens, and
  // a page number from 0.
  const std::pair<const char*, const char*> pages[] = {
      {"figure/body", "atlas-figure-0.png"},
      {"figure/hat", "atlas-shared-far-0.png"},
      {"figure/shoes/boot", "atlas-figure-shoes-0.png"},
      {"figure/face/eye", "atlas-shared-far-0.png"},
      {"figure/face/mouth", "atlas-shared-far-0.png"},
      {"figure/face/nose", "atlas-shared-near-0.png"},  // its own folder's art.json wins
      {"lips/lips-1", "atlas-lips-0.png"},
  };
  for (auto [id, page] : pages) {
    const eng::SpriteDef* s = m.by_id(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_EQ(m.atlases()[size_t(s->atlas)], page) << id;
  }
  // The five are figure, figure-shoes, lips, shared-far and shared-near. With all of the face art
  // grouped elsewhere, no page is made for that folder.
  EXPECT_EQ(m.atlases().size(), 5u);
  expect_packed(dir_ / "out", m);
}

// Pages hold at most --page-size a side; art larger than that has a page fitted to itself.
TEST_F(AssetBuilder, PagesKeepToThePageSize) {
  const std::string square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60"><rect x="5" y="5" width="50" height="50" fill="#A0D8F1"/></svg>)";
  // Each square trims to 50 + 2 clear pixels, or 52 a side. A page of 128 holds two across and two
  // down, so six tiles need at least two pages.
  for (int i = 0; i < 6; ++i) write("art/figure/tile" + std::to_string(i) + ".svg", square);
  RunResult r = build("out", {"--page-size", "128"});
  ASSERT_EQ(r.status, 0) << r.output;
  auto m = eng::SpriteManifest::load(dir_ / "out" / "sprites.json");
  expect_packed(dir_ / "out", m);
  const eng::SpriteDef& body = *m.by_id("figure/body");  // 102x152 trimmed
  int figure_pages = 0;
  for (size_t i = 0; i < m.atlases().size(); ++i) {
    Image page = read_png(dir_ / "out" / m.atlases()[i]);
    // Sides are whole multiples of 4 on ordinary and oversized pages alike.
    EXPECT_EQ(page.w % 4, 0) << m.atlases()[i];
    EXPECT_EQ(page.h % 4, 0) << m.atlases()[i];
    figure_pages += m.atlases()[i].starts_with("atlas-figure-");
    if (int(i) == body.atlas) {
      // The page fitted to the body is its trimmed 102x152 with the width rounded up to a multiple
      // of 4; 152 already is one.
      EXPECT_EQ(std::tie(page.w, page.h), std::make_tuple(104, 152));
      for (const auto& s : m.sprites()) EXPECT_TRUE(&s == &body || s.atlas != body.atlas) << s.id << " shares the large page";
    } else {
      EXPECT_LE(page.w, 128) << m.atlases()[i];
      EXPECT_LE(page.h, 128) << m.atlases()[i];
    }
  }
  EXPECT_GE(figure_pages, 3);  // the body's, and the tiles and the hat on at least two
}

// Pages hold straight alpha: a clear pixel beside the art has the art's colour (no dark fringe
// when a sprite is drawn scaled), and each sprite's edge pixels go on one pixel into the gap (an
// opaque background meets its mirror image without a seam). A background marked data-beyond is
// built again as its plain layers, at a quarter of the resolution and the same size in the world.
TEST_F(AssetBuilder, PagesKeepColourAtClearEdgesAndBackgroundsGetTheirPlainLayers) {
  write("art/bg/room.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" data-beyond="plain" width="200" height="100" viewBox="0 0 200 100">)"
        R"(<rect width="200" height="100" fill="#F7A1C4"/><circle class="detail" cx="100" cy="50" r="30" fill="#0000FF"/>)"
        R"(<text x="100" y="50" font-size="40" fill="#00FF00">Hi</text></svg>)");
  write("art/bg/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)"
                          R"(<rect x="10" y="10" width="20" height="20" fill="#FF0000"/></svg>)");
  RunResult r = build("out");
  ASSERT_EQ(r.status, 0) << r.output;
  auto m = eng::SpriteManifest::load(dir_ / "out" / "sprites.json");
  auto page = [&](const eng::SpriteDef& s) { return read_png(dir_ / "out" / m.atlases()[size_t(s.atlas)]); };

  const eng::SpriteDef& dot = *m.by_id("bg/dot");
  Image dots = page(dot);
  // The leftmost column of the rect is the clear pixel kept by trimming. It must be red with zero
  // alpha, not black with zero alpha.
  EXPECT_EQ(dots.pixel(dot.x, dot.y + dot.h / 2), 0xFF000000u) << "the clear edge keeps the art's colour";
  EXPECT_EQ(dots.pixel(dot.x + dot.w / 2, dot.y + dot.h / 2), 0xFF0000FFu);

  const eng::SpriteDef& room = *m.by_id("bg/room");
  Image rooms = page(room);
  EXPECT_EQ(rooms.pixel(room.x + room.w / 2, room.y + room.h / 2), 0x0000FFFFu) << "the detail, in the picture";
  // An assert, because the next lines read the column just right of the sprite, and pixel() needs
  // it to exist on the page.
  ASSERT_LT(room.x + room.w, rooms.w);
  EXPECT_EQ(rooms.pixel(room.x + room.w, room.y + 2), rooms.pixel(room.x + room.w - 1, room.y + 2)) << "edge repeated";
  // Equal pixels alone could both be clear; this shows that the repeated edge is opaque.
  EXPECT_EQ(rooms.pixel(room.x + room.w, room.y + 2) & 0xFF, 0xFFu);

  const eng::SpriteDef& plain = m.beyond(room);
  ASSERT_EQ(plain.id, "bg/room~beyond");
  // A quarter of 200x100. The bounds compared below can match only if ppu is reduced in the same
  // proportion.
  EXPECT_EQ(std::tie(plain.width, plain.height), std::make_tuple(50, 25));
  const eng::LocalRect a = eng::local_bounds(room), b = eng::local_bounds(plain);
  EXPECT_EQ(std::tie(a.l, a.b, a.r, a.t), std::tie(b.l, b.b, b.r, b.t)) << "the same size in the world";
  Image plains = page(plain);
  // Walks the whole middle row, which the circle would cross if it had been drawn into the plain
  // layers.
  for (int x = plain.x; x < plain.x + plain.w; ++x)
    EXPECT_EQ(plains.pixel(x, plain.y + plain.h / 2), 0xF7A1C4FFu) << "no detail, no words, at x " << x - plain.x;
  // Compared by address: the very same sprite must be returned, not a copy or an equal one.
  EXPECT_EQ(&m.beyond(dot), &dot) << "art without plain layers shows itself";
}

TEST_F(AssetBuilder, ErrorsNameTheSourceAndFail) {
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> messages;
  };
  // Paths are relative to the art folder. In the last case two different group names end up as one
  // file name, because the slash in "lips/x" becomes a hyphen; the builder must refuse and not mix
  // the two groups.
  const Case cases[] = {
      {"figure/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", {"figure/broken.svg: ", "XML parse error"}},
      {"shoes.variants.json", R"({"template":"lips.svg.in","variants":[{"name":"s-1","vars":{}}]})",
       {"shoes.variants.json: variant \"s-1\", template ", "no value for \"{{label}}\""}},
      {"dup.variants.json", R"({"template":"lips.svg.in","vars":{"label":"","mark":""},"variants":[{"name":"lips-1","vars":{"body":"red"}}]})",
       {"sprite id \"lips/lips-1\" is made by both"}},
      {"art.json", R"({"page_groups": {"figure/boddy": "shared"}})",
       {"art.json: \"page_groups\" lists \"figure/boddy\" but no sprite there matches it"}},
      {"art.json", R"({"page_groups": {"figure/b*": "one", "figure/*dy": "two"}})",
       {"art.json: page groups \"figure/*dy\" and \"figure/b*\" both name \"figure/body\""}},
      {"art.json", R"({"page_groups": {"figure/body": "../Body"}})", {"art.json: page group of \"figure/body\" must be"}},
      {"art.json", R"({"page_groups": {"figure/body": "lips/x", "figure/hat": "lips-x"}})",
       {"page groups \"lips-x\" and \"lips/x\" both make atlas-lips-x-0.png"}},
  };
  for (const Case& c : cases) {
    fs::path extra = write("art/" + std::string(c.file), c.text);
    RunResult r = build("out");
    EXPECT_NE(r.status, 0) << c.file;
    for (const auto& m : c.messages) EXPECT_NE(r.output.find(m), std::string::npos) << r.output;
    // Without this the bad file would still be there for the next case, whose build could then
    // fail for the wrong reason.
    fs::remove(extra);
  }
  // Run once the bad files are gone, so the size is the only thing wrong. Unlike --page-size,
  // which gives large art a page of its own, --max-size is a hard limit, and the body at 102x152
  // exceeds 100.
  RunResult too_big = build("out", {"--max-size", "100"});
  EXPECT_NE(too_big.status, 0);
  EXPECT_NE(too_big.output.find("body.svg: trimmed art is 102x152 px"), std::string::npos) << too_big.output;
}

}  // namespace
