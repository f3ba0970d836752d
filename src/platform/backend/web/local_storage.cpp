// Saved keys in the browser's local storage. One setItem replaces the whole value at once, so a
// closed tab leaves either the old or the new store, never a mix.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/web/web_backend.h"

// Returns a malloc'd copy of the stored value, or null when there is none. *failed is set when
// the storage itself cannot be reached (disabled, or blocked by the page's settings).
EM_JS(char*, salon_ls_get, (const char* key, int* failed), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    HEAP32[failed >> 2] = 1;
    return 0;
  }
});

// 0 on success, else a malloc'd message.
EM_JS(char*, salon_ls_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    var m = String(e && e.message ? e.message : e);
    var n = lengthBytesUTF8(m) + 1;
    var p = _malloc(n);
    stringToUTF8(m, p, n);
    return p;
  }
});

// Moves the value to key.bad-<time>; returns the new key (malloc'd) or null on failure.
EM_JS(char*, salon_ls_set_aside, (const char* key), {
  try {
    var k = UTF8ToString(key);
    var v = window.localStorage.getItem(k);
    var stamp = new Date().toISOString().replace(/[:.]/g, '-');
    var name = k + '.bad-' + stamp;
    for (var i = 1; window.localStorage.getItem(name) !== null; ++i) name = k + '.bad-' + stamp + '-' + i;
    if (v !== null) window.localStorage.setItem(name, v);
    window.localStorage.removeItem(k);
    var n = lengthBytesUTF8(name) + 1;
    var p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});

namespace eng {

namespace {

std::string take(char* p) {
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

class LocalStorage final : public PrefStorage {
 public:
  explicit LocalStorage(std::string key) : key_(std::move(key)) {}

  LoadResult load() override {
    LoadResult r;
    int failed = 0;
    char* v = salon_ls_get(key_.c_str(), &failed);
    if (failed) {
      r.exists = true;
      r.error = "the browser's local storage cannot be read";
      return r;
    }
    r.exists = v != nullptr;
    r.bytes = take(v);
    return r;
  }

  bool save(const std::string& bytes, std::string* error) override {
    char* why = salon_ls_set(key_.c_str(), bytes.c_str());
    if (!why) return true;
    if (error) *error = "cannot write local storage: " + take(why);
    return false;
  }

  bool set_aside(const std::string&, std::string* new_name, std::string* error) override {
    char* name = salon_ls_set_aside(key_.c_str());
    if (!name) {
      if (error) *error = "cannot move " + key_ + " aside in local storage";
      return false;
    }
    if (new_name) *new_name = take(name);
    return true;
  }

  std::string name() const override { return "localStorage[" + key_ + "]"; }

 private:
  std::string key_;
};

}  // namespace

std::unique_ptr<PrefStorage> make_local_storage(std::string key) { return std::make_unique<LocalStorage>(std::move(key)); }

}  // namespace eng
