#pragma once
// The loading screen between menus and activities: a tip, a pause, an interstitial chosen for the
// kind of destination, then the destination named by the routing name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"

class Loading_Script : public eng::Behaviour {
 public:
  std::vector<std::string> t;  // the tips, authored in the scene

  struct Route {
    std::string_view routing_name;
    std::optional<int> interstitial;  // placement scene index; none: no ad on the way
  };
  // Compared in this order, exactly; the destination index comes from the scene catalogue.
  static const std::vector<Route>& routes();

 protected:
  void start() override;

 private:
  eng::Routine Show();
};
