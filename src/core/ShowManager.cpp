/*
 * Creates the shared counter object on first use and returns that same one afterwards.
 */
#include "core/ShowManager.h"

ShowManager* ShowManager::instance = nullptr;

ShowManager& ShowManager::Instance() {
  if (!instance) instance = new ShowManager();
  return *instance;
}
