#pragma once
// A scene component of which one instance lives for the whole run, kept across scene loads.
// T is the concrete subclass: class VantorAds : public PersistentSingleton<VantorAds>.
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

template <class T>
class PersistentSingleton : public eng::Behaviour {
 public:
  // The one live T: the claimed one, else the first active one in the loaded scenes, else a new
  // one on a fresh object (its start-up step runs before this returns).
  static T* Instance() {
    if (T* live = _instance.get()) return live;
    eng::Engine& e = eng::engine();
    _instance = eng::Ref<T>(e.find_component<T>());
    if (!_instance) {
      eng::Object& holder = e.create_object("PersistentSingleton");
      T& made = holder.add<T>();
      if (made.type()) holder.name = made.type_name();
      _instance = eng::Ref<T>(&made);
    }
    return _instance.get();
  }

 protected:
  // The start-up step. A scene that is loaded again brings its own copy of the object; the copy
  // removes itself so that the first instance stays in charge. Subclasses that override this call it.
  void awake() override {
    T* self = static_cast<T*>(this);
    if (!_instance) {
      _instance = eng::Ref<T>(self);
      eng::engine().keep_across_loads(&object());
    } else if (_instance.get() != self) {
      eng::engine().destroy(&object());
    }
  }

 private:
  // A checked handle, so a destroyed instance reads as absent.
  static inline eng::Ref<T> _instance;
};
