#include "core/SceneLookup.h"

#include <map>
#include <string>

#include "platform/scene/engine.h"

namespace SceneLookup {

eng::Object* find(std::string_view name) {
  static std::map<std::string, eng::Ref<eng::Object>, std::less<>> seen;
  auto it = seen.find(name);
  if (it != seen.end()) {
    eng::Object* o = it->second.get();
    // A kept object is the answer only while no scene object has the name; a later scene may
    // bring one, so kept objects are searched for again.
    if (o && o->name == name && o->active_in_hierarchy() && !o->kept_across_loads()) return o;
  }
  eng::Object* o = eng::engine().find(name);
  if (!o) return nullptr;
  if (it != seen.end()) it->second = eng::Ref<eng::Object>(o);
  else seen.emplace(std::string(name), eng::Ref<eng::Object>(o));
  return o;
}

}  // namespace SceneLookup
