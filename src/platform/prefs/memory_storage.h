#pragma once
#include <memory>

#include "platform/prefs/pref_store.h"

namespace eng {

// A store that lives only as long as the process (tests, tools, a browser without storage).
std::unique_ptr<PrefStorage> make_memory_storage();

}  // namespace eng
