/*
 * Opens a library at run time and looks up functions in it, keeping the first error as text.
 */
#include "platform/base/loaded_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace eng {

LoadedLibrary::LoadedLibrary(const char* soname) : soname_(soname) {
#ifndef __EMSCRIPTEN__
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = soname_ + " cannot be loaded (" + (why ? why : "not found") + ")";
  }
#else
  error_ = soname_ + " cannot be loaded in the browser";
#endif
}

void* LoadedLibrary::symbol(const char* name) {
  void* fn = nullptr;
#ifndef __EMSCRIPTEN__
  if (handle_) fn = dlsym(handle_, name);
#endif
  // After a failed open the load error stays, so a missing library is not reported as a missing
  // function.
  if (!fn && error_.empty()) error_ = soname_ + " lacks " + name;
  return fn;
}

}  // namespace eng
