/*
 * Counts the enables of all holders in one counter shared through ShowManager, and switches this
 * holder's object to match.
 */
#include "core/CPShow.h"

#include "core/ShowManager.h"
#include "platform/scene/registry.h"

void CPShow::on_enable() {
  std::int32_t& counter = ShowManager::Instance().counter;
  ++counter;
  bool show = counter % effective_interval() == 0;
  // With an interval of 3, the counts 1 and 2 hide the object; 3 shows it and restarts the count.
  if (show) counter = 0;
  if (eng::Object* o = cPObject.get()) o->set_active(show);
}

SALON_REGISTER(CPShow) { t.field("cPObject", &CPShow::cPObject).field("interval", &CPShow::interval); }
