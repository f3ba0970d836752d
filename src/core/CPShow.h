#pragma once
// Shows a cross-promotion object only on every `interval`-th appearance of any holder in the run.
#include <cstdint>

#include "platform/scene/object.h"

class CPShow : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> cPObject;
  std::int32_t interval = 1;

  // An interval below 1 would divide by zero; such a holder behaves as 1 (shown every time), and
  // the scene check reports it.
  std::int32_t effective_interval() const { return interval < 1 ? 1 : interval; }

 protected:
  void on_enable() override;
};
