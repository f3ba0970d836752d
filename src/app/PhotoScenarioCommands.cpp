// Scenario commands "photos DIR": the photo scene's camera saves into DIR (relative to the working
// folder) instead of the user's pictures folder; "photo_done": frames run until the photo being made
// on its worker is saved (it takes real time, which a headless run does not spend by itself).
// Subject "photo": the last photo's size as read back from its file, [width, height], or null.
#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "app/scenario_commands.h"
#include "photo/PhotoSaver.h"
#include "photo/ScreenShot_Scene_Script.h"
#include "platform/scene/engine.h"

namespace {

void run_photos(salon::GameDriver&, const std::vector<std::string>& args) {
  if (args.size() != 1) throw std::runtime_error("photos needs one folder: photos out/photos");
  Photo::set_pictures_override(std::filesystem::absolute(args[0]));
}

void run_photo_done(salon::GameDriver& d, const std::vector<std::string>&) {
  auto* photo = d.engine().find_component<ScreenShot_Scene_Script>();
  if (!photo) throw std::runtime_error("photo_done: no photo scene");
  for (int i = 0; i < 2000 && photo->saving(); ++i) {
    d.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (photo->saving()) throw std::runtime_error("photo_done: the photo was not saved within 10 s");
}

nlohmann::json last_photo(salon::GameDriver& d, const std::vector<std::string>&) {
  auto* photo = d.engine().find_component<ScreenShot_Scene_Script>();
  if (!photo || photo->last_photo().empty()) return nullptr;
  auto img = Photo::decode_png(photo->last_photo());
  if (!img) return nullptr;
  return nlohmann::json::array({img->width, img->height});
}

[[maybe_unused]] const bool registered = (salon::register_scenario_command("photos", run_photos),
                                          salon::register_scenario_command("photo_done", run_photo_done),
                                          salon::register_expect_subject("photo", last_photo), true);

}  // namespace
