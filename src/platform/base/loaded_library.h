#pragma once
// A shared library opened when first needed rather than linked: libraries a run may never use
// (the ad service's HTTP, sound, fonts) then cost nothing at start. Opened once per use site and
// kept for the run (never closed: their functions stay bound).
#include <string>

namespace eng {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* soname);
  bool ok() const { return handle_ != nullptr && error_.empty(); }
  // Why it cannot be used: not found, or a function missing.
  const std::string& error() const { return error_; }
  // Points `fn` at the library's function `name`; false (and error() says which) when it is missing.
  template <class F> bool bind(const char* name, F& fn) {
    fn = reinterpret_cast<F>(symbol(name));
    return fn != nullptr;
  }

 private:
  void* symbol(const char* name);
  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace eng
