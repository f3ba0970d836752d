#pragma once
// The makeup applicators (lipstick, blush-on brush, eyelash brush) dragged over the face: the wiping
// drag. Each is known by its scene-object name (figure/MakeupTools.h); while held its trigger area
// shrinks to a small box at the tip, and every trigger piece of its tag that the area begins to
// overlap is hidden and counted on the controller of the scene. The free studio and the match stage differ only in that controller:
//
//   class Free_Makeup_Drag : public ApplicatorDragFor<Free_Makeup_Script> {};
//
// where the controller derives from ApplicatorCounters. Following the finger is the spa's Drag.
#include <string_view>

#include "core/SceneObjects.h"
#include "figure/Drag.h"
#include "figure/MakeupTools.h"
#include "platform/base/math.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

class ApplicatorDrag : public Drag {
 public:
  // What a controller does to a tool when a colour of its category is chosen: its box trigger area
  // on (added when missing) at its rest size and centre, and the drag behaviour D attached unless
  // the tool carries one.
  template <class D>
  static void arm(eng::Object& tool) {
    set_rest_box(tool);
    if (!tool.get<D>()) tool.add<D>();
  }
  // When the category is finished: the drag behaviour goes at the end of the frame (ignoring the
  // pointer until then, so a hold ends there without a release), and the box trigger area is
  // switched off, or removed with `remove_area`.
  static void disarm(eng::Object& tool, bool remove_area = false);
  // The at-rest box of a named tool, switched on; other names get nothing.
  static void set_rest_box(eng::Object& tool);
  // Every piece of a group shown again, then the group itself.
  static void show_pieces(eng::Object* group);
  // A colour of a tool category chosen: a fresh set of pieces, the count from zero, any finishing
  // routine of an earlier choice told to stand down (by the arming count), and the tool slid to
  // its working place with the drag D on. `Tool` names the controller's members for these beside
  // its `applicator`.
  template <class D, class Script, class Tool>
  static void rearm(Script& script, const Tool& t, double slide_seconds) {
    const MakeupTool& a = *t.applicator;
    show_pieces((script.*t.group).get());
    script.*a.counter = 0;
    script.*t.finishing = false;
    ++(script.*t.arming);
    if (eng::Object* tool = SceneObjects::object(a.name)) {
      SceneObjects::move_local(a.name, a.working, slide_seconds);
      arm<D>(*tool);
    }
  }

  // Played when a tool is picked up and put down.
  static constexpr std::string_view kDownCue = "Down_Sound", kUpCue = "Up_Sound";

  void on_enable() override;  // multi-touch off: one finger drives the pointer
  void on_disable() override;
  void update() override;
  void on_overlap_begin(eng::BoxArea& mine, eng::BoxArea& other) override;

  // The tool's child named like the tool + "_Tip" twinkles at its tip while it rubs.
  static constexpr std::string_view kTipSuffix = "_Tip";

 protected:
  void picked_up() override;
  void dragged(eng::Vec2 p) override;
  void released() override;
  // The scene's one controller of the receiving kind; null when it has none.
  virtual ApplicatorCounters* counters() = 0;

 private:
  void set_rubbing(bool on);
  eng::Vec2 last_{};
  bool held_ = false;
  bool rubbing_ = false;
  double rub_until_ = 0;  // game seconds: a pause shorter than a few frames keeps the sound going
};

template <class Controller>
class ApplicatorDragFor : public ApplicatorDrag {
 protected:
  ApplicatorCounters* counters() override {
    if (!controller_) controller_ = eng::Ref<Controller>(eng::engine().find_component<Controller>());
    return controller_.get();
  }

 private:
  eng::Ref<Controller> controller_;
};
