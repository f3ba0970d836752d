// Scenes built on another: each kind of change on a small base, the references that follow a
// rename, the changes that cannot be made, and bases read from files (nested, looping, outside
// the folder) as the loader and the scene check see them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_compose.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"

namespace eng {
namespace {

using nlohmann::json;

// The name "Ctl" occurs here in four roles: an exact target (Item1, tween "t"), the first part of
// a path (Item2's "Ctl/Sub"), an object's own name, and plain text in Label. The rename test tells
// them apart, so keep all four. Other tests count on three roots and on Label being the last, and
// on a generator entry that has no name of its own.
const json kBase = json::parse(R"({"index": 8, "name": "studio", "comment": "the base", "objects": [
  {"name": "Ctl", "components": [{"type": "AudioSource"}]},
  {"name": "Panel", "children": [
    {"name": "Item1", "components": [{"type": "UIButton", "target": "Ctl", "op": "a", "interactable": false}],
     "children": [{"name": "Lock"}]},
    {"name": "Item2", "components": [{"type": "UIButton", "target": "Ctl/Sub", "op": "a"}]},
    {"generate": {"shape": "grid", "origin": [0, 0], "cells": [2, 1], "step": 1, "template": {"name": "Piece{i}"}}}]},
  {"name": "Label", "components": [{"type": "Text", "text": "Ctl"}]}],
 "tweens": [{"id": "t", "target": "Ctl", "kind": "scale", "to": 1}]})");

// Builds a scene document around `changes` and composes it onto kBase. Keys in `extra` are merged
// last, so they add to the document or overwrite its keys. When composing gives no scene the
// result is a null json, whose "objects" has no entries, so the caller's expectations fail on
// content.
json compose(const json& changes, std::vector<std::string>& problems, json extra = json::object()) {
  register_engine_types();
  json doc = {{"name", "stage"}, {"base", "08_studio.json"}, {"changes", changes}};
  doc.update(extra);
  // Whatever file name is asked for, the answer is kBase, so "08_studio.json" need not exist and
  // these tests touch no disk.
  auto read = [](const std::string&, std::string&) -> std::optional<json> { return kBase; };
  std::optional<json> out = compose_scene(doc, "11_stage.json", read, problems);
  return out ? *out : json();
}

// "Ctl Panel(Item1(Lock) Item2 *) Label": the tree's names, a generator entry as "*".
std::string outline(const json& list) {
  std::string out;
  for (const json& e : list) {
    if (!out.empty()) out += " ";
    out += e.contains("generate") ? "*" : e.value("name", "?");
    // The check comes first because `e` is const, and reading a missing key of a const json is
    // undefined. A children list that is present but empty would print as "()", so the outline
    // also shows whether the key itself is gone.
    if (e.contains("children")) out += "(" + outline(e["children"]) + ")";
  }
  return out;
}

TEST(SceneCompose, EachChangeAppliesInOrderToTheSceneTheChangesBeforeItLeft) {
  struct Case {
    const char* changes;
    const char* outline;
  };
  const Case cases[] = {
      {R"([{"remove": ["Label", "Panel/Item2"]}])", "Ctl Panel(Item1(Lock) *)"},
      {R"([{"remove": "Panel/*"}])", "Ctl Panel(*) Label"},
      {R"([{"remove": ["Panel", "Item1"]}])", "Ctl Label"},
      {R"([{"remove": "Panel/#1"}])", "Ctl Panel(Item1(Lock) *) Label"},
      {R"([{"add": {"name": "Home"}, "after": "Ctl"}, {"add": [{"name": "A"}, {"name": "B"}], "before": "Panel/#0"}])",
       "Ctl Home Panel(A B Item1(Lock) Item2 *) Label"},
      {R"([{"add": {"name": "Bar"}, "into": "Lock"}, {"add": {"name": "End"}}])",
       "Ctl Panel(Item1(Lock(Bar)) Item2 *) Label End"},
      {R"([{"replace": "Item1", "with": {"name": "New"}}, {"edit": "New", "set": {"name": "Newer"}}])",
       "Ctl Panel(Newer Item2 *) Label"},
      {R"([{"edit": "Panel/*", "set": {"children": null, "active": false}}])", "Ctl Panel(Item1 Item2 *) Label"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    json out = compose(json::parse(c.changes), problems);
    EXPECT_TRUE(problems.empty()) << c.changes << ": " << (problems.empty() ? "" : problems[0]);
    EXPECT_EQ(outline(out["objects"]), c.outline) << c.changes;
  }
}

TEST(SceneCompose, TheFileNamesTheSceneAndAddsTweensToTheBasesOwn) {
  std::vector<std::string> problems;
  // An empty change list leaves the base's objects alone, so what differs comes from the file's
  // own top-level keys: index and name win over the base's, while the comment, which the file
  // lacks, is inherited.
  json out = compose(json::array(), problems, {{"index", 11}, {"tweens", json::parse(R"([{"id": "u"}])")}});
  EXPECT_EQ(out["index"], 11);
  EXPECT_EQ(out["name"], "stage");
  EXPECT_EQ(out["comment"], "the base");
  EXPECT_FALSE(out.contains("base") || out.contains("changes"));
  // The base's tween "t" comes first and the file's "u" is appended, so "u" is at position 1.
  ASSERT_EQ(out["tweens"].size(), 2u);
  EXPECT_EQ(out["tweens"][1]["id"], "u");
}

TEST(SceneCompose, ARenameCarriesEveryObjectReferenceButNoText) {
  std::vector<std::string> problems;
  json out = compose(json::parse(R"([{"rename": "Ctl", "to": "Stage"}])"), problems);
  // The message is evaluated only when the assertion fails, which is when problems[0] exists.
  ASSERT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(out["objects"][0]["name"], "Stage");
  EXPECT_EQ(out["objects"][1]["children"][0]["components"][0]["target"], "Stage");
  // Only the first part of the path is rewritten: "Ctl/Sub" becomes "Stage/Sub", although the base
  // has no object Sub.
  EXPECT_EQ(out["objects"][1]["children"][1]["components"][0]["target"], "Stage/Sub");
  EXPECT_EQ(out["tweens"][0]["target"], "Stage");
  // Label's text equals the old name exactly, yet stays, because the Text component's text is not
  // an object reference.
  EXPECT_EQ(out["objects"][2]["components"][0]["text"], "Ctl");
}

TEST(SceneCompose, FieldsAndComponentsAreReplacedOnlyWhereNamed) {
  std::vector<std::string> problems;
  // The changes build on one another. The edit sets op to "b" on both buttons and removes
  // "interactable", which Item2 never had, without a problem. The last change then swaps Item2's
  // button for one with op "c", and "keep" carries over its old target "Ctl/Sub". With an empty
  // "keep", Ctl's new component has just the fields written in "with".
  json out = compose(json::parse(R"([
    {"edit": "Panel/*", "fields": {"UIButton": {"interactable": null, "op": "b"}}},
    {"replace_component": "Ctl", "type": "AudioSource", "with": {"type": "Text", "text": "hi"}, "keep": []},
    {"replace_component": "Item2", "type": "UIButton", "with": {"type": "UIButton", "op": "c"}, "keep": ["target"]}])"),
                     problems);
  ASSERT_TRUE(problems.empty()) << problems[0];
  json item1 = out["objects"][1]["children"][0]["components"][0];
  EXPECT_FALSE(item1.contains("interactable"));
  EXPECT_EQ(item1["op"], "b");
  EXPECT_EQ(out["objects"][0]["components"], json::parse(R"([{"type": "Text", "text": "hi"}])"));
  EXPECT_EQ(out["objects"][1]["children"][1]["components"][0],
            json::parse(R"({"type": "UIButton", "op": "c", "target": "Ctl/Sub"})"));
}

TEST(SceneCompose, AChangeThatCannotBeMadeIsReportedAndTheOthersStillApply) {
  struct Case {
    const char* change;
    const char* problem;
  };
  // Each expected text is a fragment of the message, and the first also pins the file name in
  // front of the place. The place is a path into the changing file, down to the list entry at
  // fault, as in "remove/1". Piece1 is not found because it is a name the generator's template
  // would produce, not an object written in the base.
  const Case cases[] = {
      {R"({"remove": "Back"})", "11_stage.json: /changes/0/remove: no object 'Back' in the base scene"},
      {R"({"remove": ["Panel/Item1", "Panel/Nope"]})", "/changes/0/remove/1: no object 'Panel/Nope'"},
      {R"({"edit": "Piece1", "set": {}})", "no object 'Piece1'"},
      {R"({"remove": "Ctl", "rename": "Ctl", "to": "X"})", "a change does one thing"},
      {R"({"move": "Ctl"})", "a change needs one of remove, rename"},
      {R"({"remove": "Ctl", "into": "Panel"})", "/changes/0/into: unknown key 'into' of a remove change"},
      {R"({"rename": "Ctl"})", "/changes/0/to: a rename needs the new name"},
      {R"({"edit": "Ctl", "fields": {"UIButton": {"op": "x"}}})", "/changes/0/fields/UIButton: no UIButton on the objects edited"},
      {R"({"replace_component": "Ctl", "type": "Sprite", "with": {"type": "Text"}})", "/changes/0/type: no Sprite on 'Ctl'"},
      {R"({"replace_component": "Ctl", "type": "AudioSource", "with": {"type": "Text"}, "keep": ["clip"]})",
       "/changes/0/keep/0: the replaced AudioSource has no field 'clip'"},
      {R"({"add": {"name": "A"}, "into": "Ctl", "after": "Ctl"})", "an add goes into, after or before one place"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    // The faulty change sits at index 0, matching the "/changes/0" in the expected places, and a
    // valid one follows it.
    json out = compose(json::array({json::parse(c.change), json::parse(R"({"remove": "Label"})")}), problems);
    ASSERT_EQ(problems.size(), 1u) << c.change;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.change << "\n  " << problems[0];
    // Three roots less Label makes two. A refused change that had still removed Ctl would leave
    // one.
    EXPECT_EQ(out["objects"].size(), 2u) << c.change << ": the later change was not made";
  }
}

class SceneFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder. Each
  // test starts with an empty one, which matters because the folder check looks at every scene in
  // it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scene_compose_" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the next read. Writing a name again replaces the old content.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(SceneFiles, BasesOfBasesComposeAndTheSceneCheckSeesTheComposedScene) {
  // Composed step by step: Girl and Back, then Girl alone, then Girl and Btn. Each index agrees
  // with its file name's number, so the folder check has nothing else to report.
  write("00_a.json", R"({"index": 0, "name": "a", "objects": [{"name": "Girl"}, {"name": "Back"}]})");
  write("01_b.json", R"({"index": 1, "name": "b", "base": "00_a.json", "changes": [{"remove": "Back"}]})");
  write("02_c.json", R"({"index": 2, "name": "c", "base": "01_b.json",
    "changes": [{"add": {"name": "Btn", "components": [{"type": "UIButton", "target": "Back", "op": "x"}]}}]})");
  SceneLoadResult loaded = read_scene_file(dir / "02_c.json", TypeRegistry::instance(), SpriteManifest{}, {});
  ASSERT_EQ(loaded.roots.size(), 2u);
  EXPECT_EQ(loaded.name, "c");
  EXPECT_EQ(loaded.roots[1]->name, "Btn");
  // The reference to what the middle scene removed dangles in the composed scene.
  ValidationReport r = validate_scene_dir(dir, TypeRegistry::instance(), SpriteManifest{});
  ASSERT_EQ(r.problems.size(), 1u) << r.problems[0];
  // The place is counted in the composed scene, where Btn is the second root; in 02_c.json itself
  // the button is written under "changes".
  EXPECT_NE(r.problems[0].find("02_c.json: /objects/1/components/0/target: no object named 'Back'"), std::string::npos)
      << r.problems[0];
}

// The loader keeps a composed scene for the next load: a change to the base, even one of the
// same length made at once, must reach it.
TEST_F(SceneFiles, ALoadAfterTheBaseChangedSeesTheChange) {
  write("00_a.json", R"({"name": "a", "objects": [{"name": "Girl"}]})");
  write("01_b.json", R"({"name": "b", "base": "00_a.json", "changes": [{"add": {"name": "Btn"}}]})");
  auto first_root = [&] {
    // `at` throws on a load that gave no roots, so a failed load fails the test instead of reading
    // past the end.
    return read_scene_file(dir / "01_b.json", TypeRegistry::instance(), SpriteManifest{}, {}).roots.at(0)->name;
  };
  EXPECT_EQ(first_root(), "Girl");
  EXPECT_EQ(first_root(), "Girl");
  // "Girl" and "Lady" have the same length, so the file size does not give the change away.
  // 01_b.json, the file being loaded, is not touched.
  write("00_a.json", R"({"name": "a", "objects": [{"name": "Lady"}]})");
  EXPECT_EQ(first_root(), "Lady");
}

TEST_F(SceneFiles, ABaseThatCannotBeReadIsReportedNamingTheFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* problem;
  };
  // A scene that is its own base is stopped by the nesting limit. For a missing or malformed base
  // the error names the base file, not the scene that asked for it.
  const Case cases[] = {
      {"03_loop.json", R"({"name": "loop", "base": "03_loop.json", "changes": []})", "bases nest deeper than 8"},
      {"04_far.json", R"({"name": "far", "base": "../04_far.json"})", "04_far.json: /base: expected the file name of a scene in the same folder"},
      {"05_gone.json", R"({"name": "gone", "base": "99_none.json"})", "99_none.json: cannot open the scene file"},
      {"06_bad.json", R"({"name": "bad", "base": "07_broken.json"})", "07_broken.json: byte"},
  };
  // Written before the loop because 06_bad.json uses it as its base.
  write("07_broken.json", "{ not json");
  for (const Case& c : cases) {
    write(c.file, c.text);
    SceneLoadResult loaded = read_scene_file(dir / c.file, TypeRegistry::instance(), SpriteManifest{}, {});
    ASSERT_FALSE(loaded.errors.empty()) << c.file;
    EXPECT_NE(loaded.errors[0].find(c.problem), std::string::npos) << c.file << "\n  " << loaded.errors[0];
  }
}

}  // namespace
}  // namespace eng
