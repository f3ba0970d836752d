#pragma once
// The girl's free dress-up: hair, long and short dresses, shoes and glasses over the makeup chosen
// in the makeup studio. A category button reframes the girl on the part it dresses; an item button
// puts the item on (or, for dresses, shoes and glasses, takes the worn one off again).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GirlFramings.h"
#include "figure/MakeupTools.h"
#include "figure/Wardrobe.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

class Free_Dressup_Script : public eng::Behaviour, public FaceMakeupLists {
 public:
  // Item panels; their direct children are the item buttons.
  eng::Ref<eng::Object> hair_panel, long_dress_panel, short_dress_panel, shoes_panel, glasses_panel;
  // Wearables; long_dress_array holds the dresses of both dress panels.
  std::vector<eng::SpriteRef> hair_array, long_dress_array, shoes_array, glasses_array;
  std::vector<eng::Vec2> hair_pos, dress_pos, shoes_pos, glasses_pos;

  // What is worn now; empty when none.
  std::string dress_save, shoes_save, glasses_save;
  // Put on at least once in this visit.
  bool hair_done = false, dress_done = false, shoes_done = false, glasses_done = false;
  bool celebrated = false;  // the celebration has run
  eng::Ref<eng::Object> pending_lock;  // the lock overlay whose video is pending

  using Framing = girl_framing::Framing;
  static constexpr Framing kHead = girl_framing::kHead, kHair = girl_framing::kHair, kWhole = girl_framing::kWhole,
                           kFeet = girl_framing::kFeet;

  static constexpr float kSeeThroughAlpha = 0.4f;
  // Where "Next" slides to when the screen is finished (local position; its scene check proves
  // the button is whole and clear there).
  static constexpr eng::Vec2 kNextShown{2.53f, 2.91f};
  // Floor-length dresses: the shoes view shows the shoes through them.
  static bool see_through(std::string_view dress);

  void start() override;
  void update() override;

  eng::Routine scene_start();
  void _hair_btn();
  void _long_dress_btn();
  void _short_dress_btn();
  void _shoes_btn();
  void _glasses_btn();
  void hair_panel_work();
  void long_dress_panel_work();
  void shoes_panel_work();
  void glasses_panel_work();
  eng::Routine next();
  void ShowRewardedVideo();
  void CompleteMethod();

 private:
  void category(eng::Object* panel, eng::Vec2 pos, float scale, bool opaque, std::string_view sound);
  void wear(const WearCategory& c, std::vector<eng::SpriteRef>& list, std::vector<eng::Vec2>& positions,
            std::string& saved, bool& flag, std::optional<std::string>& field);
  std::vector<eng::Object*> panels() const;
  void dress_colour(float alpha);
};
