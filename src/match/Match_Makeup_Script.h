#pragma once
// The first half of a match level: the face is made up category by category in a fixed order,
// each pick judged against the level's target look. The target card reveals one category at a
// time; a right pick closes it (for the tool categories once enough pieces are wiped), and after
// the blush-on "Next" leads to the dress-up stage. The tools are dragged with Match_Makeup_Drag.
#include <array>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"
#include "figure/ApplicatorDrag.h"
#include "figure/ItemIdentity.h"
#include "figure/MakeupTools.h"

class Match_Makeup_Script : public eng::Behaviour, public ApplicatorCounters {
 public:
  eng::Ref<eng::Object> lens_panel, eyeshade_panel, eyebrow_panel, eyelash_panel, lipstick_panel, blushon_panel;
  eng::Ref<eng::Object> lips_collider, blushon_collider, eyelash_collider;
  std::vector<eng::SpriteRef> lens, eyeshade, eyebrow, eyelash, lipstick, blushon;
  std::vector<eng::SpriteRef> lipstick_object;

  // The coverage threshold was reached and the finishing routine started; reset by a pick.
  bool lips_finishing = false, blushon_finishing = false, eyelash_finishing = false;
  // The current pick of the tool category matches the target.
  bool lips_right = false, blushon_right = false, eyelash_right = false;
  int bg_size = 0;  // 1 while the player has enlarged the target card
  // Raised by every pick of a tool category, so that a finishing routine started for an earlier
  // pick knows after its wait that it has been overtaken.
  int lips_arming = 0, blushon_arming = 0, eyelash_arming = 0;

  static constexpr int kLipsPieces = 28;
  // Where "Next" slides to when the screen is finished (local position; its scene check proves
  // the button is whole and clear there).
  static constexpr eng::Vec2 kNextShown{2.49f, 2.36f};
  static constexpr int kBlushonPieces = 60;
  static constexpr int kEyelashPieces = 50;
  static constexpr float kCardLarge = 1.1f;

  void start() override;
  void update() override;

  eng::Routine scene_start();
  void lens_panel_work();
  void eyeshade_panel_work();
  void eyebrow_panel_work();
  void eyelash_panel_work();
  void lips_panel_work();
  void blushon_panel_work();
  void match_popup_btn();
  eng::Routine next();
  eng::Routine home();
  void stay_btn();
  void leave_btn();
  void button_sound();
  void win_sound();

  eng::Routine lens_complete();
  eng::Routine eyeshade_complete();
  eng::Routine eye_brow_complete();
  eng::Routine eyelash_wait();
  eng::Routine lipstick_wait();
  eng::Routine blushon_wait();

  struct Category;
  struct Tool;

  // What the scene check reads: per category the panel and handler of its items and the list their
  // face sprites come from; per tool category its piece group.
  struct Offer {
    std::string_view field;  // GameManager target field
    ItemIdentity::Makeup kind;
    const eng::Object* panel;
    std::string_view panel_field, op, list_field;
    const std::vector<eng::SpriteRef>* sprites;
  };
  std::vector<Offer> offers() const;
  struct PieceGroup {
    const MakeupTool* tool;
    const eng::Object* group;
  };
  std::vector<PieceGroup> piece_groups() const;

 private:
  void pick(const Category& c);
  eng::Routine instant_complete(const Category& c);
  eng::Routine tool_wait(const Category& c, int arming);
  eng::Routine reveal_next(const Category& c);
  // A category is closed once its pick was found right: later picks in it are ignored.
  std::array<bool, 6> closed_{};
};
