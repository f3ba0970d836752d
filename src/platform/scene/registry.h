/*
 * Lets code work on components it knows only by name: create them, set and read their fields as
 * JSON and call their operations. A TypeBuilder<T> enters a TypeInfo in the single TypeRegistry
 * and appends closures that capture member pointers, so the typed access is fixed at compile time
 * while callers see only Component&. FieldTraits picks a field's kind, and the read_value and
 * write_value overloads do the conversion. The closures cast without a check, so a descriptor may
 * only be used on a component of the type it was registered for.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/math.h"
#include "platform/scene/object.h"

namespace eng {

// A forward declaration is enough here, since sprites are handled only as pointers; writing the id
// needs the full type.
struct SpriteDef;

// A sprite chosen in a scene file (by manifest id); null when unset.
using SpriteRef = const SpriteDef*;

// What a field setter may ask of the scene being loaded.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Object by name or path; null (and an error reported) when it does not exist.
  virtual Object* resolve_object(const std::string& name) = 0;
  virtual SpriteRef resolve_sprite(const std::string& id) = 0;
  // List readers go on to the next element after this returns, so one load can report several
  // problems.
  virtual void error(const std::string& problem) = 0;
};

// Coarser than the C++ types: float and double are both Float, and Vec2 and Vec3 are both Point.
enum class FieldKind { Int, Float, Bool, Text, Point, Color, ObjectRef, ObjectList, Sprite, SpriteList, ComponentRef, TextList, ColorList, PointList };

// One named member of a component type, with the member's own type hidden behind the two closures.
struct FieldDesc {
  std::string name;
  FieldKind kind;
  std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
  std::function<nlohmann::json(const Component&)> get;
};

struct OpDesc {
  std::string name;
  // False for plain methods and routines, which ignore any argument passed to call.
  bool takes_int = false;
  std::function<void(Component&, std::optional<int>)> call;
};

// Everything known about one component type. Fields and operations keep the order in which they
// were registered.
struct TypeInfo {
  std::string name;
  // Identifies the exact class for find_for(); typeid objects last for the whole program, so a
  // plain pointer is enough.
  const std::type_info* cpp_type = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldDesc> fields;
  std::vector<OpDesc> ops;
  const FieldDesc* field(std::string_view n) const;
  const OpDesc* op(std::string_view n) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();
  TypeInfo& add(TypeInfo info);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find_for(const Component& c) const;  // by dynamic type
  std::vector<const TypeInfo*> all() const;
  // Creates a component of a registered type with its type info attached.
  std::unique_ptr<Component> create(std::string_view name) const;

 private:
  // Held by unique_ptr so that a TypeInfo keeps its address as types are added; components and
  // builders point to it. The transparent std::less<> allows lookup by string_view.
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

namespace detail {
// Left undefined on purpose of the specialisations below: a field whose type has none fails to
// compile in TypeBuilder::field().
template <class M> struct FieldTraits;
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<double> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::Text; };
template <> struct FieldTraits<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::TextList; };
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::Point; };
template <> struct FieldTraits<Vec3> { static constexpr FieldKind kind = FieldKind::Point; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldTraits<std::vector<Color>> { static constexpr FieldKind kind = FieldKind::ColorList; };
template <> struct FieldTraits<std::vector<Vec2>> { static constexpr FieldKind kind = FieldKind::PointList; };
template <> struct FieldTraits<Ref<Object>> { static constexpr FieldKind kind = FieldKind::ObjectRef; };
template <> struct FieldTraits<std::vector<Ref<Object>>> { static constexpr FieldKind kind = FieldKind::ObjectList; };
template <> struct FieldTraits<SpriteRef> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldTraits<std::vector<SpriteRef>> { static constexpr FieldKind kind = FieldKind::SpriteList; };
// Covers handles to components; Ref<Object> uses its own full specialisation above.
template <class C> struct FieldTraits<Ref<C>> { static constexpr FieldKind kind = FieldKind::ComponentRef; };

// Reads a JSON value into a field; reports type problems to the context.
void read_value(const nlohmann::json& j, int& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, float& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, double& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, bool& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, std::string& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, std::vector<std::string>& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, Vec2& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, Vec3& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, Color& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, std::vector<Color>& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, std::vector<Vec2>& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, Ref<Object>& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, std::vector<Ref<Object>>& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, SpriteRef& out, FieldContext& ctx);
void read_value(const nlohmann::json& j, std::vector<SpriteRef>& out, FieldContext& ctx);
// Reads a component handle by naming the object that carries it. The first component that is a C,
// or derived from it, is taken.
template <class C>
void read_value(const nlohmann::json& j, Ref<C>& out, FieldContext& ctx) {
  Ref<Object> o;
  // Picks the non-template overload for Ref<Object>, which does the type check and the name
  // lookup.
  read_value(j, o, ctx);
  // Null, an unresolved name and a value of the wrong type all end here, so unlike the other
  // readers this one clears the target on a rejected value.
  if (!o) { out = nullptr; return; }
  C* c = o->template get<C>();
  // There is no return after the report: c is null, so the handle below is cleared.
  if (!c) ctx.error("object '" + o->name + "' has no component of the needed type");
  out = Ref<C>(c);
}

nlohmann::json write_value(int v);
nlohmann::json write_value(float v);
nlohmann::json write_value(double v);
nlohmann::json write_value(bool v);
nlohmann::json write_value(const std::string& v);
nlohmann::json write_value(const std::vector<std::string>& v);
nlohmann::json write_value(Vec2 v);
nlohmann::json write_value(Vec3 v);
nlohmann::json write_value(Color v);
nlohmann::json write_value(const std::vector<Color>& v);
nlohmann::json write_value(const std::vector<Vec2>& v);
nlohmann::json write_value(const Ref<Object>& v);
nlohmann::json write_value(const std::vector<Ref<Object>>& v);
nlohmann::json write_value(SpriteRef v);
nlohmann::json write_value(const std::vector<SpriteRef>& v);
// Writes the name of the owning object, not the component. Reading it back gives the first C on
// that object, which matters when it has several.
template <class C>
nlohmann::json write_value(const Ref<C>& v) {
  return v ? nlohmann::json(v->object().name) : nlohmann::json(nullptr);
}
}  // namespace detail

// Describes a component type: TypeBuilder<Girl_Spa_Script>("Girl_Spa_Script").field(...).op(...);
template <class T>
class TypeBuilder {
 public:
  // Registers the type at once, still without fields or operations; the chained calls then edit
  // the entry inside the registry.
  explicit TypeBuilder(std::string name) {
    TypeInfo info;
    info.name = std::move(name);
    info.cpp_type = &typeid(T);
    // T needs a default constructor. The values it sets remain for every field that is not read
    // from JSON.
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    info_ = &TypeRegistry::instance().add(std::move(info));
  }
  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    FieldDesc f;
    f.name = std::move(name);
    f.kind = detail::FieldTraits<M>::kind;
    // The member pointer is captured by value, so the closure outlives the builder. M selects the
    // read_value overload at compile time.
    f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      detail::read_value(j, static_cast<T&>(c).*member, ctx);
    };
    f.get = [member](const Component& c) { return detail::write_value(static_cast<const T&>(c).*member); };
    info_->fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)()) {
    info_->ops.push_back({std::move(name), false, [fn](Component& c, std::optional<int>) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    // A call without an argument passes 0 to the method.
    info_->ops.push_back({std::move(name), true, [fn](Component& c, std::optional<int> a) { (static_cast<T&>(c).*fn)(a.value_or(0)); }});
    return *this;
  }
  // An operation that starts a routine of the component (a coroutine member).
  TypeBuilder& op(std::string name, Routine (T::*fn)()) {
    info_->ops.push_back({std::move(name), false, [fn](Component& c, std::optional<int>) {
      auto& t = static_cast<T&>(c);
      // The routine is given to the behaviour, which owns it from then on. For a T that is not a
      // Behaviour the operation does nothing.
      if constexpr (std::is_base_of_v<Behaviour, T>) t.start_routine((t.*fn)());
    }});
    return *this;
  }
  // For operations that need custom code. The function gets the optional itself, so it can tell a
  // missing argument from 0.
  TypeBuilder& op(std::string name, std::function<void(T&, std::optional<int>)> fn) {
    info_->ops.push_back({std::move(name), true, [fn](Component& c, std::optional<int> a) { fn(static_cast<T&>(c), a); }});
    return *this;
  }
  TypeInfo& info() { return *info_; }

 private:
  // Not owned: the entry belongs to the registry and outlives this builder, unless the same name
  // is registered again.
  TypeInfo* info_;
};

// Registers a type at static-initialisation time:  SALON_REGISTER(Foo) { t.field("x", &Foo::x); }
#define SALON_REGISTER_IMPL(Type, Name, Id)                                   \
  static void salon_describe_##Id(::eng::TypeBuilder<Type>& t);              \
  namespace {                                                                \
  const bool salon_registered_##Id = [] {                                    \
    ::eng::TypeBuilder<Type> b(Name);                                        \
    salon_describe_##Id(b);                                                  \
    return true;                                                             \
  }();                                                                       \
  }                                                                          \
  static void salon_describe_##Id([[maybe_unused]] ::eng::TypeBuilder<Type>& t)
// Uses the type's own name as registry name and as part of the generated identifiers, so Type must
// be a single identifier without "::".
#define SALON_REGISTER(Type) SALON_REGISTER_IMPL(Type, #Type, Type)
// Takes the registry name and the identifier suffix separately, for a qualified type or a
// different public name. Id must be unique within the source file.
#define SALON_REGISTER_AS(Type, Name, Id) SALON_REGISTER_IMPL(Type, Name, Id)

}  // namespace eng
