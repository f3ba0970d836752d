/*
 * Turns scene files into lists of problem strings. A file is read and composed once as JSON, then
 * built into objects by the loader; the JSON serves the duplicate-name check, while the built
 * objects serve the operation checks and the registered scene checks. The folder pass runs the
 * file pass on each sorted file and adds the build index rules, which need all the names together.
 * A separate query walks the same JSON to find a scene that sets a sprite.
 */
#include "platform/scene/validator.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine_types.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"

namespace eng {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Calls fn(desc, json_path, generated) for every object entry of a list and their children, in
// file order. A generator entry stands for its template, which counts as generated.
void for_each_object(const json& list, const std::string& path, bool generated,
                     const std::function<void(const json&, const std::string&, bool)>& fn) {
  // A missing or mistyped list simply yields no calls, which also ends the recursion for odd
  // "children" values.
  if (!list.is_array()) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    std::string p = path + "/" + std::to_string(i);
    if (!entry.is_object()) continue;
    const json* desc = &entry;
    bool gen = generated;
    // A generator is visited once through its template, however many objects it would expand to.
    // The path follows the real JSON, so a child of a template in entry 2 is reported as
    // /objects/2/generate/template/children/0.
    if (auto g = entry.find("generate"); g != entry.end()) {
      if (!g->is_object() || !g->contains("template")) continue;
      desc = &(*g)["template"];
      p += "/generate/template";
      gen = true;
    }
    if (!desc->is_object()) continue;
    fn(*desc, p, gen);
    // The flag is passed down, so everything below a template counts as generated too.
    if (auto c = desc->find("children"); c != desc->end()) for_each_object(*c, p + "/children", gen, fn);
  }
}

std::optional<json> read_json(const fs::path& file) { return read_scene_document(file).doc; }

// Objects the game finds by name must be told apart: generated pieces are found through their
// group, so only hand-written objects count.
void check_duplicate_names(const json& doc, const std::string& label, std::vector<std::string>& problems) {
  std::map<std::string, std::string> first_seen;
  // value() throws on JSON that is not an object, so callers must test is_object() first.
  for_each_object(doc.value("objects", json::array()), "/objects", false,
                  [&](const json& desc, const std::string& path, bool generated) {
                    if (generated) return;
                    auto n = desc.find("name");
                    if (n == desc.end() || !n->is_string()) return;
                    // emplace leaves an existing entry alone, so a third object with the same name
                    // is still reported against the first one's path.
                    auto [it, fresh] = first_seen.emplace(n->get<std::string>(), path + "/name");
                    if (!fresh)
                      problems.push_back(label + ": " + path + "/name: duplicate name '" + it->first +
                                         "' (first at " + it->second + ")");
                  });
}

// Returns the first match in root and walk order, or null when no object has the name. The walk
// continues after a match, hence the test on `found`.
Object* first_named(const std::vector<std::unique_ptr<Object>>& roots, const std::string& name) {
  Object* found = nullptr;
  for (auto& r : roots)
    r->walk([&](Object& o) {
      if (!found && o.name == name) found = &o;
    });
  return found;
}

// True if at least one component's type offers the operation; components without type information
// are passed over.
bool has_op(const Object& target, const std::string& op) {
  return std::any_of(target.components().begin(), target.components().end(),
                     [&](auto& c) { return c->type() && c->type()->op(op); });
}

std::string component_names(const Object& o) {
  std::string out;
  for (auto& c : o.components()) out += (out.empty() ? "" : ", ") + c->type_name();
  return out.empty() ? "none" : out;
}

// Components that name an operation of another object: which field holds the object and which
// hold operation names.
struct OpBinding {
  const char* type;
  const char* target_field;
  std::vector<const char*> op_fields;
};
const OpBinding kOpBindings[] = {
    {"UIButton", "target", {"op"}},
    {"SceneButton", "targetObject", {"ActionDown", "ActionUp"}},
};

// Works on built objects because an operation can only be judged by the components its target
// really has. Button bindings come from kOpBindings, tween completions from the scene's tween
// list.
void check_operations(const SceneLoadResult& scene, const std::string& label, std::vector<std::string>& problems) {
  auto report = [&](const std::string& where, const std::string& op, const Object& target) {
    problems.push_back(label + ": " + where + ": unknown operation '" + op + "' on '" + target.name +
                       "' (its components: " + component_names(target) + ")");
  };
  for (auto& root : scene.roots)
    root->walk([&](Object& o) {
      for (auto& c : o.components()) {
        const TypeInfo* t = c->type();
        if (!t) continue;
        for (const OpBinding& b : kOpBindings) {
          if (t->name != b.type) continue;
          const FieldDesc* tf = t->field(b.target_field);
          if (!tf) continue;
          // The field is read back as JSON, where an object reference appears as a name; a value
          // that is not a string means there is no target to check.
          json target_name = tf->get(*c);
          if (!target_name.is_string()) continue;
          Object* target = first_named(scene.roots, target_name);
          if (!target) continue;  // the loader reports the dangling reference
          for (const char* of : b.op_fields) {
            const FieldDesc* f = t->field(of);
            // A field the type lacks becomes a null json, which fails the string test below and is
            // skipped, as is an empty operation name.
            json op = f ? f->get(*c) : json();
            if (op.is_string() && !op.get<std::string>().empty() && !has_op(*target, op))
              report("object '" + o.path() + "' " + t->name + "." + of, op, *target);
          }
        }
      }
    });
  for (std::size_t i = 0; i < scene.tweens.size(); ++i) {
    const SceneTweenDef& d = scene.tweens[i];
    if (d.complete_target && !d.complete_op.empty() && !has_op(*d.complete_target, d.complete_op))
      report("/tweens/" + std::to_string(i) + "/on_complete/op", d.complete_op, *d.complete_target);
  }
}

}  // namespace

// "07_spa.json" gives two digits, then '_', so 7. Reading stops after four digits, which keeps
// stoi within int; "12345_x.json" is therefore refused, since its fifth character is not '_'.
std::optional<int> scene_file_index(const fs::path& file) {
  std::string name = file.filename().string();
  std::size_t digits = 0;
  while (digits < name.size() && digits < 4 && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits >= name.size() || name[digits] != '_') return std::nullopt;
  return std::stoi(name.substr(0, digits));
}

std::vector<fs::path> scene_files(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  // Directory order is unspecified; sorting makes reports repeatable and decides which file counts
  // as first.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
// The function-local static is built on first use, so a check can be registered even during static
// initialisation.
std::vector<SceneCheck>& scene_checks() {
  static std::vector<SceneCheck> checks;
  return checks;
}
}  // namespace

#ifndef __EMSCRIPTEN__
void register_scene_check(SceneCheck check) { scene_checks().push_back(std::move(check)); }
#endif

// Never stops at the first problem once the JSON is readable: loader errors, duplicate names,
// operations and registered checks all add to one report. Folder validation calls this per file,
// so register_engine_types must tolerate repeated calls.
ValidationReport validate_scene_file(const fs::path& file, const TypeRegistry& types, const SpriteManifest& sprites) {
  register_engine_types();
  ValidationReport report;
  report.files = 1;
  std::string label = file.string();
  SceneDocument read = read_scene_document(file);
  // Taken before the document is tested, so composition problems are reported even if there is no
  // usable JSON.
  report.problems = std::move(read.problems);
  if (!read.doc) {
    report.problems.push_back(read.error);
    return report;
  }
  std::optional<json>& doc = read.doc;
  // The kept list is empty: no objects from earlier scenes exist here for references to point at.
  SceneLoadResult scene = read_scene_json(*doc, label, types, sprites, {});
  report.problems.insert(report.problems.end(), scene.errors.begin(), scene.errors.end());
  if (doc->is_object()) check_duplicate_names(*doc, label, report.problems);
  check_operations(scene, label, report.problems);
  for (const SceneCheck& check : scene_checks())
    for (std::string& p : check(scene, label, sprites)) report.problems.push_back(std::move(p));
  return report;
}

ValidationReport validate_scene_dir(const fs::path& dir, const TypeRegistry& types, const SpriteManifest& sprites) {
  ValidationReport report;
  // A missing folder is a problem in itself, with `files` left at 0; scene_files alone would make
  // it look like an empty one.
  if (!fs::is_directory(dir)) {
    report.problems.push_back(dir.string() + ": no such scene folder");
    return report;
  }
  std::map<int, fs::path> by_index;
  for (const fs::path& file : scene_files(dir)) {
    ValidationReport one = validate_scene_file(file, types, sprites);
    report.files += one.files;
    report.problems.insert(report.problems.end(), one.problems.begin(), one.problems.end());
    std::string label = file.string();
    std::optional<int> index = scene_file_index(file);
    if (!index) {
      report.problems.push_back(label + ": the file name must start with its build index (\"07_spa.json\")");
      continue;
    }
    // Indexes are compared as numbers, so "07_a.json" and "7_b.json" clash; the later name in
    // sorted order is reported and the earlier keeps the index.
    if (auto [it, fresh] = by_index.emplace(*index, file); !fresh)
      report.problems.push_back(label + ": build index " + std::to_string(*index) + " is taken by " + it->second.string());
    // The file is read again because the file pass returns only its report. A document without
    // "index" is accepted, but a string "7" differs from the number 7.
    if (std::optional<json> doc = read_json(file); doc && doc->is_object() && doc->contains("index") &&
                                                   (*doc)["index"] != *index)
      report.problems.push_back(label + ": /index: " + (*doc)["index"].dump() + " differs from the file name's " +
                                std::to_string(*index));
  }
  return report;
}

std::optional<fs::path> first_scene_using_sprites(const fs::path& dir, const TypeRegistry& types) {
  register_engine_types();
  for (const fs::path& file : scene_files(dir)) {
    std::optional<json> doc = read_json(file);
    // Unusable files are passed over silently, since this query has no way to report problems.
    if (!doc || !doc->is_object()) continue;
    bool uses = false;
    for_each_object(doc->value("objects", json::array()), "/objects", false,
                    [&](const json& desc, const std::string&, bool) {
                      auto comps = desc.find("components");
                      // The walk cannot be cut short, so once a sprite is found the remaining
                      // objects return at once.
                      if (uses || comps == desc.end() || !comps->is_array()) return;
                      for (const json& c : *comps) {
                        const TypeInfo* t = c.is_object() && c.contains("type") && c["type"].is_string()
                                                ? types.find(c["type"].get<std::string>())
                                                : nullptr;
                        if (!t) continue;
                        for (auto& [key, value] : c.items()) {
                          const FieldDesc* f = t->field(key);
                          // The registered field kind decides, not the key's name; an empty sprite
                          // list needs no sprite and does not count.
                          if (f && ((f->kind == FieldKind::Sprite && value.is_string()) ||
                                    (f->kind == FieldKind::SpriteList && value.is_array() && !value.empty())))
                            uses = true;
                        }
                      }
                    });
    if (uses) return file;
  }
  return std::nullopt;
}

}  // namespace eng
