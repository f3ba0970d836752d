#pragma once
// The boy's free dress-up: nine categories, coat and shirt excluding each other and so do tie and
// bow. The same rules as the girl's studio; the shoes' sprites carry their place in the list.
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"

class Free_Boy_Dressup_Script : public eng::Behaviour {
 public:
  // Where "Next" slides to when the screen is finished (local position; its scene check proves
  // the button is whole and clear there).
  static constexpr eng::Vec2 kNextShown{2.53f, 2.91f};
  eng::Ref<eng::Object> coat_panel, shirt_panel, pent_panel, glasses_panel, hair_panel, tie_panel, bow_panel,
      eye_brow_panel, shoes_panel;
  std::vector<eng::SpriteRef> coat_array, shirt_array, pent_array, glasses_array, hair_array, tie_array, bow_array,
      eye_brow_array, shoes_array;
  std::vector<eng::Vec2> shirt_pos, pent_pos, hair_pos;

  std::string coat_save, shirt_save, pent_save, glasses_save, hair_save, tie_save, bow_save, eye_brow_save, shoes_save;
  bool coat_done = false, shirt_done = false, pent_done = false, glasses_done = false, hair_done = false,
       tie_done = false, bow_done = false, eyebrow_done = false, shoes_done = false;
  bool celebrated = false;
  eng::Ref<eng::Object> pending_lock;

  // A framing of the boy: local position and uniform scale.
  struct Framing {
    eng::Vec2 pos;
    float scale;
  };
  // One category: its panel, list, layer, worn name, flag and what it does besides.
  struct Category {
    std::string_view name;
    eng::Ref<eng::Object> Free_Boy_Dressup_Script::*panel;
    std::vector<eng::SpriteRef> Free_Boy_Dressup_Script::*list;
    std::string_view layer;
    GameManager::LookPart field;
    std::vector<eng::Vec2> Free_Boy_Dressup_Script::*positions;  // null: the layer stays where the scene put it
    std::string Free_Boy_Dressup_Script::*saved;
    bool Free_Boy_Dressup_Script::*flag;
    Framing framing;
    int partner;            // index of the excluded category, -1 for none
    bool take_off_clears;   // taking it off empties the game-state field
    bool numbered = false;  // sprites named icon + "-" + 1-based position
  };
  static const std::vector<Category>& categories();

  void start() override;
  void update() override;

  eng::Routine scene_start();
  void coat_btn();
  void shirt_btn();
  void pent_btn();
  void glasses_btn();
  void hair_btn();
  void tie_btn();
  void bow_btn();
  void eye_brow_btn();
  void shoes_btn();
  void coat_panel_work();
  void shirt_panel_work();
  void pent_panel_work();
  void glasses_panel_work();
  void hair_panel_work();
  void tie_panel_work();
  void bow_panel_work();
  void eye_brow_panel_work();
  void shoes_panel_work();
  eng::Routine next();
  void ShowRewardedVideo();
  void CompleteMethod(bool completed, std::string advertiser);
  // Whether the outfit is complete, by the put-on-once flags.
  bool outfit_complete() const;

 private:
  void category(const Category& c);
  void work(const Category& c);
  std::vector<eng::Object*> panels() const;
};
