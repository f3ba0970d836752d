/*
 * Runs the scene check on fixture files, on files generated in a temporary folder and on whole
 * folders, and compares the problems it reports with expected fragments of text. Most tests first
 * pin the number of problems, so an extra or repeated report fails as surely as a missing one. For
 * the deeply nested files the loader is run as well, since it must refuse what the check refuses.
 * The last tests cover the build index taken from a file name and the search for a scene that
 * needs sprites.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/render/sprite_manifest.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"

namespace eng {
namespace {

// Joined by the compiler, so SALON_SOURCE_DIR has to be a string literal.
const std::filesystem::path kFixtures = SALON_SOURCE_DIR "/tests/fixtures/scenes";

std::string joined(const ValidationReport& r) {
  std::string out;
  for (auto& p : r.problems) out += "\n  " + p;
  return out;
}

// Holds a single id, "face/base", so the fixture's 'nope/nothing' is looked up in a manifest with
// content and still not found.
SpriteManifest one_sprite() {
  SpriteManifest m;
  m.add_atlas("a.png");
  SpriteDef d;
  d.id = "face/base";
  d.name = "base";
  m.add(d);
  return m;
}

TEST(SceneValidator, EachAuthoringErrorIsReportedOnceWithFileAndPlace) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"malformed.json", "malformed.json: byte"},
      {"unknown_component.json", "unknown_component.json: /objects/0/components/0/type: unknown component 'Sprit'"},
      {"unknown_field.json", "/objects/0/components/0/colour: unknown field 'colour' of Sprite"},
      {"dangling_reference.json", "/objects/0/components/0/target: no object named 'Missing'"},
      {"unknown_sprite.json", "/objects/0/components/0/sprite: unknown sprite 'nope/nothing'"},
      {"duplicate_name.json", "/objects/1/children/1/name: duplicate name 'Soap' (first at /objects/0/name)"},
      {"unknown_operation.json", "object 'Button' UIButton.op: unknown operation 'Jump' on 'Target' (its components: AudioSource)"},
      {"unknown_tween_operation.json", "/tweens/0/on_complete/op: unknown operation 'Shown' on 'Popup'"},
      {"bad_generator.json", "/objects/0/children/0/generate/shape: unknown generator shape 'star'"},
      {"unknown_object_key.json", "/objects/0/position: unknown object key 'position'"},
  };
  SpriteManifest sprites = one_sprite();
  for (const Case& c : cases) {
    ValidationReport r = validate_scene_file(kFixtures / c.file, TypeRegistry::instance(), sprites);
    // Each fixture must hold exactly one mistake. The count is asserted before problems[0] is
    // read, and a failure ends the test at that fixture.
    ASSERT_EQ(r.problems.size(), 1u) << c.file << joined(r);
    EXPECT_NE(r.problems[0].find(c.message), std::string::npos) << c.file << joined(r);
  }
}

// A binary scene file's bytes reach the terminal only as escapes.
TEST(SceneValidator, RawBytesInAParseErrorAreEscaped) {
  const auto file = std::filesystem::path(::testing::TempDir()) / ("salon-binary-" + std::to_string(::getpid()) + ".json");
  // The byte 0xff never occurs in valid UTF-8, so parsing fails inside the string. Binary mode and
  // the explicit length write the bytes exactly as given.
  std::ofstream(file, std::ios::binary) << std::string("{\"objects\": [\"\xff\x1b[2J", 17);
  ValidationReport r = validate_scene_file(file, TypeRegistry::instance(), SpriteManifest{});
  ASSERT_EQ(r.problems.size(), 1u) << joined(r);
  const std::string& what = r.problems[0];
  EXPECT_NE(what.find("\\xff"), std::string::npos) << what;
  // Allows printable ASCII only, which rules out line breaks too. Where char is signed, bytes from
  // 0x80 up are negative and fail the first comparison.
  EXPECT_TRUE(std::all_of(what.begin(), what.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << what;
  std::filesystem::remove(file);
}

// Far past any real scene: each would overflow the stack of a recursive walk.
TEST(SceneValidator, ScenesNestedTooDeepAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    std::string text;
    bool refused;       // as too deep
    bool loads = true;  // when not refused
  };
  // For n = 2 this gives [{"name": "o0", "children": [{"name": "o1", "children": []}]}] under
  // "objects". Each level nests an array and an object, so 40 levels are over 80 brackets deep and
  // must still pass. The numbered names keep duplicates from being reported.
  auto objects_deep = [](int n) {
    std::string s = "{\"objects\": ";
    for (int i = 0; i < n; ++i) s += "[{\"name\": \"o" + std::to_string(i) + "\", \"children\": ";
    s += "[]";
    for (int i = 0; i < n; ++i) s += "}]";
    return s + "}";
  };
  auto arrays_deep = [](int n) { return "{\"objects\": " + std::string(n, '[') + std::string(n, ']') + "}"; };
  // The unclosed file must be refused for its depth, not for its missing end. Brackets inside a
  // string are not nesting, so a thousand of them load. The number is too large for a double: an
  // error, but not one of depth.
  const Case cases[] = {
      {"objects-20000.json", objects_deep(20'000), true},
      {"arrays-300000.json", arrays_deep(300'000), true},
      {"arrays-unclosed.json", "{\"objects\": " + std::string(300'000, '['), true},
      {"objects-40.json", objects_deep(40), false},
      {"number-out-of-range.json", "{\"objects\": [1e19999999]}", false, false},
      {"brackets-in-strings.json", "{\"objects\": [{\"name\": \"" + std::string(1000, '[') + "\"}]}", false},
  };
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("salon-deep-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    const auto file = dir / c.name;
    std::ofstream(file, std::ios::binary) << c.text;
    ValidationReport r = validate_scene_file(file, TypeRegistry::instance(), SpriteManifest{});
    const bool deep = r.problems.size() == 1 && r.problems[0].find("nested deeper than") != std::string::npos;
    EXPECT_EQ(deep, c.refused) << c.name << joined(r);
    if (c.refused && !r.problems.empty()) {
      // Searching backwards from position 0 can match only at the start, so the message must begin
      // with the full path.
      EXPECT_EQ(r.problems[0].rfind(file.string() + ": ", 0), 0u) << joined(r);
    }
    SceneLoadResult loaded = read_scene_file(file, TypeRegistry::instance(), SpriteManifest{}, {});
    // The loader must succeed exactly when the file is neither too deep nor otherwise unreadable.
    EXPECT_EQ(loaded.ok, !c.refused && c.loads) << c.name;
  }
  std::filesystem::remove_all(dir);
}

TEST(SceneValidator, FolderRulesOneFilePerBuildIndexNamedByIt) {
  ValidationReport r = validate_scene_dir(kFixtures / "folder", TypeRegistry::instance(), SpriteManifest{});
  // Files with a problem are counted too, even loose.json, which has no index in its name.
  EXPECT_EQ(r.files, 4);
  const char* expected[] = {
      "03_second.json: build index 3 is taken by",
      "04_wrong.json: /index: 5 differs from the file name's 4",
      "loose.json: the file name must start with its build index",
  };
  ASSERT_EQ(r.problems.size(), std::size(expected)) << joined(r);
  // Compared by position, so the problems must come in file name order.
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_NE(r.problems[i].find(expected[i]), std::string::npos) << joined(r);
}

TEST(SceneValidator, TheTestScenesOfTheRunnerAreClean) {
  ValidationReport r = validate_scene_dir(SALON_SOURCE_DIR "/tests/scenes/runner", TypeRegistry::instance(), SpriteManifest{});
  EXPECT_TRUE(r.ok()) << joined(r);
  // Guards against passing on a folder where no scene was found, which would also have no
  // problems.
  EXPECT_EQ(r.files, 1);
}

TEST(SceneValidator, AMissingFolderIsAProblem) {
  ValidationReport r = validate_scene_dir(kFixtures / "nowhere", TypeRegistry::instance(), SpriteManifest{});
  EXPECT_FALSE(r.ok());
}

TEST(SceneValidator, SceneFileNamesCarryTheBuildIndex) {
  // The folder part is ignored and the leading zero does not matter. The digits must be followed
  // by an underscore, so "07spa.json" has no index.
  EXPECT_EQ(scene_file_index("scenes/07_spa.json"), 7);
  EXPECT_EQ(scene_file_index("00_title.json"), 0);
  EXPECT_EQ(scene_file_index("14_store.json"), 14);
  EXPECT_EQ(scene_file_index("spa.json"), std::nullopt);
  EXPECT_EQ(scene_file_index("07spa.json"), std::nullopt);
}

TEST(SceneValidator, FindsTheFirstSceneThatNeedsSprites) {
  EXPECT_EQ(first_scene_using_sprites(SALON_SOURCE_DIR "/tests/scenes/runner", TypeRegistry::instance()), std::nullopt);
  // The fixtures folder also holds malformed.json, which must neither be returned nor end the
  // search.
  auto uses = first_scene_using_sprites(kFixtures, TypeRegistry::instance());
  ASSERT_TRUE(uses);
  EXPECT_EQ(uses->filename(), "unknown_sprite.json");
}

}  // namespace
}  // namespace eng
