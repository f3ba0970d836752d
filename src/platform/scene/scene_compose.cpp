/*
 * Builds one scene document from a base document and a list of differences, working only on JSON
 * values. compose_scene fetches the base through the caller's reader, lays the derived document's
 * own keys over it, then gives each change in list order to a Composer. The Composer edits that
 * one document in place, so a later change sees what earlier ones did and must name objects as
 * they stand by then. Paths are resolved to Place values, a list and an index, which hold only
 * until a list is altered; each change therefore resolves its paths first and edits afterwards.
 * Failures are added to a shared list of problems and the next change goes on.
 */
#include "platform/scene/scene_compose.h"

#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/scene/registry.h"

namespace eng {

using nlohmann::json;

namespace {

// An object entry as written: a generator entry stands for many objects and cannot be addressed.
bool plain(const json& entry) { return entry.is_object() && !entry.contains("generate"); }

// Points into the entry itself, so the result is good only until the entry's name is changed; null
// when the name is missing or is not text.
const std::string* name_of(const json& entry) {
  auto it = entry.find("name");
  return it != entry.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A "children" key that is not a list counts as no children, so callers can walk the result
// without checking its type.
json* children_of(json& entry) {
  auto it = entry.find("children");
  return it != entry.end() && it->is_array() ? &*it : nullptr;
}

// "Canvas/#0" gives "Canvas" and "#0". An empty path gives no parts at all, and a doubled slash
// gives an empty part between the two.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
  return parts;
}

// "#3": the fourth entry of a list, as written.
std::optional<std::size_t> entry_index(const std::string& part) {
  // A lone "#" or anything but digits after it is not an index; step then treats the part as an
  // ordinary name.
  if (part.size() < 2 || part[0] != '#') return std::nullopt;
  std::size_t n = 0;
  for (std::size_t i = 1; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(part[i] - '0');
  }
  return n;
}

// Where an object entry sits: its list and its place in it.
struct Place {
  // The list is held by pointer and the entry by index, so entry() looks the element up anew on
  // each call. Adding to or erasing from the list can make the index mean another entry.
  json* list;
  std::size_t index;
  json& entry() const { return (*list)[index]; }
};

// Depth first, parents before their children: a match inside the first root wins over a later root
// of the same name. Generator entries are passed over together with what is in their templates.
void first_named(json& list, const std::string& name, std::optional<Place>& found) {
  for (std::size_t i = 0; i < list.size() && !found; ++i) {
    json& e = list[i];
    if (!plain(e)) continue;
    if (const std::string* n = name_of(e); n && *n == name) {
      found = Place{&list, i};
      return;
    }
    if (json* kids = children_of(e)) first_named(*kids, name, found);
  }
}

// The entries of `list` that one path step names: "*" every one, "#N" the Nth, a name the first
// with that name (searched through the whole tree when `anywhere`, as a reference is).
void step(json& list, const std::string& part, bool anywhere, std::vector<Place>& out) {
  // "*" and "#N" look at this one list even when `anywhere` is set; only a plain name is searched
  // for deeper down.
  if (part == "*") {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (plain(list[i])) out.push_back({&list, i});
  } else if (auto n = entry_index(part)) {
    // The index counts entries as written, generators included, so "#2" stays the third entry even
    // if the second is a generator. An index that lands on a generator names nothing.
    if (*n < list.size() && plain(list[*n])) out.push_back({&list, *n});
  } else if (anywhere) {
    std::optional<Place> found;
    first_named(list, part, found);
    if (found) out.push_back(*found);
  } else {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (const std::string* name = name_of(list[i]); plain(list[i]) && name && *name == part) {
        out.push_back({&list, i});
        // Names may repeat among siblings; the first one is taken, and "#N" or "*" is the way to
        // reach the others.
        break;
      }
  }
}

// Object paths read as references do ("Canvas/Lens_Panel", "Canvas/#0"), plus "*" for every
// entry of a level ("Canvas/*/*").
std::vector<Place> resolve(json& roots, const std::string& path) {
  std::vector<std::string> parts = split_path(path);
  std::vector<Place> places;
  if (parts.empty()) return places;
  // The first step may be found at any depth, the later ones only among direct children.
  // "Panel/Icon" therefore works however deep Panel sits, but Icon must be directly under it.
  step(roots, parts[0], true, places);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    std::vector<Place> next;
    for (const Place& p : places)
      if (json* kids = children_of(p.entry())) step(*kids, parts[k], false, next);
    // A place whose entry has no match for this step simply drops out, so the result can shrink to
    // empty along the way.
    places = std::move(next);
  }
  return places;
}

// Calls fn on every component of every object entry, generator templates included.
void for_each_component(json& list, const std::function<void(json&)>& fn) {
  if (!list.is_array()) return;
  for (json& e : list) {
    if (!e.is_object()) continue;
    json* desc = &e;
    // What a generator makes is described by its template, so the components and children are
    // taken from there and not from the entry around it.
    if (auto g = e.find("generate"); g != e.end()) {
      if (!g->is_object() || !g->contains("template")) continue;
      desc = &(*g)["template"];
      if (!desc->is_object()) continue;
    }
    if (auto cs = desc->find("components"); cs != desc->end() && cs->is_array())
      for (json& c : *cs) fn(c);
    if (json* kids = children_of(*desc)) for_each_component(*kids, fn);
  }
}

bool is_reference(FieldKind kind) {
  return kind == FieldKind::ObjectRef || kind == FieldKind::ObjectList || kind == FieldKind::ComponentRef;
}

// "Makeup" and "Makeup/Lid" follow a rename of Makeup; "Makeup_Panel" does not.
void follow_rename(json& value, const std::string& from, const std::string& to) {
  if (value.is_array()) {
    for (json& v : value) follow_rename(v, from, to);
    return;
  }
  if (!value.is_string()) return;
  const std::string& s = value.get_ref<const std::string&>();
  // With Makeup renamed to Paint, "Makeup/Lid" has a slash at index 6, the length of the old name,
  // and becomes "Paint" plus "/Lid". The test is on the start of the path, so a name further along
  // it is left as it is.
  if (s == from) value = to;
  else if (s.size() > from.size() && s.compare(0, from.size(), from) == 0 && s[from.size()] == '/')
    value = to + s.substr(from.size());
}

// The fields of each component type that hold objects, looked up once a type.
class ReferenceFields {
 public:
  const std::vector<std::string>& of(const std::string& type) {
    // try_emplace stores an empty list before the registry is asked, so an unknown type is also
    // looked up just once and has no fields to rename.
    auto [it, fresh] = by_type_.try_emplace(type);
    if (fresh)
      if (const TypeInfo* t = TypeRegistry::instance().find(type))
        for (const FieldDesc& f : t->fields)
          if (is_reference(f.kind)) it->second.push_back(f.name);
    return it->second;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string>> by_type_;
};

// Objects are referred to by name in component fields and in tweens, so a rename has to go through
// both, or those references would stop resolving when the scene is loaded.
void rename_references(json& doc, const std::string& from, const std::string& to, ReferenceFields& references) {
  for_each_component(doc["objects"], [&](json& c) {
    if (!c.is_object()) return;
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) return;
    for (const std::string& field : references.of(type->get_ref<const std::string&>()))
      if (auto value = c.find(field); value != c.end()) follow_rename(*value, from, to);
  });
  if (auto tw = doc.find("tweens"); tw != doc.end() && tw->is_array())
    for (json& t : *tw) {
      if (!t.is_object()) continue;
      if (t.contains("target")) follow_rename(t["target"], from, to);
      if (auto oc = t.find("on_complete"); oc != t.end() && oc->is_object() && oc->contains("target"))
        follow_rename((*oc)["target"], from, to);
    }
}

// Removes the given entries wherever they sit; an entry inside a removed one goes with it.
void erase_entries(json& list, const std::set<const json*>& doomed) {
  // Goes from the end because `doomed` holds addresses: an erase shifts only the later elements,
  // which have already been checked, while those still to come stay where they were.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (doomed.count(&list[i])) {
      list.erase(i);
      continue;
    }
    if (list[i].is_object())
      if (json* kids = children_of(list[i])) erase_entries(*kids, doomed);
  }
}

// Keys set to null are taken away, others set.
void merge_keys(json& target, const json& patch) {
  // Works on one level only: a value that is itself an object replaces the old one whole and is
  // not merged into it.
  for (auto& [key, value] : patch.items()) {
    if (value.is_null()) target.erase(key);
    else target[key] = value;
  }
}

class Composer {
 public:
  Composer(json& doc, std::string label, std::vector<std::string>& problems)
      : doc_(doc), label_(std::move(label)), problems_(problems) {}

  // Checks the shape of a change before it is carried out: exactly one verb, and no keys beyond
  // that verb's options and "comment". A change refused here has altered nothing. The handlers can
  // read change[verb] without looking for it first, since its presence has been established.
  void apply(const json& change, const std::string& path) {
    path_ = path;
    if (!change.is_object()) return fail("", "a change is an object with one of remove, rename, edit, replace, replace_component, add");
    static const char* const verbs[] = {"remove", "rename", "edit", "replace", "replace_component", "add"};
    const char* verb = nullptr;
    for (const char* v : verbs)
      if (change.contains(v)) {
        if (verb) return fail("", std::string("a change does one thing; this one says both '") + verb + "' and '" + v + "'");
        verb = v;
      }
    if (!verb) return fail("", "a change needs one of remove, rename, edit, replace, replace_component, add");
    static const std::map<std::string, std::set<std::string>> options = {
        {"remove", {}}, {"rename", {"to"}}, {"edit", {"set", "fields"}}, {"replace", {"with"}},
        {"replace_component", {"type", "with", "keep"}}, {"add", {"into", "after", "before"}}};
    for (auto& [key, value] : change.items())
      if (key != verb && key != "comment" && !options.at(verb).count(key))
        return fail("/" + key, "unknown key '" + key + "' of a " + verb + " change");
    std::string v = verb;
    if (v == "remove") remove(change["remove"]);
    else if (v == "rename") rename(change);
    else if (v == "edit") edit(change);
    else if (v == "replace") replace(change);
    else if (v == "replace_component") replace_component(change);
    else add(change);
  }

 private:
  // Messages read "label: path: problem", with path_ set by apply to the place of the current
  // change. It returns nothing, so callers can write `return fail(...)`.
  void fail(const std::string& where, const std::string& what) {
    problems_.push_back(label_ + ": " + path_ + where + ": " + what);
  }

  // The entries a path names; none is an error of the change.
  std::vector<Place> places(const json& path, const std::string& key) {
    // Reports a missing object itself, so callers treat an empty result as already reported and
    // add no second message.
    if (!path.is_string()) {
      fail("/" + key, "expected an object path");
      return {};
    }
    std::vector<Place> found = resolve(doc_["objects"], path);
    if (found.empty()) fail("/" + key, "no object '" + path.get<std::string>() + "' in the base scene");
    return found;
  }

  // One path or a list of paths.
  std::vector<Place> places_of_all(const json& paths, const std::string& key) {
    std::vector<Place> out;
    if (paths.is_array()) {
      // Each path is looked up and reported by itself, as in "edit/1"; the good paths of a list
      // still take effect when another is wrong.
      for (std::size_t i = 0; i < paths.size(); ++i)
        for (const Place& p : places(paths[i], key + "/" + std::to_string(i))) out.push_back(p);
    } else {
      out = places(paths, key);
    }
    return out;
  }

  void remove(const json& paths) {
    std::set<const json*> doomed;
    // All addresses are gathered before anything is erased, as an erase would move entries. The
    // set also lets two paths name the same entry, or one inside another, without harm to the
    // result.
    for (const Place& p : places_of_all(paths, "remove")) doomed.insert(&p.entry());
    erase_entries(doc_["objects"], doomed);
  }

  void rename(const json& change) {
    auto to = change.find("to");
    if (to == change.end() || !to->is_string() || to->get<std::string>().empty())
      return fail("/to", "a rename needs the new name");
    std::vector<Place> found = places(change["rename"], "rename");
    if (found.empty()) return;
    // A path with "*" may match several entries, but only the first is renamed, because the
    // references can follow just one new name.
    json& entry = found.front().entry();
    // Copied out before the name is overwritten, since name_of points into the entry.
    std::string from = name_of(entry) ? *name_of(entry) : std::string();
    entry["name"] = *to;
    if (!from.empty()) rename_references(doc_, from, *to, references_);
  }

  void edit(const json& change) {
    const json* set = change.contains("set") ? &change["set"] : nullptr;
    const json* fields = change.contains("fields") ? &change["fields"] : nullptr;
    if (set && !set->is_object()) return fail("/set", "expected the object keys to set");
    if (fields && !fields->is_object()) return fail("/fields", "expected {component type: {field: value}}");
    if (!set && !fields) return fail("", "an edit needs \"set\" or \"fields\"");
    std::vector<Place> found = places_of_all(change["edit"], "edit");
    // Fields are patched before "set" is merged, so component types are looked up among the
    // components the entry had before the edit.
    if (fields)
      for (auto& [type, patch] : fields->items()) {
        if (!patch.is_object()) { fail("/fields/" + type, "expected {field: value}"); continue; }
        bool seen = false;
        for (const Place& p : found)
          if (auto cs = p.entry().find("components"); cs != p.entry().end() && cs->is_array())
            for (json& c : *cs)
              if (c.is_object() && c.value("type", json()) == type) {
                merge_keys(c, patch);
                seen = true;
              }
        // It is enough that one of the objects has the component. When no object was found, places
        // has reported that already.
        if (!seen && !found.empty()) fail("/fields/" + type, "no " + type + " on the objects edited");
      }
    if (set)
      for (const Place& p : found) merge_keys(p.entry(), *set);
  }

  void replace(const json& change) {
    auto with = change.find("with");
    if (with == change.end() || !with->is_object()) return fail("/with", "a replace needs the new object");
    // The new object stands in the same slot of its list, so sibling order and "#N" paths of its
    // neighbours do not change. Nothing of the old entry is kept, its children included.
    for (const Place& p : places(change["replace"], "replace")) p.entry() = *with;
  }

  void replace_component(const json& change) {
    auto type = change.find("type");
    auto with = change.find("with");
    if (type == change.end() || !type->is_string()) return fail("/type", "name the component type replaced");
    if (with == change.end() || !with->is_object()) return fail("/with", "a replace_component needs the new component");
    json keep = change.value("keep", json::array());
    if (!keep.is_array()) return fail("/keep", "expected a list of field names");
    for (const Place& p : places(change["replace_component"], "replace_component")) {
      auto cs = p.entry().find("components");
      json* old = nullptr;
      if (cs != p.entry().end() && cs->is_array())
        for (json& c : *cs)
          if (c.is_object() && c.value("type", json()) == *type) { old = &c; break; }
      if (!old) { fail("/type", "no " + type->get<std::string>() + " on '" + change["replace_component"].get<std::string>() + "'"); continue; }
      // Each match gets its own copy of the new component, because the kept fields are taken from
      // the component it replaces and can differ between objects.
      json fresh = *with;
      for (std::size_t i = 0; i < keep.size(); ++i) {
        if (!keep[i].is_string()) { fail("/keep/" + std::to_string(i), "expected a field name"); continue; }
        const std::string& field = keep[i].get_ref<const std::string&>();
        // A kept field wins over the same field in "with". A missing one is reported, but the
        // component is still replaced.
        if (auto f = old->find(field); f != old->end()) fresh[field] = *f;
        else fail("/keep/" + std::to_string(i), "the replaced " + type->get<std::string>() + " has no field '" + field + "'");
      }
      *old = std::move(fresh);
    }
  }

  void add(const json& change) {
    // A single object is wrapped in a list, so both forms share the code below. All entries are
    // checked before any is inserted.
    json entries = change["add"].is_array() ? change["add"] : json::array({change["add"]});
    for (const json& e : entries)
      if (!e.is_object()) return fail("/add", "expected an object entry or a list of them");
    int where = change.contains("into") + change.contains("after") + change.contains("before");
    if (where > 1) return fail("", "an add goes into, after or before one place");
    json* list = &doc_["objects"];
    // Without into, after or before, the entries go at the end of the scene's top level.
    std::size_t at = list->size();
    if (change.contains("into")) {
      std::vector<Place> found = places(change["into"], "into");
      if (found.empty()) return;
      json& parent = found.front().entry();
      if (!children_of(parent)) parent["children"] = json::array();
      list = children_of(parent);
      at = list->size();
    } else if (change.contains("after") || change.contains("before")) {
      bool after = change.contains("after");
      std::vector<Place> found = places(change[after ? "after" : "before"], after ? "after" : "before");
      if (found.empty()) return;
      list = found.front().list;
      // After an entry at index 2 the insertion starts at 3, before it at 2, which pushes that
      // entry back.
      at = found.front().index + (after ? 1 : 0);
    }
    // Stepping `at` keeps the written order: two entries added at 3 end up at 3 and 4. begin() is
    // asked for again each time because an insert can move the list's storage.
    for (const json& e : entries) list->insert(list->begin() + static_cast<std::ptrdiff_t>(at++), e);
  }

  json& doc_;
  std::string label_;
  std::vector<std::string>& problems_;
  std::string path_;
  ReferenceFields references_;
};

}  // namespace

std::optional<json> compose_scene(const json& doc, const std::string& label, const BaseReader& read_base,
                                  std::vector<std::string>& problems) {
  // No problem is added here: a document without a base is an ordinary scene, and the caller goes
  // on with it as it is.
  if (!doc.is_object() || !doc.contains("base")) return std::nullopt;
  const json& base_name = doc["base"];
  // The base is a sibling file: a scene never reaches outside its own folder.
  if (!base_name.is_string() || base_name.get<std::string>().empty() ||
      base_name.get<std::string>().find_first_of("/\\") != std::string::npos ||
      base_name.get<std::string>() == "." || base_name.get<std::string>() == "..") {
    problems.push_back(label + ": /base: expected the file name of a scene in the same folder");
    return std::nullopt;
  }
  std::string error;
  std::optional<json> composed = read_base(base_name, error);
  if (!composed) {
    problems.push_back(error);
    return std::nullopt;
  }
  if (!composed->is_object() || !composed->contains("objects") || !(*composed)["objects"].is_array()) {
    problems.push_back(label + ": /base: the base scene has no list of objects");
    return std::nullopt;
  }
  // The derived document's own keys win over those of the base. "base" and "changes" are
  // instructions for composing and are not copied, as the loader knows no such scene keys.
  for (auto& [key, value] : doc.items()) {
    if (key == "base" || key == "changes") continue;
    if (key == "tweens") {
      // Tweens are added after the base's instead of replacing them. Indexing creates a null when
      // the base has none, which the next line turns into a list.
      json& tweens = (*composed)["tweens"];
      if (!tweens.is_array()) tweens = json::array();
      if (value.is_array()) tweens.insert(tweens.end(), value.begin(), value.end());
      else tweens = value;  // the loader reports it
      continue;
    }
    (*composed)[key] = value;  // index, name, comment; anything else the loader reports
  }
  // Runs after the tweens are joined, so a rename also follows into tweens that the derived
  // document adds.
  if (auto changes = doc.find("changes"); changes != doc.end()) {
    if (!changes->is_array()) {
      problems.push_back(label + ": /changes: expected a list of changes");
    } else {
      Composer composer(*composed, label, problems);
      for (std::size_t i = 0; i < changes->size(); ++i) composer.apply((*changes)[i], "/changes/" + std::to_string(i));
    }
  }
  return composed;
}

}  // namespace eng
