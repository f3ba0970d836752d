#include "core/Account_Splash_Script.h"

#include "core/SceneCatalogue.h"
#include "core/SceneObjects.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

void Account_Splash_Script::start() { start_routine(Splash()); }

eng::Routine Account_Splash_Script::Splash() {
  SceneObjects::show_sprite("Title", true);
  SceneCatalogue::prepare(eng::engine().scene().index + 1);
  co_await eng::wait(kTitleTime);
  if (eng::Object* sound = SceneObjects::object("Sound")) eng::engine().keep_across_loads(sound);
  // The splashes open the scene after their own, so they must stay first in the catalogue.
  SceneCatalogue::load_direct(eng::engine().scene().index + 1);
}

SALON_REGISTER(Account_Splash_Script) {}
