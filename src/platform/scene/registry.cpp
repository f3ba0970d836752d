/*
 * Stores the component type descriptions and converts field values between JSON and C++.
 * TypeBuilder adds a TypeInfo and binds each field to the read_value and write_value overloads for
 * its member type; code that holds only a name can then create a component and set or read its
 * fields. A reader that rejects a value reports it through the FieldContext and leaves its target
 * untouched, so the earlier value stays. List readers replace the whole list and add an entry even
 * for a bad element, which keeps later positions aligned with the JSON.
 */
#include "platform/scene/registry.h"

#include "platform/render/sprite_manifest.h"

namespace eng {

// Linear search in registration order, so the earlier of two equal names wins. The pointer goes
// into the vector and is valid only until another field is added.
const FieldDesc* TypeInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpDesc* TypeInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
  // Built on first use, which lets SALON_REGISTER blocks register during static initialisation
  // whatever order the source files start in.
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
  // The key is copied from info.name here, before info is moved from. An existing entry of that
  // name is replaced and its TypeInfo freed, so pointers to it must not be kept.
  auto& slot = types_[info.name];
  slot = std::make_unique<TypeInfo>(std::move(info));
  return *slot;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

// Compares exact dynamic types, so an instance of an unregistered subclass gives null even if its
// base is registered. If one class has two names, the alphabetically first is returned.
const TypeInfo* TypeRegistry::find_for(const Component& c) const {
  for (auto& [n, t] : types_)
    if (t->cpp_type && *t->cpp_type == typeid(c)) return t.get();
  return nullptr;
}

// The result is in name order, because the map is sorted by name.
std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : types_) out.push_back(t.get());
  return out;
}

// An unknown name gives null. The caller owns the new component until Object::attach() takes it.
std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
  const TypeInfo* t = find(name);
  return t ? t->create() : nullptr;
}

namespace detail {
using nlohmann::json;

void read_value(const json& j, int& out, FieldContext& ctx) {
  if (j.is_number_integer()) out = j.get<int>();
  else if (j.is_number_float() && j.get<double>() == static_cast<int>(j.get<double>())) out = static_cast<int>(j.get<double>());
  else ctx.error("expected an integer");
}
void read_value(const json& j, float& out, FieldContext& ctx) {
  if (j.is_number()) out = j.get<float>();
  else ctx.error("expected a number");
}
void read_value(const json& j, double& out, FieldContext& ctx) {
  if (j.is_number()) out = j.get<double>();
  else ctx.error("expected a number");
}
void read_value(const json& j, bool& out, FieldContext& ctx) {
  if (j.is_boolean()) out = j.get<bool>();
  else ctx.error("expected true or false");
}
void read_value(const json& j, std::string& out, FieldContext& ctx) {
  if (j.is_string()) out = j.get<std::string>();
  else ctx.error("expected a text");
}
void read_value(const json& j, std::vector<std::string>& out, FieldContext& ctx) {
  if (!j.is_array()) { ctx.error("expected a list of texts"); return; }
  // Cleared only once the value is known to be a list, so a wrong type keeps the old contents.
  out.clear();
  for (auto& e : j) {
    std::string s;
    read_value(e, s, ctx);
    out.push_back(s);
  }
}
void read_value(const json& j, Vec2& out, FieldContext& ctx) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) out = {j[0].get<float>(), j[1].get<float>()};
  else ctx.error("expected a point [x, y]");
}
void read_value(const json& j, Vec3& out, FieldContext& ctx) {
  if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    for (auto& e : j)
      if (!e.is_number()) { ctx.error("expected a point [x, y, z]"); return; }
    // A two-element point is allowed and gets z = 0.
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
  } else {
    ctx.error("expected a point [x, y, z]");
  }
}

namespace {
// Value of one hex digit in either case, or -1 for any other character.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void read_value(const json& j, Color& out, FieldContext& ctx) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 and stays so for the short form, which has no alpha digits.
      float v[4] = {1, 1, 1, 1};
      // Each step takes one digit pair after the '#'. For "#ff8000", i = 0, 2, 4 reads ff, 80, 00
      // and gives 1, 128/255 (about 0.5) and 0; i = 6 ends the loop because 7 < 7 is false.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) { ctx.error("bad colour '" + s + "'"); return; }
        v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {v[0], v[1], v[2], v[3]};
      return;
    }
    ctx.error("bad colour '" + s + "' (expected #rrggbb or #rrggbbaa)");
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& e : j)
      if (!e.is_number()) { ctx.error("expected a colour [r, g, b, a]"); return; }
    // Array components are taken as given, without the division by 255 that hex digits get; a
    // missing alpha is 1.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return;
  }
  ctx.error("expected a colour");
}
void read_value(const json& j, std::vector<Color>& out, FieldContext& ctx) {
  if (!j.is_array()) { ctx.error("expected a list of colours"); return; }
  out.clear();
  for (auto& e : j) {
    Color c;
    read_value(e, c, ctx);
    out.push_back(c);
  }
}
void read_value(const json& j, std::vector<Vec2>& out, FieldContext& ctx) {
  if (!j.is_array()) { ctx.error("expected a list of points"); return; }
  out.clear();
  for (auto& e : j) {
    Vec2 p;
    read_value(e, p, ctx);
    out.push_back(p);
  }
}
void read_value(const json& j, Ref<Object>& out, FieldContext& ctx) {
  if (j.is_null()) { out = nullptr; return; }
  if (!j.is_string()) { ctx.error("expected an object name"); return; }
  // A name that resolves to null clears the reference, whereas a value of the wrong JSON type
  // above leaves it alone.
  out = Ref<Object>(ctx.resolve_object(j.get<std::string>()));
}
void read_value(const json& j, std::vector<Ref<Object>>& out, FieldContext& ctx) {
  if (!j.is_array()) { ctx.error("expected a list of object names"); return; }
  out.clear();
  for (auto& e : j) {
    Ref<Object> r;
    read_value(e, r, ctx);
    out.push_back(r);
  }
}
void read_value(const json& j, SpriteRef& out, FieldContext& ctx) {
  if (j.is_null()) { out = nullptr; return; }
  if (!j.is_string()) { ctx.error("expected a sprite id"); return; }
  out = ctx.resolve_sprite(j.get<std::string>());
}
void read_value(const json& j, std::vector<SpriteRef>& out, FieldContext& ctx) {
  if (!j.is_array()) { ctx.error("expected a list of sprite ids"); return; }
  out.clear();
  for (auto& e : j) {
    // Starts as null so that a rejected element still fills its place in the list.
    SpriteRef r = nullptr;
    read_value(e, r, ctx);
    out.push_back(r);
  }
}

json write_value(int v) { return v; }
json write_value(float v) { return v; }
json write_value(double v) { return v; }
json write_value(bool v) { return v; }
json write_value(const std::string& v) { return v; }
json write_value(const std::vector<std::string>& v) { return v; }
json write_value(Vec2 v) { return json::array({v.x, v.y}); }
json write_value(Vec3 v) { return json::array({v.x, v.y, v.z}); }
// Colours are written as four numbers even if they were read from a hex string; the reader takes
// both forms.
json write_value(Color v) { return json::array({v.r, v.g, v.b, v.a}); }
json write_value(const std::vector<Color>& v) {
  json a = json::array();
  for (auto& c : v) a.push_back(write_value(c));
  return a;
}
json write_value(const std::vector<Vec2>& v) {
  json a = json::array();
  for (auto& p : v) a.push_back(write_value(p));
  return a;
}
// Stores the bare name rather than the path. An unset handle or one whose object has been
// destroyed becomes null.
json write_value(const Ref<Object>& v) { return v ? json(v->name) : json(nullptr); }
json write_value(const std::vector<Ref<Object>>& v) {
  json a = json::array();
  for (auto& r : v) a.push_back(write_value(r));
  return a;
}
json write_value(SpriteRef v) { return v ? json(v->id) : json(nullptr); }
json write_value(const std::vector<SpriteRef>& v) {
  json a = json::array();
  for (auto* r : v) a.push_back(write_value(r));
  return a;
}
}  // namespace detail

}  // namespace eng
