#pragma once
// Mode selection: free play or the level map, and the settings panel with the music and voice-over
// switches and the links.
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

class Mode_Selection_Script : public eng::Behaviour {
 public:
  eng::Ref<eng::Object> setting_panel;  // authored inactive

  static constexpr double kButtonWait = 0.3;
  static constexpr double kBeforePanel = 0.2;
  static constexpr double kAfterClose = 0.5;
  static constexpr eng::Vec2 kPanelShown{-6.5f, -5.79f};
  static constexpr eng::Vec2 kPanelHidden{-6.5f, 892.5f};

  eng::Routine free();
  eng::Routine match();
  eng::Routine home();
  eng::Routine setting();
  eng::Routine cross_btn();
  void sound_btn();
  void voiceover_btn();
  void gate_btn();
  void language_btn();
  void store_btn();
  void rate_btn();
  void more_btn();
  void crossPromo();
  void privacy_btn();

 protected:
  void start() override;

 private:
  eng::Object* panel_child(std::size_t index) const;
  void set_modes_enabled(bool on);
};
