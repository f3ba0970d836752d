#pragma once
// The loading screen between menus and activities: a tip, a pause, an interstitial chosen for the
// kind of destination, then the destination named by the routing name. Destinations and their
// interstitials are rows of the scene catalogue.
#include <string>
#include <vector>

#include "platform/scene/object.h"

class Loading_Script : public eng::Behaviour {
 public:
  std::vector<std::string> t;  // the tips, authored in the scene

 protected:
  void start() override;

 private:
  eng::Routine Show();
};
