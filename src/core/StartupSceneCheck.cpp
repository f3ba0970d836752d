// What the start-up scenes must hold: a title splash without its "Sound" or a consent splash whose
// notice has no accept button would hold a player for good, and a cross-promotion holder with an
// interval below 1 would never keep its rhythm. The validator runs these rules over every scene file.
#include <string>
#include <vector>

#include "core/Account_Splash_Script.h"
#include "core/BgSoundScript.h"
#include "core/CPShow.h"
#include "core/Links.h"
#include "core/StartupSceneCheck.h"
#include "core/SplashManager.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/validator.h"
#include "platform/ui/ui_button.h"

namespace {

eng::Object* named(const eng::SceneLoadResult& scene, const std::string& name) {
  eng::Object* found = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (!found && o.name == name) found = &o;
    });
  return found;
}

// A UI button under `panel` that calls `op` on `target`.
bool has_button(eng::Object& panel, const eng::Object& target, const std::string& op) {
  bool found = false;
  panel.walk([&](eng::Object& o) {
    if (auto* b = o.get<eng::UIButton>(); b && b->op == op && b->target.get() == &target) found = true;
  });
  return found;
}

}  // namespace

std::vector<std::string> check_startup_scene(const eng::SceneLoadResult& scene, const std::string& label,
                                             const eng::SpriteManifest&) {
  std::vector<std::string> problems;
  auto report = [&](const std::string& what) { problems.push_back(label + ": " + what); };

  const Account_Splash_Script* title = nullptr;
  const SplashManager* consent = nullptr;
  for (auto& root : scene.roots)
    root->walk([&](eng::Object& o) {
      if (auto* c = o.get<CPShow>()) {
        if (c->interval < 1)
          report("CPShow on '" + o.name + "' has interval " + std::to_string(c->interval) +
                 "; it must be at least 1 (it is treated as 1)");
        if (!c->cPObject) report("CPShow on '" + o.name + "' has no cPObject");
      }
      if (o.get<BgSoundScript>() && o.parent())
        report("BgSoundScript on '" + o.name + "' must be on a root object: only whole trees are kept across loads");
      if (!title) title = o.get<Account_Splash_Script>();
      if (!consent) consent = o.get<SplashManager>();
    });

  if (title) {
    eng::Object* t = named(scene, "Title");
    if (!t || !t->get<eng::Sprite>()) report("the title splash needs a 'Title' image");
    eng::Object* s = named(scene, "Sound");
    if (!s || !s->get<eng::AudioSource>()) report("the title splash needs a 'Sound' object with an audio source");
    else if (s->parent()) report("'Sound' must be a root object to be carried into the next scene");
    // The facade starts here, so that the consent splash's first use finds it configured.
    if (!named(scene, "VantorAds")) report("the title splash holds the ad facade: it needs a 'VantorAds' object");
  }
  if (consent) {
    eng::Object* panel = consent->policyPanel.get();
    if (!panel) {
      report("SplashManager.policyPanel is not set");
    } else {
      if (!has_button(*panel, consent->object(), "Accept")) report("the privacy notice needs a button calling Accept");
      if (!has_button(*panel, consent->object(), "Policy")) report("the privacy notice needs a button calling Policy");
    }
    if (!consent->url.empty() && !Links::allowed(consent->url))
      report("SplashManager.url '" + consent->url + "' is not an https address");
    eng::Object* caption = named(scene, "Loading1");
    if (!caption || !caption->get_component("BlinkAnimation"))
      report("the consent splash needs 'Loading1' with a BlinkAnimation");
  }
  return problems;
}

namespace {
const bool registered = [] {
  eng::register_scene_check(check_startup_scene);
  return true;
}();

}  // namespace
