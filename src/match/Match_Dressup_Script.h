#pragma once
// The second half of a match level: the girl wears the target makeup, and hair, shoes, dress and
// glasses are matched in this order, each against the target card. After the glasses "Next"
// completes the level: a coin reward by level band, the level's star, a popup announcing it, the
// coin flight to the counter, and the buttons to the map, the backgrounds and the rating.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure/MakeupTools.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

class Match_Dressup_Script : public eng::Behaviour, public FaceMakeupLists {
 public:
  eng::Ref<eng::Object> hair_panel, shoes_panel, dress_panel, glasses_panel;
  std::vector<eng::SpriteRef> hair_array, shoes_array, long_dress_array, glasses_array;
  std::vector<eng::Vec2> hair_pos, shoes_pos, dress_pos, glasses_pos;
  std::vector<eng::Vec2> match_hair_pos, match_hair_scale, match_dress_pos;
  std::vector<eng::SpriteRef> bgz;

  std::string dress_save, shoes_save, glasses_save;
  eng::Vec2 card_hair_pos{0, 0}, card_hair_scale{1, 1}, card_dress_pos{0, 0};
  int bg_size = 0;
  int bg_no = 0;

  static constexpr float kCardLarge = 1.2f;
  // Where "Next" slides to when the screen is finished (local position; its scene check proves
  // the button is whole and clear there).
  static constexpr eng::Vec2 kNextShown{2.49f, -3.15f};
  static constexpr int kBackgrounds = 6;

  struct Band {
    int first, last;       // level numbers
    int reward_lo, reward_hi;  // both ends can be drawn
  };
  static constexpr std::array<Band, 4> kBands = {{
      {1, 5, 150, 300}, {6, 10, 500, 800}, {11, 15, 800, 1000}, {16, 20, 1000, 1500}}};
  // The band of a level_no ("Level7"); nullopt for anything else.
  static std::optional<Band> band_of(std::string_view level_no);

  void start() override;
  eng::Routine scene_start();

  void hair_panel_work();
  void shoes_panel_work();
  void long_dress_panel_work();
  void glasses_panel_work();
  void match_popup_btn();
  eng::Routine next();
  void ok_btn();
  eng::Routine next_btn();
  void bg_btn();
  eng::Routine rate_btn();
  eng::Routine home();
  void stay_btn();
  void leave_btn();
  void button_sound();
  void win_sound();

  struct Category;

  // What the scene check reads: per category the panel and handler of its items, the list of the
  // wearables and the positions that go with it.
  struct Offer {
    std::string_view field;  // GameManager target field
    const eng::Object* panel;
    std::string_view panel_field, op, list_field;
    const std::vector<eng::SpriteRef>* sprites;
    const std::vector<eng::Vec2>* positions;
  };
  std::vector<Offer> offers() const;

 private:
  void pick(const Category& c);
  eng::Routine finish(const Category& c);
  eng::Routine coin_flight();
  eng::Routine buttons_in();
  void view(eng::Vec2 pos, float scale);
  // A category whose right item was picked is closing or closed: its picks are ignored, so a second
  // tap during the finishing wait neither takes the item off nor runs the routine again.
  std::array<bool, 4> finished_{};
  bool completed_ = false;  // "Next" was pressed: the reward is paid once per visit
};
