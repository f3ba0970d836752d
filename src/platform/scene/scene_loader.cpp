/*
 * Turns a scene file into a tree of objects with components plus a list of tween definitions,
 * collecting mistakes as text so that one load can report many. read_scene_file obtains the
 * composed document, kept from an earlier load if its files are unchanged, and read_scene_json
 * leads a Builder through it. The order is fixed: build all objects, set component fields, read
 * tweens, because the last two look objects up by name and need the finished tree. Generator
 * entries are turned into ordinary entries on the way. The Builder holds pointers into the
 * document and its own generated entries, so both must last until the fields are set.
 */
#include "platform/scene/scene_loader.h"

#include "platform/base/printable.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/data_file.h"
#include "platform/base/json_nesting.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_compose.h"
#include "platform/tween/ease.h"

namespace eng {

using nlohmann::json;

namespace {

// A component whose fields are still to be set. `desc` is not owned: it points into the scene
// document or into Builder's generated entries.
struct PendingFields {
  Component* comp;
  const json* desc;
  std::string path;
};

// Doubles as the context handed to field setters: they resolve object and sprite names through it
// and report errors without knowing which field they are working on, since field_path_ says so.
class Builder : public FieldContext {
 public:
  Builder(std::string label, const TypeRegistry& types, const SpriteManifest& sprites,
          const std::vector<std::unique_ptr<Object>>& kept, SceneLoadResult& out)
      : label_(std::move(label)), types_(types), sprites_(sprites), kept_(kept), out_(out) {}

  void err(const std::string& path, const std::string& problem) { out_.errors.push_back(label_ + ": " + path + ": " + problem); }
  void error(const std::string& problem) override { err(field_path_, problem); }

  Object* resolve_object(const std::string& name) override {
    if (Object* o = lookup(name)) return o;
    error("no object named '" + name + "'");
    return nullptr;
  }

  SpriteRef resolve_sprite(const std::string& id) override {
    if (const SpriteDef* d = sprites_.by_id(id)) return d;
    error("unknown sprite '" + id + "'");
    return nullptr;
  }

  // Name or "A/B" or "A/#0" path, first match in hierarchy order, inactive objects included.
  Object* lookup(const std::string& name) {
    // Only the first step is searched for at any depth; each later step goes to a child of the
    // object found so far. The first object named `head` is settled on, and no other of that name
    // is tried if the rest of the path fails.
    std::size_t slash = name.find('/');
    std::string head = name.substr(0, slash);
    Object* cur = nullptr;
    auto visit = [&](auto& self, Object& o) -> void {
      if (cur) return;
      if (o.name == head) { cur = &o; return; }
      for (auto& c : o.children()) self(self, *c);
    };
    // The scene being loaded is searched before the kept objects, so its own object wins when both
    // have the name.
    for (auto& r : out_.roots) visit(visit, *r);
    for (auto& r : kept_) visit(visit, *r);
    while (cur && slash != std::string::npos) {
      std::string rest = name.substr(slash + 1);
      slash = rest.find('/');
      std::string part = rest.substr(0, slash);
      // The slash was found within `rest` and has to become an index into `name`. For "A/B/C" rest
      // is "B/C" with its slash at 1; adding 5 - 3 gives 3, the second slash of the full path.
      if (slash != std::string::npos) slash += name.size() - rest.size();
      if (!part.empty() && part[0] == '#') {
        char* end = nullptr;
        long idx = std::strtol(part.c_str() + 1, &end, 10);
        // Text after the digits or a negative number gives null, and child() gives null for an
        // index past the end; either way the loop stops and the lookup fails.
        cur = (*end == 0 && idx >= 0) ? cur->child(static_cast<std::size_t>(idx)) : nullptr;
      } else {
        cur = cur->child(part);
      }
    }
    return cur;
  }

  // Returns null only when the entry is not an object. Other mistakes are reported and the object
  // is built without the faulty part, so its children are still read and checked.
  std::unique_ptr<Object> build(const json& desc, const std::string& path) {
    if (!desc.is_object()) { err(path, "expected an object"); return nullptr; }
    auto o = std::make_unique<Object>();
    if (auto it = desc.find("name"); it != desc.end() && it->is_string()) o->name = *it;
    else err(path + "/name", "every object needs a name");
    for (auto& [key, value] : desc.items()) {
      std::string p = path + "/" + key;
      if (key == "name" || key == "children" || key == "components") continue;
      if (key == "tag") { if (value.is_string()) o->tag = value; else err(p, "expected a text"); }
      else if (key == "active") { if (value.is_boolean()) o->set_active(value.get<bool>()); else err(p, "expected true or false"); }
      else if (key == "pos") { Vec3 v; if (read_vec(value, v, p)) o->set_local_position(v); }
      else if (key == "rot") { if (value.is_number()) o->set_local_rotation(value.get<float>()); else err(p, "expected a number"); }
      else if (key == "scale") {
        // A single number scales both axes alike; from a list of three the last is ignored, as
        // scale has no depth.
        if (value.is_number()) o->set_local_scale({value.get<float>(), value.get<float>()});
        else { Vec3 v; if (read_vec(value, v, p)) o->set_local_scale({v.x, v.y}); }
      } else if (key == "comment") {
      } else {
        err(p, "unknown object key '" + key + "'");
      }
    }
    if (auto it = desc.find("components"); it != desc.end()) {
      if (!it->is_array()) err(path + "/components", "expected a list");
      else
        for (std::size_t i = 0; i < it->size(); ++i) add_component(*o, (*it)[i], path + "/components/" + std::to_string(i));
    }
    if (auto it = desc.find("children"); it != desc.end()) build_children(*o, *it, path + "/children");
    return o;
  }

  void build_children(Object& parent, const json& list, const std::string& path) {
    if (!list.is_array()) { err(path, "expected a list"); return; }
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string p = path + "/" + std::to_string(i);
      for (auto& entry : expand(list[i], p))
        if (auto c = build(*entry.first, entry.second)) parent.add_child(std::move(c));
    }
  }

  // A generator entry becomes many entries; anything else is itself. Generated entries are kept
  // until the fields are set, which happens after the whole tree is built.
  std::vector<std::pair<const json*, std::string>> expand(const json& entry, const std::string& path) {
    std::vector<std::pair<const json*, std::string>> out;
    if (entry.is_object() && entry.contains("generate")) {
      // `list` must stay valid after this call, since pending_ keeps pointers into it. A deque
      // does not move its elements when more are added at the end.
      const json& list = generated_.emplace_back(expand_generator(entry["generate"], path + "/generate", out_errors_));
      // expand_generator knows the path but not the file, so its messages are gathered apart and
      // given the label here.
      for (auto& e : out_errors_) out_.errors.push_back(label_ + ": " + e);
      out_errors_.clear();
      // An entry's path names the generator and the piece, such as "/objects/2/generate[0]", so
      // that an error in a template can be traced to the written entry.
      for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(&list[i], path + "/generate[" + std::to_string(i) + "]");
    } else {
      out.emplace_back(&entry, path);
    }
    return out;
  }

  void add_component(Object& o, const json& desc, const std::string& path) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
      err(path, "a component needs a \"type\"");
      return;
    }
    std::string type = desc["type"];
    const TypeInfo* t = types_.find(type);
    if (!t) { err(path + "/type", "unknown component '" + type + "'"); return; }
    auto c = t->create();
    if (auto it = desc.find("enabled"); it != desc.end()) {
      if (it->is_boolean()) c->set_enabled(it->get<bool>());
      else err(path + "/enabled", "expected true or false");
    }
    // Hooks are kept from running: the fields have not been set yet, so game code would see only
    // default values.
    Component& added = o.attach(std::move(c), false);
    pending_.push_back({&added, &desc, path});
  }

  // Must come after all roots are built: a field may refer to an object that is written later in
  // the file.
  void set_fields() {
    for (auto& p : pending_) {
      const TypeInfo* t = p.comp->type();
      for (auto& [key, value] : p.desc->items()) {
        if (key == "type" || key == "enabled" || key == "comment") continue;
        // Set before any report or setter call, because error() takes its path from here.
        field_path_ = p.path + "/" + key;
        const FieldDesc* f = t->field(key);
        if (!f) { error("unknown field '" + key + "' of " + t->name); continue; }
        f->set(*p.comp, value, *this);
      }
    }
  }

  // Needs the finished tree, as targets are resolved on the spot. A tween with mistakes is
  // reported and still added to the result; only an entry that is not an object is left out.
  void read_tweens(const json& list) {
    if (!list.is_array()) { err("/tweens", "expected a list"); return; }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& s = list[i];
      std::string p = "/tweens/" + std::to_string(i);
      if (!s.is_object()) { err(p, "expected an object"); continue; }
      SceneTweenDef d;
      field_path_ = p;
      // Gives an empty text both for a missing key and for a wrong type, and reports only the
      // latter; whether a key is required is decided where it is used.
      auto text = [&](const char* k) -> std::string {
        auto it = s.find(k);
        if (it == s.end()) return {};
        if (!it->is_string()) { err(p + "/" + k, "expected a text"); return {}; }
        return *it;
      };
      d.id = text("id");
      if (d.id.empty()) err(p + "/id", "every scene tween needs an id");
      std::string target = text("target");
      field_path_ = p + "/target";
      // An unknown name is reported by resolve_object and leaves an empty handle, since Ref takes
      // a null pointer as no target.
      if (!target.empty()) d.target = Ref<Object>(resolve_object(target));
      else err(p + "/target", "every scene tween needs a target");
      std::string kind = text("kind");
      static const std::pair<const char*, TweenKind> kinds[] = {
          {"move", TweenKind::LocalMove}, {"world_move", TweenKind::WorldMove}, {"rotate", TweenKind::LocalRotate},
          {"scale", TweenKind::Scale}, {"alpha", TweenKind::Alpha}, {"color", TweenKind::Color}};
      bool found = false;
      for (auto& [n, k] : kinds)
        if (kind == n) { d.kind = k; found = true; }
      if (!found) err(p + "/kind", "unknown tween kind '" + kind + "' (move, world_move, rotate, scale, alpha, color)");
      auto values = [&](const char* k, TweenValue& v) -> bool {
        auto it = s.find(k);
        if (it == s.end()) return false;
        // One number fills the first two values, so "scale": 2 grows both axes. Alpha and rotation
        // have a single value, so the second is cleared again; d.kind must therefore be known
        // before this is called.
        if (it->is_number()) { v = {it->get<float>(), it->get<float>(), 0, 0}; if (d.kind == TweenKind::Alpha || d.kind == TweenKind::LocalRotate) v[1] = 0; return true; }
        if (it->is_array() && it->size() >= 1 && it->size() <= 4) {
          for (std::size_t j = 0; j < it->size(); ++j) {
            if (!(*it)[j].is_number()) { err(p + "/" + k, "expected numbers"); return false; }
            v[j] = (*it)[j].get<float>();
          }
          return true;
        }
        err(p + "/" + k, "expected a number or a list of numbers");
        return false;
      };
      if (!values("to", d.to)) err(p + "/to", "every scene tween needs a \"to\" value");
      // Records whether a usable start value was given; a missing "from" is no error.
      d.has_from = values("from", d.from);
      // These optional keys keep the defaults of SceneTweenDef when they are missing or of another
      // type, and nothing is reported.
      if (auto it = s.find("duration"); it != s.end() && it->is_number()) d.duration = *it;
      if (auto it = s.find("delay"); it != s.end() && it->is_number()) d.delay = *it;
      if (auto it = s.find("loops"); it != s.end() && it->is_number_integer()) d.loops = *it;
      if (auto it = s.find("yoyo"); it != s.end() && it->is_boolean()) d.yoyo = *it;
      if (auto it = s.find("autoplay"); it != s.end() && it->is_boolean()) d.autoplay = *it;
      std::string ease = text("ease");
      if (auto e = ease_from_name(ease)) d.ease = *e;
      else err(p + "/ease", "unknown ease '" + ease + "'");
      if (auto it = s.find("on_complete"); it != s.end()) {
        if (it->is_object() && it->contains("target") && it->contains("op") && (*it)["op"].is_string() &&
            (*it)["target"].is_string()) {
          field_path_ = p + "/on_complete/target";
          d.complete_target = Ref<Object>(resolve_object((*it)["target"]));
          d.complete_op = (*it)["op"];
        } else {
          err(p + "/on_complete", "expected {\"target\": name, \"op\": operation}");
        }
      }
      if (d.kind == TweenKind::LocalMove && d.target && !s["to"].is_number() && s["to"].size() == 2)
        d.to[2] = d.target->local_position().z;
      out_.tweens.push_back(std::move(d));
    }
  }

  // `out` is written only when all the elements are numbers, so a faulty value leaves the caller's
  // default. A pair gets depth 0.
  bool read_vec(const json& v, Vec3& out, const std::string& p) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) { err(p, "expected [x, y] or [x, y, z]"); return false; }
    for (auto& e : v)
      if (!e.is_number()) { err(p, "expected numbers"); return false; }
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    return true;
  }

 private:
  std::string label_;
  const TypeRegistry& types_;
  const SpriteManifest& sprites_;
  // Objects from outside this document, searched for names but not changed here.
  const std::vector<std::unique_ptr<Object>>& kept_;
  SceneLoadResult& out_;
  std::vector<PendingFields> pending_;
  std::string field_path_;
  std::vector<std::string> out_errors_;
  std::deque<json> generated_;
};

}  // namespace

SceneLoadResult read_scene_json(const json& doc, const std::string& label, const TypeRegistry& types,
                                const SpriteManifest& sprites, const std::vector<std::unique_ptr<Object>>& kept) {
  // The Builder writes straight into `out`, both roots and errors, so its lookups see each root as
  // soon as it has been added.
  SceneLoadResult out;
  Builder b(label, types, sprites, kept, out);
  if (!doc.is_object()) { b.err("/", "a scene file holds one JSON object"); return out; }
  if (auto it = doc.find("index"); it != doc.end()) {
    if (it->is_number_integer()) out.index = *it; else b.err("/index", "expected an integer");
  }
  if (auto it = doc.find("name"); it != doc.end() && it->is_string()) out.name = *it;
  else b.err("/name", "a scene needs a name");
  // Unknown keys are reported, not ignored, so that a misspelt one is noticed; the load goes on
  // all the same.
  for (auto& [key, value] : doc.items())
    if (key != "index" && key != "name" && key != "objects" && key != "tweens" && key != "comment")
      b.err("/" + key, "unknown scene key '" + key + "'");
  auto objs = doc.find("objects");
  if (objs == doc.end() || !objs->is_array()) { b.err("/objects", "a scene needs a list of objects"); return out; }
  for (std::size_t i = 0; i < objs->size(); ++i) {
    std::string p = "/objects/" + std::to_string(i);
    for (auto& entry : b.expand((*objs)[i], p))
      if (auto o = b.build(*entry.first, entry.second)) out.roots.push_back(std::move(o));
  }
  // The components' fields come before the tweens and after the whole tree, for the lookups by
  // name in both.
  b.set_fields();
  if (auto it = doc.find("tweens"); it != doc.end()) b.read_tweens(*it);
  // Means that the document had a usable list of objects, not that it was free of mistakes: errors
  // do not clear it, so callers have to look at both.
  out.ok = true;
  return out;
}

namespace {

// What a file holds, to tell whether a kept document is still what the files say (a time stamp
// can miss a rewrite within its tick; reading a scene file costs little beside parsing it).
struct FileStamp {
  // Size and hash are compared together; the hash is used only within the running process and is
  // not stored anywhere.
  std::size_t size = 0;
  std::size_t hash = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text = whole_file(in);
  return FileStamp{text.size(), std::hash<std::string>{}(text)};
}

// A scene built on another costs its base's parsing and the composing on every load; the composed
// document is kept (one per such scene) and used again while none of its files has changed.
struct ComposedScene {
  // The scene's own file and each base it was built on, since a change to any of them makes the
  // composed document out of date.
  std::vector<std::pair<std::filesystem::path, FileStamp>> files;
  std::shared_ptr<const SceneDocument> read;
};

std::shared_ptr<const SceneDocument> composed_document(const std::filesystem::path& file) {
  // The lock is held while files are read and parsed, so two threads asking for the same scene do
  // not both compose it. Bases go through read_document, which does not take this lock, so a chain
  // of bases cannot block itself.
  static std::mutex guard;
  static std::map<std::string, ComposedScene> kept;
  std::lock_guard lock(guard);
  auto it = kept.find(file.string());
  if (it != kept.end()) {
    bool current = true;
    // A file that can no longer be opened has no stamp, which differs from the kept one, so the
    // scene is read again and the failure is reported.
    for (auto& [f, stamp] : it->second.files) current = current && stamp_of(f) == stamp;
    if (current) return it->second.read;
    kept.erase(it);
  }
  auto read = std::make_shared<SceneDocument>(read_scene_document(file));
  // A scene in a single file is not kept, as there is no composing to save. A failed read is not
  // kept either, so the next load tries afresh.
  if (!read->doc || read->sources.size() < 2) return read;
  ComposedScene entry{{}, read};
  for (const auto& f : read->sources) {
    std::optional<FileStamp> s = stamp_of(f);
    if (!s) return read;
    entry.files.emplace_back(f, *s);
  }
  // Problems found while composing are part of the kept result, so loads served from here report
  // them again.
  kept[file.string()] = std::move(entry);
  return read;
}

}  // namespace

SceneLoadResult read_scene_file(const std::filesystem::path& file, const TypeRegistry& types,
                                const SpriteManifest& sprites, const std::vector<std::unique_ptr<Object>>& kept) {
  std::string label = file.string();
  std::shared_ptr<const SceneDocument> read = composed_document(file);
  if (!read->doc) {
    SceneLoadResult r;
    // Problems of the bases and changes come first and the reason that stopped the load comes
    // last.
    r.errors = read->problems;
    r.errors.push_back(read->error);
    return r;
  }
  // The label is the scene asked for and paths count entries of the composed document, so
  // "/objects/5" may be an entry that came from a base or has shifted through a change.
  SceneLoadResult r = read_scene_json(*read->doc, label, types, sprites, kept);
  r.errors.insert(r.errors.begin(), read->problems.begin(), read->problems.end());
  return r;
}

namespace {
// Reads one file and, through read_base, the chain of bases under it. On success `doc` is already
// composed and names no base. On failure `doc` is empty and `error` holds the reason; `sources`
// lists the files tried in either case.
SceneDocument read_document(const std::filesystem::path& file, int depth) {
  const std::string label = file.string();
  SceneDocument out;
  out.sources.push_back(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.error = label + ": cannot open the scene file";
    return out;
  }
  const std::string text = whole_file(in);
  std::string compact;
  // Checked before parsing, as the functions that later walk the document call themselves once per
  // level and would go as deep as the file does.
  if (auto at = json_nesting_past(text, kMaxSceneNesting, compact)) {
    out.error = label + ": byte " + std::to_string(*at) + ": nested deeper than " + std::to_string(kMaxSceneNesting) +
                " levels; the file is refused";
    return out;
  }
  try {
    out.doc = json::parse(compact);
  } catch (const json::exception&) {
    // Parsed again as written, so that the message gives the byte of the file.
    try {
      out.doc = json::parse(text);
    } catch (const json::parse_error& e) {
      out.error = label + ": byte " + std::to_string(e.byte) + ": malformed JSON: " + printable(e.what());
    } catch (const json::exception& e) {  // a number out of range
      out.error = label + ": malformed JSON: " + printable(e.what());
    }
  }
  if (!out.doc) return out;
  auto read_base = [&](const std::string& base, std::string& error) -> std::optional<json> {
    // The scene asked for has depth 0, so bases are read at depths 1 to 8 and a ninth is refused.
    // A scene that names itself is thus read nine times and then ends with this message.
    if (depth >= kMaxSceneBaseDepth) {
      error = label + ": /base: bases nest deeper than " + std::to_string(kMaxSceneBaseDepth) +
              " (a scene built on itself?)";
      return std::nullopt;
    }
    // The name is taken relative to the folder of the file that mentions it, which keeps the whole
    // chain in one folder.
    SceneDocument b = read_document(file.parent_path() / base, depth + 1);
    // Passed up even when the base failed, so that what went wrong further down is not lost.
    out.problems.insert(out.problems.end(), b.problems.begin(), b.problems.end());
    out.sources.insert(out.sources.end(), b.sources.begin(), b.sources.end());
    if (!b.doc) error = b.error;
    return std::move(b.doc);
  };
  const bool built_on_another = out.doc->is_object() && out.doc->contains("base");
  if (std::optional<json> composed = compose_scene(*out.doc, label, read_base, out.problems)) {
    out.doc = std::move(composed);
  } else if (built_on_another) {
    // Without its base the file describes nothing that can be loaded.
    out.doc.reset();
    // compose_scene adds its reason last whenever it gives up on a document that has a base, so
    // the last problem is the fatal one. It is moved to `error`, which keeps it from being
    // reported twice.
    out.error = out.problems.back();
    out.problems.pop_back();
  }
  return out;
}
}  // namespace

SceneDocument read_scene_document(const std::filesystem::path& file) { return read_document(file, 0); }

namespace {
// Replaces "{i}" in every string of a template with the piece number.
json instantiate(const json& t, int i) {
  // Goes through the whole template, so a generator nested in its children has its "{i}" filled
  // with the outer number before it is expanded itself. Keys are copied unchanged; only text
  // values are filled in.
  if (t.is_string()) {
    std::string s = t;
    // Each turn removes one "{i}" and puts in a number that cannot form another, so the loop ends.
    for (std::size_t pos; (pos = s.find("{i}")) != std::string::npos;) s.replace(pos, 3, std::to_string(i));
    return s;
  }
  if (t.is_object()) {
    json o = json::object();
    for (auto& [k, v] : t.items()) o[k] = instantiate(v, i);
    return o;
  }
  if (t.is_array()) {
    json a = json::array();
    for (auto& v : t) a.push_back(instantiate(v, i));
    return a;
  }
  return t;
}

// Counts the edges crossed by a ray going right from the point; an odd count means inside. The
// polygon must not be empty, since `j` starts at the last point.
bool inside_polygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // One end of the edge has to be above the point and the other not, so a corner shared by two
    // edges is not counted twice. Level edges never pass this test, which keeps the division below
    // from having a zero divisor.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}
}  // namespace

// Mistakes in the shape or template are reported and give an empty list, so a faulty generator
// adds no objects while the rest of the scene still loads.
json expand_generator(const json& gen, const std::string& path, std::vector<std::string>& errors) {
  json out = json::array();
  auto fail = [&](const std::string& k, const std::string& what) { errors.push_back(path + k + ": " + what); };
  if (!gen.is_object()) { fail("", "expected a generator object"); return out; }
  std::string shape = gen.value("shape", "");
  const json* tmpl = gen.contains("template") ? &gen["template"] : nullptr;
  if (!tmpl || !tmpl->is_object()) { fail("/template", "a generator needs a template object"); return out; }
  double step = gen.value("step", 0.0);
  // Written as a negated test so that a missing step, read as 0, is refused along with negative
  // ones; the loops below count on moving forward.
  if (!(step > 0)) { fail("/step", "a grid step above 0 is needed"); return out; }
  int limit = gen.value("count", -1);
  auto num2 = [&](const char* k, double& a, double& b) -> bool {
    auto it = gen.find(k);
    if (it == gen.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      fail(std::string("/") + k, "expected [x, y]");
      return false;
    }
    a = (*it)[0]; b = (*it)[1];
    return true;
  };
  std::vector<std::pair<double, double>> points;
  if (shape == "ellipse") {
    // Cells (i, j) at centre + (i*step, j*step), top row first, left to right.
    double cx, cy, rx, ry;
    if (!num2("centre", cx, cy) || !num2("radii", rx, ry)) return out;
    if (!(rx > 0 && ry > 0)) { fail("/radii", "radii above 0 are needed"); return out; }
    // The grid is centred on the ellipse and holds whole steps only. With radii 1 and step 0.5
    // both counts are 2, and the rows keep 1, 3, 5, 3 and 1 cells, 13 in all.
    int ni = static_cast<int>(std::floor(rx / step)), nj = static_cast<int>(std::floor(ry / step));
    for (int j = nj; j >= -nj; --j)
      for (int i = -ni; i <= ni; ++i) {
        double x = i * step, y = j * step;
        if ((x / rx) * (x / rx) + (y / ry) * (y / ry) <= 1.0) points.emplace_back(cx + x, cy + y);
      }
  } else if (shape == "polygon") {
    auto it = gen.find("points");
    if (it == gen.end() || !it->is_array() || it->size() < 3) { fail("/points", "a polygon needs at least 3 points"); return out; }
    std::vector<Vec2> poly;
    for (auto& p : *it) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) { fail("/points", "expected [x, y] points"); return out; }
      poly.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    // The bounding box sets where the grid starts: cells are laid from its top left corner, so
    // moving one outlying point can shift them all.
    float l = poly[0].x, r = l, b = poly[0].y, t = b;
    for (auto& p : poly) { l = std::fmin(l, p.x); r = std::fmax(r, p.x); b = std::fmin(b, p.y); t = std::fmax(t, p.y); }
    // For the square from (0, 0) to (2, 2) with step 1, nine cells are tried and four kept: (0,
    // 1), (1, 1), (0, 0) and (1, 0). Cells on the left and bottom edges count as inside, those on
    // the right and top do not.
    for (double y = t; y >= b; y -= step)
      for (double x = l; x <= r; x += step)
        if (inside_polygon(poly, {static_cast<float>(x), static_cast<float>(y)})) points.emplace_back(x, y);
  } else if (shape == "grid") {
    double ox, oy, cols, rows;
    if (!num2("origin", ox, oy) || !num2("cells", cols, rows)) return out;
    // The origin is the top left cell and rows go down. Origin [0, 0], step 10 and cells [3, 2]
    // give 0, 10, 20 at height 0, then the same at -10.
    for (int j = 0; j < static_cast<int>(rows); ++j)
      for (int i = 0; i < static_cast<int>(cols); ++i) points.emplace_back(ox + i * step, oy - j * step);
  } else {
    fail("/shape", "unknown generator shape '" + shape + "' (ellipse, polygon, grid)");
    return out;
  }
  // A negative count, which is also the default, means no limit. A count below the number of cells
  // keeps the first ones in shape order, so the bottom rows go; with too few cells the shortage is
  // reported and all of them are still used.
  if (limit >= 0) {
    if (static_cast<int>(points.size()) < limit)
      fail("/count", "the shape holds only " + std::to_string(points.size()) + " cells, fewer than " + std::to_string(limit));
    else
      points.resize(static_cast<std::size_t>(limit));
  }
  int first = gen.value("first", 1);
  double z = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    // Pieces are numbered from `first`, 1 unless given, in the order the shape listed them.
    json o = instantiate(*tmpl, first + static_cast<int>(k));
    // Only the depth of the template's position is used, and only from a list of three; x and y
    // come from the shape. Without it the pieces lie at depth 0.
    if (o.contains("pos") && o["pos"].is_array() && o["pos"].size() == 3 && o["pos"][2].is_number()) z = o["pos"][2];
    o["pos"] = json::array({points[k].first, points[k].second, z});
    out.push_back(std::move(o));
  }
  return out;
}

}  // namespace eng
