#pragma once
// Small rules that the desktop and browser backends share.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace eng {

// Links handed to the platform's opener. Anything else (file:, javascript:, an argument that
// starts with '-', control characters) is refused: the opener would act on it.
inline bool openable_link(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x21 || c == 0x7f; });
}

// Platform touch ids (large, reused by the system at will) as the small finger numbers the
// engine uses: the lowest number not held by another finger.
class FingerIds {
 public:
  // The finger's number; a new number on `began`, -1 for an unknown finger otherwise.
  int get(std::int64_t platform_id, bool began) {
    if (auto it = ids_.find(platform_id); it != ids_.end()) return it->second;
    if (!began) return -1;
    int id = 0;
    while (std::any_of(ids_.begin(), ids_.end(), [&](const auto& p) { return p.second == id; })) ++id;
    ids_[platform_id] = id;
    return id;
  }
  void release(std::int64_t platform_id) { ids_.erase(platform_id); }

 private:
  std::map<std::int64_t, int> ids_;
};

}  // namespace eng
