/*
 * Tests whether a level map's scene holds what the map needs to be played and returns the problems
 * found as lines of text. check_level_map first looks for fixed objects and button operations over
 * the whole scene. It then merges what the stage scenes in the same folder let the player win, and
 * goes through the levels by number, comparing previews, locks and prices with that. The helpers
 * search object trees and accept null where an object may be missing, so one gap does not stop the
 * rest of the report. The function is handed to the scene checks during static initialisation.
 */
#include "match/MatchSceneCheck.h"

#include <filesystem>
#include <string_view>

#include "core/SavedKeys.h"
#include "core/PopupSlide.h"
#include "core/SceneCatalogue.h"
#include "core/SoundCues.h"
#include "match/Level_Selection_Script.h"
#include "match/MatchNames.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"

namespace match {

namespace M = MatchObjects;

namespace {

// The walk cannot be stopped early, so once found is true the remaining objects are visited
// without another lookup.
template <class C>
bool has_component(const std::vector<std::unique_ptr<eng::Object>>& roots) {
  bool found = false;
  for (auto& root : roots)
    root->walk([&](eng::Object& o) { found = found || o.get<C>() != nullptr; });
  return found;
}

// Built by appending: gcc 12 warns falsely about a literal + std::string temporary.
std::string in_quotes(std::string_view s) {
  std::string r;
  r += '\'';
  r += s;
  r += '\'';
  return r;
}

// With several objects of the same name the first one in walk order wins, as found is not
// overwritten once set. Returns null when no object matches.
eng::Object* find_named(const std::vector<std::unique_ptr<eng::Object>>& roots, std::string_view name) {
  eng::Object* found = nullptr;
  for (auto& root : roots)
    root->walk([&](eng::Object& o) {
      if (!found && o.name == name) found = &o;
    });
  return found;
}

// Returns a reference, so the empty result must be a static string that outlives the call. Empty
// stands for a null object, an object without a sprite component and a component without an image
// alike.
const std::string& sprite_name(const eng::Object* o) {
  static const std::string none;
  const auto* s = o ? o->get<eng::Sprite>() : nullptr;
  return s && s->sprite ? s->sprite->name : none;
}

// Follows child indexes, not names: a path of {2, 1} means child 2 of the preview, then its child
// 1, while {2, -1} stops at child 2. The first index is cast to an unsigned type and must be 0 or
// more. Null if a step is missing.
eng::Object* preview_image(eng::Object& level, const M::PreviewImage& image) {
  eng::Object* preview = level.child(M::kPreviewChild);
  eng::Object* o = preview ? preview->child(static_cast<std::size_t>(image.path[0])) : nullptr;
  if (o && image.path[1] >= 0) o = o->child(static_cast<std::size_t>(image.path[1]));
  return o;
}

// Spells out where an image should be when there is no object to ask for its path; {2, 1} ends in
// "/#2/#1" and {2, -1} in "/#2".
std::string image_path(const eng::Object& level, const M::PreviewImage& image) {
  std::string p = level.name + "/#" + std::to_string(M::kPreviewChild) + "/#" + std::to_string(image.path[0]);
  if (image.path[1] >= 0) p += "/#" + std::to_string(image.path[1]);
  return p;
}

// The stages' scenes beside the map's file, read without running them.
std::vector<eng::SceneLoadResult> stages_beside(const std::string& label, const eng::SpriteManifest& sprites) {
  std::vector<eng::SceneLoadResult> out;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(label).parent_path();
  // The label doubles as the map's file path. Without an existing folder the list stays empty,
  // which later skips the check that levels can be won. The error code overload keeps a failed
  // lookup from throwing.
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& file : eng::scene_files(dir)) {
    auto index = eng::scene_file_index(file);
    if (index != SceneCatalogue::LevelMakeup && index != SceneCatalogue::LevelDressup) continue;
    out.push_back(eng::read_scene_file(file, eng::TypeRegistry::instance(), sprites, {}));
  }
  return out;
}

}  // namespace

std::vector<std::string> check_level_map(const eng::SceneLoadResult& scene, const std::string& label,
                                         const eng::SpriteManifest& sprites) {
  std::vector<std::string> problems;
  if (!has_component<Level_Selection_Script>(scene.roots)) return problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };

  auto need = [&](std::string_view n) {
    if (!find_named(scene.roots, n)) report("the level map needs an object named " + in_quotes(n));
  };
  for (std::string_view n : M::kMapObjects) need(n);
  for (int r = 1; r <= SoundCues::kVariants; ++r) need("Button_Sound" + std::to_string(r));
  for (std::string_view cue : {PopupSlide::kShowSound, PopupSlide::kHideSound}) need(cue);
  // std::less<> lets the set be searched with a string_view without building a string first.
  std::set<std::string, std::less<>> ops;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (auto* b = o.get<eng::UIButton>()) ops.insert(b->op);
    });
  for (std::string_view op : M::kMapOperations)
    if (!ops.count(op)) report("no button of the level map calls " + std::string(op));

  // Union over the stages: a value counts as winnable if at least one stage offers it.
  // winnable[field] creates the entry even when values is empty, so a field that is judged but has
  // nothing on offer fails its levels below instead of being skipped as unjudged.
  Winnable winnable;
  for (const auto& stage : stages_beside(label, sprites))
    for (auto& [field, values] : winnable_targets(stage)) winnable[field].insert(values.begin(), values.end());

  for (int n = 1; n <= M::kLevels; ++n) {
    const std::string name = SavedKeys::level_key(n);
    const std::string star = name + std::string(M::kStarSuffix);
    if (eng::Object* s = find_named(scene.roots, star)) {
      if (sprite_name(s).empty()) report("star '" + s->path() + "' has no image");
    } else {
      report("the star image '" + star + "' is missing");
    }
    eng::Object* level = find_named(scene.roots, name);
    if (!level) {
      report("the level button '" + name + "' is missing");
      // Preview, lock and price all hang below the button, so nothing more can be checked for this
      // level.
      continue;
    }
    auto* button = level->get<eng::UIButton>();
    if (!button || button->op != M::kLevelOp) report(in_quotes(level->path()) + " needs a button calling level_btn");

    for (const auto& image : M::kPreviewImages) {
      eng::Object* o = preview_image(*level, image);
      // A non-empty name proves that o is not null, which the message about an unwinnable level
      // relies on. In the empty case o may be null and the path is spelled out instead.
      const std::string& value = sprite_name(o);
      if (value.empty()) {
        report("level " + name + ": the preview image '" + (o ? o->path() : image_path(*level, image)) + "' (" +
               std::string(image.field) + ") has no image");
        continue;
      }
      // A field that no stage beside the map judges is not checked here.
      auto w = winnable.find(image.field);
      if (w == winnable.end()) continue;
      if (!w->second.count(value))
        report("level " + name + " cannot be won: no stage offers its " + std::string(image.field) + " '" + value +
               "' (" + o->path() + ")");
    }

    eng::Object* lock = level->child(M::kLockChild);
    // Levels below kFirstLockedLevel may keep a lock child as long as it is inactive. They need no
    // price, so the rest of the loop is skipped for them.
    if (n < M::kFirstLockedLevel) {
      if ((lock && lock->active_self()) || !button || !button->enabled())
        report("level " + name + " must be open from the start: its button enabled, no lock shown");
      continue;
    }
    if (!lock) {
      report("level " + name + " needs its lock overlay as child " + std::to_string(M::kLockChild));
      continue;
    }
    eng::Object* lock_button = lock->child(M::kLockButtonChild);
    auto* lb = lock_button ? lock_button->get<eng::UIButton>() : nullptr;
    if (!lb || lb->op != M::kLockedLevelOp) {
      std::string where = lock->path();
      where += "/#0";
      report(in_quotes(where) + " must be the lock button calling level_locked_btn");
    }
    // Label and price are read through Level_Selection_Script's own functions, so the check and
    // that class agree on where the price is and what counts as one.
    eng::Object* price = Level_Selection_Script::price_label(*level);
    auto* text = price ? price->get<eng::TextLabel>() : nullptr;
    if (!text) {
      report("level " + name + " needs a price label at '" + lock->path() + "/#1/#0'");
    } else if (!Level_Selection_Script::read_price(text->text)) {
      report("level " + name + ": the price '" + text->text + "' at '" + price->path() +
             "' is not a whole number of coins of 0 or more");
    }
  }
  return problems;
}

namespace {
// The value itself is not read: initialising it is what makes the registration run.
const bool registered = [] {
  eng::register_scene_check(check_level_map);
  return true;
}();
}  // namespace

}  // namespace match
