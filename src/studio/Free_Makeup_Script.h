#pragma once
// The free makeup studio: six categories, each opened from the main panel. Lens, eye shadow and
// eyebrow go on at once; lipstick, blush-on and eyelash bring a tool that is rubbed over the face
// (Free_Makeup_Drag) until enough pieces are wiped. Once all six are done the studio celebrates and
// "Next" leads back to the hub. Some items are behind video locks.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "core/SavedKeys.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/time/routine.h"
#include "figure/ApplicatorDrag.h"
#include "figure/ItemIdentity.h"
#include "figure/MakeupTools.h"

class Free_Makeup_Script : public eng::Behaviour, public ApplicatorCounters {
 public:
  // Panels: the category buttons, and one item panel per category whose first child holds the
  // item buttons.
  eng::Ref<eng::Object> main_panel;
  eng::Ref<eng::Object> lipstick_panel, lens_panel, eyeshade_panel, eyelash_panel, eyebrow_panel, blushon_panel;
  // Piece groups over the lips, the cheeks and the eyes.
  eng::Ref<eng::Object> lips_collider, blushon_collider, eyelash_collider;
  // Face-layer sprites per category, and the lipstick tool's look per lipstick (index for index).
  std::vector<eng::SpriteRef> lipstick, lens, eyeshade, eyelash, eyebrow, blushon;
  std::vector<eng::SpriteRef> lipstick_object;

  // The tool category's finishing step has run for the current colour.
  bool lips_finishing = false, blushon_finishing = false, eyelash_finishing = false;
  // The category has been done at least once in this visit.
  bool lips_done = false, lens_done = false, eyeshade_done = false;
  bool eyelash_done = false, eyebrow_done = false, blushon_done = false;
  bool celebrated = false;        // the celebration has run
  eng::Ref<eng::Object> pending_lock;     // the lock overlay whose video is pending
  // Raised by every colour choice of a tool category, so that a finishing routine started for an
  // earlier colour knows it has been overtaken.
  int lips_arming = 0, blushon_arming = 0, eyelash_arming = 0;

  // Pieces a tool category needs (at least).
  static constexpr int kLipsPieces = 28;
  // Where "Next" slides to when the screen is finished (local position; its scene check proves
  // the button is whole and clear there).
  static constexpr eng::Vec2 kNextShown{2.56f, 2.19f};
  static constexpr int kBlushonPieces = 60;
  static constexpr int kEyelashPieces = 50;

  void start() override;
  void update() override;

  eng::Routine scene_start();
  eng::Routine laugh_sound_loop();

  eng::Routine _table_lipstick();
  eng::Routine _table_eyelens();
  eng::Routine _table_eyeshade();
  eng::Routine _table_eyelash();
  eng::Routine _table_eyebrow();
  eng::Routine _table_blushon();
  eng::Routine back();

  void lips_panel_work();
  void lens_panel_work();
  void eyeshade_panel_work();
  void eyelash_panel_work();
  void eyebrow_panel_work();
  void blushon_panel_work();

  eng::Routine lipstick_wait();
  eng::Routine blushon_wait();
  eng::Routine eyelash_wait();
  eng::Routine stop_particle();
  eng::Routine next();


  // The studio's names, shared by the controller and its scene check; what the match stage
  // shares with it is in figure/MakeupTools.h.
  struct Tool {
    const MakeupTool* applicator;
    eng::Ref<eng::Object> Free_Makeup_Script::*group;
    bool Free_Makeup_Script::*finishing;
    int Free_Makeup_Script::*arming;
  };
  struct Category {
    const MakeupCategory* look;
    eng::Ref<eng::Object> Free_Makeup_Script::*panel;
    std::vector<eng::SpriteRef> Free_Makeup_Script::*sprites;
    GameManager::LookPart field;
    bool Free_Makeup_Script::*done;
    SavedKeys::VideoLock lock;
    const Tool* tool;  // null: the item takes effect at once
    std::string_view request_op, complete_op;
  };
  // In the order the video locks are restored: lipstick, lens, eye shadow, eyelash, eyebrow, blush-on.
  static std::span<const Category* const> categories();
  // Every scene object and cue the studio, its drag and its end moment address by name.
  static std::vector<std::string> scene_names();

  // Video locks: one request and one completion per category, registered from the category table
  // under the category's names (`ShowRewardedVideo`, `ShowRewardedVideo2` ... and `CompleteMethod`,
  // `CompleteMethod2` ...).
  void request_video(const Category& c);
  void complete_video(const Category& c);

 private:
  eng::Routine open_table(const Category& c);
  void choose(const Category& c);
  eng::Routine finish(const Category& c, int arming);
  void show_panels(const Category* open);
  void park_tools();
};
