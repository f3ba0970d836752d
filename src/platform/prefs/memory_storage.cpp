/*
 * Holds the store's bytes in one string: save replaces it, load returns a copy, and set_aside
 * empties it rather than keeping the old content. An empty string counts as nothing stored.
 */
#include "platform/prefs/memory_storage.h"

namespace eng {

namespace {
class MemoryStorage : public PrefStorage {
 public:
  LoadResult load() override {
    LoadResult r;
    r.exists = !bytes_.empty();
    r.bytes = bytes_;
    return r;
  }
  bool save(const std::string& bytes, std::string*) override {
    bytes_ = bytes;
    return true;
  }
  bool set_aside(const std::string&, std::string* new_name, std::string*) override {
    if (new_name) *new_name = "(memory)";
    bytes_.clear();
    return true;
  }
  std::string name() const override { return "memory"; }

 private:
  std::string bytes_;
};
}  // namespace

std::unique_ptr<PrefStorage> make_memory_storage() { return std::make_unique<MemoryStorage>(); }

}  // namespace eng
