#pragma once
// The run-long appearance counter that every cross-promotion holder shares, whatever scene it is
// in. Never saved: the rhythm starts again at each app start.
#include <cstdint>

class ShowManager {
 public:
  static ShowManager& Instance();
  std::int32_t counter = 0;

 private:
  ShowManager() = default;
  static ShowManager* instance;
};
