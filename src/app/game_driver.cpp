/*
 * Drives a running game from script commands and reads its state back. Pointer commands turn a
 * text address into a canvas point, queue samples and run frames; the input source set by the
 * constructor passes that queue on to the game. press, move and release share held_, pointer_ and
 * grab_offset_, so a press has to be released before the next one, and drag and sweep are built
 * from the same steps. Readers find objects through the same addresses and throw DriverError when
 * the object or a needed component is absent.
 */
#include "app/game_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/pressables.h"
#include "core/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/fx/particles.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_area.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_button.h"

namespace salon {

namespace fs = std::filesystem;
using eng::Object;
using eng::PointerSample;
using eng::Vec2;
using nlohmann::json;

namespace {

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Pivot of an object in canvas units.
Vec2 pivot_of(const Object& o) {
  // An object with a canvas matrix is placed by that matrix; one without is in world space and has
  // to be mapped to the canvas.
  if (auto m = eng::canvas_matrix(o)) return m->apply({0, 0});
  return eng::Input::world_to_canvas(o.world_position().xy());
}

// Centre of the object's hit area (UI rectangle or box area), else its pivot, in canvas units.
Vec2 aim_at(const Object& o) { return press_point(o).value_or(pivot_of(o)); }

}  // namespace

// Takes exactly one comma with a finite number on each side, spaces allowed: "3, -1.5" is a point,
// while "3,4,5", "3," and "nan,0" are not. aim relies on the empty result to treat other text as
// an object address.
std::optional<Vec2> parse_point(std::string_view text) {
  std::string s(text);
  std::size_t comma = s.find(',');
  if (comma == std::string::npos || s.find(',', comma + 1) != std::string::npos) return std::nullopt;
  auto number = [](const std::string& part, float& out) {
    const char* begin = part.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    out = std::strtof(begin, &end);
    if (end == begin) return false;
    while (*end == ' ') ++end;
    return *end == 0 && std::isfinite(out);
  };
  Vec2 p;
  if (!number(s.substr(0, comma), p.x) || !number(s.substr(comma + 1), p.y)) return std::nullopt;
  return p;
}

// The input source captures this, so the driver has to stay at one address while its runner can
// call it. Queued samples follow a person's own and are then cleared, so each is delivered once.
GameDriver::GameDriver(DriverOptions o) : runner_(std::move(static_cast<GameOptions&>(o))) {
  // A person's mouse would disturb a script; the window is still pumped for its events.
  runner_.set_input_source([this, scripted = o.scripted](std::vector<PointerSample>& own, std::vector<PointerSample>& out) {
    if (!scripted) out.insert(out.end(), own.begin(), own.end());
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
  });
}

GameDriver::~GameDriver() = default;

// ---- set-up ---------------------------------------------------------------------

// The automation's own write is on disk (and reported) when its step ends.
void GameDriver::pref(std::string_view key, int value) {
  eng::PrefStore& prefs = engine().prefs();
  prefs.set(key, value);
  prefs.flush();
}
int GameDriver::pref(std::string_view key) const { return engine().prefs().get(key); }

// Storing nullopt leaves a known field without a value; a field name that does not exist throws.
void GameDriver::gm(std::string_view field, std::optional<std::string> value) {
  auto* slot = GameManager::Instance().field(field);
  if (!slot) throw DriverError("the game state has no field " + in_quotes(field));
  *slot = std::move(value);
}

std::optional<std::string> GameDriver::gm(std::string_view field) const {
  auto* slot = GameManager::Instance().field(field);
  if (!slot) throw DriverError("the game state has no field " + in_quotes(field));
  return *slot;
}

// Called before aiming, so a script that forgot to boot is told so instead of getting a failed
// object lookup.
void GameDriver::need_boot(const char* what) const {
  if (!booted()) throw DriverError(std::string(what) + " needs a booted game (boot first)");
}

// ---- time -----------------------------------------------------------------------

void GameDriver::frame() { runner_.frame(); }

void GameDriver::frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

// Measures the game clock and runs whole frames, so it may overshoot: with a fixed step of 0.02,
// waiting 0.05 takes three frames and ends 0.06 later. Zero or less runs none.
void GameDriver::wait(double seconds) {
  eng::Micros end = engine().clock().now() + eng::seconds_to_micros(seconds);
  while (engine().clock().now() < end) frame();
}

// Rounds to the nearest frame but never below one: at 1/60, half a second gives 30 and zero gives
// 1.
int GameDriver::frames_for(double seconds) const {
  return std::max(1, static_cast<int>(std::lround(seconds / step_seconds())));
}

// ---- pointer --------------------------------------------------------------------

void GameDriver::send(PointerSample::Kind kind, Vec2 at) {
  // Only queues the sample; the game sees it when a frame runs. The mouse has id -1, which is also
  // the id grab and sweep ask about.
  queued_.push_back({kind, -1, at});
  pointer_ = at;
}

// Notes how far the held object's pivot lies from the pointer, or zero when nothing is held. With
// the pivot at x 110 and the pointer at 100 the offset is 10, so a later move to 300 sends the
// pointer to 290 and the pivot lands on 300.
void GameDriver::grab() {
  Object* held = engine().input().held_object(-1);
  grab_offset_ = held ? pivot_of(*held) - pointer_ : Vec2{};
}

// Down and up go into separate frames, so the game handles the press before the release arrives.
void GameDriver::click(Vec2 at) {
  send(PointerSample::Kind::MouseDown, at);
  frame();
  send(PointerSample::Kind::MouseUp, at);
  frame();
}

void GameDriver::tap(std::string_view target) {
  need_boot("tap");
  if (held_) throw DriverError("tap while a press is held (release first)");
  click(aim(target));
}

// Puts the start and end of a touch into the same frame, as a finger quicker than one frame would,
// whereas tap spreads them over two.
void GameDriver::flick(std::string_view target) {
  need_boot("flick");
  if (held_) throw DriverError("flick while a press is held (release first)");
  Vec2 at = aim(target);
  queued_.push_back({PointerSample::Kind::TouchBegan, 0, at});
  queued_.push_back({PointerSample::Kind::TouchEnded, 0, at});
  pointer_ = at;
  frame();
}

void GameDriver::press(std::string_view target) {
  need_boot("press");
  if (held_) throw DriverError("press while a press is held (release first)");
  send(PointerSample::Kind::MouseDown, aim(target));
  // This frame must run before grab, since the game knows what is held only once it has handled
  // the press.
  frame();
  held_ = true;
  grab();
}

void GameDriver::move(std::string_view target) {
  need_boot("move");
  // Held: the object's pivot lands on the target; otherwise the pointer does.
  Vec2 to = aim(target) - (held_ ? grab_offset_ : Vec2{});
  send(PointerSample::Kind::MouseMove, to);
  frame();
}

void GameDriver::release() {
  need_boot("release");
  if (!held_) throw DriverError("release without a press");
  send(PointerSample::Kind::MouseUp, pointer_);
  held_ = false;
  frame();
}

// Moves along the points at a roughly even speed by sharing the frames out by length. For (0,0),
// (30,0), (30,10) and 40 frames, the legs of 30 and 10 get 30 and 10 frames. The first point is
// only the start and is not sent, and many short legs can take more frames than asked for.
void GameDriver::glide(const std::vector<Vec2>& points, int frames) {
  std::vector<float> lengths;
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    Vec2 d = points[i] - points[i - 1];
    lengths.push_back(std::hypot(d.x, d.y));
    total += lengths.back();
  }
  // Every leg gets at least one frame, so the pointer rests on every point once.
  for (std::size_t i = 1; i < points.size(); ++i) {
    // When all points coincide the total is 0, so the legs share the frames equally instead of
    // dividing by zero.
    float share = total > 0 ? lengths[i - 1] / total : 1.0f / static_cast<float>(lengths.size());
    int steps = std::max(1, static_cast<int>(std::lround(frames * share)));
    for (int k = 1; k <= steps; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(steps);
      send(PointerSample::Kind::MouseMove, {eng::lerp(points[i - 1].x, points[i].x, t), eng::lerp(points[i - 1].y, points[i].y, t)});
      frame();
    }
  }
}

void GameDriver::drag(std::string_view object, std::string_view target, std::optional<double> over) {
  press(object);
  // Aimed after the press, because the frame that handled it may already have moved the target.
  Vec2 to = aim(target) - grab_offset_;
  glide({pointer_, to}, frames_for(over.value_or(kDragSeconds)));
  release();
}

// Carries the object's hit area over each active child of the group in turn, then lets go. The
// group is looked up before the press, so a wrong name fails with nothing held.
void GameDriver::sweep(std::string_view object, std::string_view group, std::optional<double> over) {
  Object& g = this->object(group);
  press(object);
  Object* held = engine().input().held_object(-1);
  if (!held) throw DriverError("sweep: pressing " + in_quotes(object) + " picked up nothing");
  eng::BoxArea* area = nullptr;
  // Settles on the first trigger area, or on the first area of any kind when none is a trigger.
  for (auto* a : held->get_all<eng::BoxArea>())
    if (!area || (a->trigger() && !area->trigger())) area = a;
  if (!area) throw DriverError("sweep: " + in_quotes(held->name) + " has no trigger area");
  // Where the area sits relative to the pivot, as held.
  Vec2 area_offset = eng::Input::world_to_canvas(area->world_rect().centre()) - pivot_of(*held);
  std::vector<Vec2> points{pointer_};
  // Both offsets are taken off so that the centre of the area meets the child. With the pivot 10
  // right of the pointer and the area 40 right of the pivot, a child at x 500 puts the pointer at
  // 450.
  for (auto& child : g.children())
    if (child->active_in_hierarchy()) points.push_back(aim_at(*child) - area_offset - grab_offset_);
  if (points.size() == 1) throw DriverError("sweep: " + in_quotes(group) + " has no active children");
  int frames;
  if (over) {
    frames = frames_for(*over);
  } else {
    float length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // Without a given time the frames follow from the path's length at kSweepSpeed canvas units a
    // second, so a longer path takes longer instead of going faster.
    frames = static_cast<int>(std::ceil(length / (kSweepSpeed * step_seconds())));
  }
  glide(points, frames);
  release();
}

// Finds a button by the picture it shows and not by its name: the sprite may sit on any visible
// object in the button's subtree, and the first usable button in walking order wins.
void GameDriver::pick(std::string_view icon) {
  need_boot("pick");
  if (held_) throw DriverError("pick while a press is held (release first)");
  auto shows_icon = [&](Object& o) {
    auto* s = o.get<eng::Sprite>();
    return o.active_in_hierarchy() && s && s->enabled() && s->sprite_name() == icon;
  };
  Object* found = nullptr;
  engine().walk_all([&](Object& o) {
    if (found || !o.active_in_hierarchy()) return;
    auto* b = o.get<eng::UIButton>();
    if (!b || !b->enabled() || !b->interactable) return;
    bool has_icon = false;
    o.walk([&](Object& part) { has_icon = has_icon || shows_icon(part); });
    if (has_icon) found = &o;
  });
  if (!found) throw DriverError("pick: no visible, interactable item button shows the icon " + in_quotes(icon));
  click(aim_at(*found));
}

// ---- addressing -----------------------------------------------------------------

namespace {

// "@Type.field" or "@Type.field[2]", then an optional "/child/#0" walk.
Object* field_object(eng::Engine& e, std::string_view address, std::string* why) {
  // "@Shop.items[2]/icon" splits into the type Shop, the field items, the index 2 and the rest
  // "/icon". The path stored in that field, with the rest appended, is then looked up in the
  // scene.
  std::string_view written = address.substr(1);
  std::string rest;
  if (std::size_t slash = written.find('/'); slash != std::string_view::npos) {
    rest = std::string(written.substr(slash));
    written = written.substr(0, slash);
  }
  std::size_t dot = written.find('.');
  if (dot == std::string_view::npos) { *why = "expected @Type.field"; return nullptr; }
  std::string type(written.substr(0, dot));
  std::string field(written.substr(dot + 1));
  std::optional<std::size_t> index;
  if (std::size_t br = field.find('['); br != std::string::npos && field.back() == ']') {
    index = static_cast<std::size_t>(std::strtoul(field.c_str() + br + 1, nullptr, 10));
    field = field.substr(0, br);
  }
  std::vector<eng::Component*> found;
  e.walk_all([&](Object& o) {
    for (auto& c : o.components())
      if (c->type_name() == type) found.push_back(c.get());
  });
  // The address names the component by type alone, so there must be exactly one; with two, the
  // result would depend on the walking order.
  if (found.size() != 1) {
    *why = found.empty() ? "no component of type " + in_quotes(type)
                         : std::to_string(found.size()) + " components of type " + in_quotes(type) + ", expected one";
    return nullptr;
  }
  const eng::FieldDesc* f = found[0]->type() ? found[0]->type()->field(field) : nullptr;
  if (!f) { *why = type + " has no field " + in_quotes(field); return nullptr; }
  // The field is read as JSON, where an object appears as its path in a string. An index past the
  // end of a list turns into null and is reported below as holding no object.
  json v = f->get(*found[0]);
  if (v.is_array()) {
    if (!index) { *why = type + "." + field + " is a list: name one with [i]"; return nullptr; }
    v = *index < v.size() ? v[*index] : json();
  }
  if (!v.is_string()) { *why = type + "." + field + " holds no object"; return nullptr; }
  Object* o = e.find_path(v.get<std::string>() + rest);
  if (!o)
    *why = type + "." + field + " holds " + in_quotes(v.get<std::string>()) +
           (rest.empty() ? ", which is not in the scene" : ", which has no " + in_quotes(rest.substr(1)));
  return o;
}


}  // namespace

// The first character picks the lookup: '@' for an object held in a component's field, '~' for the
// button bound to the rest of the text, and otherwise a scene path. why must not be null; it is
// written only when nothing is found.
Object* GameDriver::resolve(std::string_view address, std::string* why) const {
  Object* o = nullptr;
  if (address.empty()) *why = "an empty address";
  else if (address[0] == '@') o = field_object(engine(), address, why);
  else if (address[0] == '~') {
    if (!(o = button_bound_to(engine(), address.substr(1)))) *why = "no active button is bound to " + in_quotes(address.substr(1));
  } else if (!(o = engine().find_path(address))) *why = "no object " + in_quotes(address);
  if (!o && address.size() > 0 && address[0] == '@') *why = in_quotes(address) + ": " + *why;
  return o;
}

Object* GameDriver::find(std::string_view address) const {
  std::string why;
  return resolve(address, &why);
}

Object& GameDriver::object(std::string_view address) const {
  std::string why;
  if (Object* o = resolve(address, &why)) return *o;
  throw DriverError(why);
}

// A pair of numbers is a world position and is mapped to the canvas; other text is an address,
// which throws if nothing is there.
Vec2 GameDriver::aim(std::string_view target) const {
  if (auto p = parse_point(target)) return eng::Input::world_to_canvas(*p);
  return aim_at(object(target));
}

// ---- reading --------------------------------------------------------------------

namespace {
template <class T>
T& need(const Object& o, const char* what) {
  if (T* c = o.get<T>()) return *c;
  throw DriverError(in_quotes(o.name) + " has no " + what);
}
}  // namespace

int GameDriver::scene() const { return engine().scene().index; }
std::string GameDriver::scene_name() const { return engine().scene().name; }
bool GameDriver::active(std::string_view a) const { return object(a).active_in_hierarchy(); }

// An object with neither sprite nor label reads as not visible instead of throwing. Alpha is not
// looked at here, so a faded-out sprite needs a check of alpha as well.
bool GameDriver::visible(std::string_view a) const {
  Object& o = object(a);
  auto* s = o.get<eng::Sprite>();
  auto* t = o.get<eng::TextLabel>();
  return o.active_in_hierarchy() && ((s && s->enabled()) || (t && t->enabled()));
}

// A UIButton must be live and interactable, while for a SceneButton only live is asked. On an
// object with both, the UIButton decides.
bool GameDriver::enabled(std::string_view a) const {
  Object& o = object(a);
  if (auto* b = o.get<eng::UIButton>()) return b->live() && b->interactable;
  if (auto* c = o.get_component("SceneButton")) return c->live();
  throw DriverError(in_quotes(o.name) + " has no button");
}

// The audio source is asked first, so on an object that has both, the particle effect is not
// consulted.
bool GameDriver::playing(std::string_view a) const {
  Object& o = object(a);
  if (auto* s = o.get<eng::AudioSource>()) return s->is_playing();
  if (auto* p = o.get<eng::ParticleEffect>()) return p->is_playing();
  throw DriverError(in_quotes(o.name) + " has no audio source or particle effect");
}

// An empty result means the component is there but has no sprite assigned; a missing component
// throws.
std::optional<std::string> GameDriver::sprite(std::string_view a) const {
  auto& s = need<eng::Sprite>(object(a), "sprite");
  if (!s.sprite) return std::nullopt;
  return s.sprite_name();
}

float GameDriver::alpha(std::string_view a) const { return need<eng::Sprite>(object(a), "sprite").alpha(); }
int GameDriver::order(std::string_view a) const { return need<eng::Sprite>(object(a), "sprite").order; }
std::string GameDriver::text(std::string_view a) const { return need<eng::TextLabel>(object(a), "text label").text; }
eng::Vec3 GameDriver::pos(std::string_view a) const { return object(a).local_position(); }
eng::Vec3 GameDriver::world(std::string_view a) const { return object(a).world_position(); }
Vec2 GameDriver::scale(std::string_view a) const { return object(a).local_scale(); }

std::vector<std::string> GameDriver::log_lines() const {
  std::vector<std::string> out;
  for (auto& l : eng::log().lines()) out.push_back(l.text);
  return out;
}

const std::vector<std::string>& GameDriver::urls() const { return engine().opened_links(); }

void GameDriver::shot(const fs::path& file) {
  std::string error;
  eng::Backend& b = *engine().backend();
  if (!b.draws()) throw DriverError("shot needs a rendering backend (this run is " + b.name() + ")");
  if (!b.screenshot(file, &error)) throw DriverError("shot " + file.string() + ": " + error);
}

// Collects scene, clock, game state, saved keys and objects into one JSON value. Game-state fields
// without a value appear as null, but visible, sprite and text are left out for objects that lack
// the component, so readers must test for those keys.
json GameDriver::state() const {
  json out = json::object();
  out["scene"] = {{"index", scene()}, {"name", scene_name()}};
  out["t"] = engine().clock().seconds();
  out["frame"] = engine().clock().frame();
  json gm = json::object();
  for (const char* name : GameManager::field_names()) {
    auto* v = GameManager::Instance().field(name);
    gm[name] = *v ? json(**v) : json(nullptr);
  }
  out["gm"] = gm;
  json prefs = json::object();
  for (auto& [k, v] : engine().prefs().all()) prefs[k] = v;
  out["prefs"] = prefs;
  json objects = json::array();
  engine().walk_all([&](Object& o) {
    json j = {{"path", o.path()}, {"active", o.active_in_hierarchy()}};
    eng::Vec3 p = o.local_position(), w = o.world_position();
    j["pos"] = {p.x, p.y, p.z};
    j["world"] = {w.x, w.y, w.z};
    j["scale"] = {o.local_scale().x, o.local_scale().y};
    auto* s = o.get<eng::Sprite>();
    auto* t = o.get<eng::TextLabel>();
    if (s || t) j["visible"] = o.active_in_hierarchy() && ((s && s->enabled()) || (t && t->enabled()));
    if (s) {
      j["sprite"] = s->sprite ? json(s->sprite_name()) : json(nullptr);
      j["alpha"] = s->alpha();
      j["order"] = s->order;
    }
    if (t) j["text"] = t->text;
    objects.push_back(std::move(j));
  });
  out["objects"] = std::move(objects);
  return out;
}

void GameDriver::dump(const fs::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw DriverError("dump: cannot write " + file.string());
  out << state().dump(2, ' ', false, json::error_handler_t::replace) << '\n';
  // Flushing here brings a failed write, such as on a full disk, to light while it can still be
  // thrown; the stream's destructor would drop the error.
  if (!out.flush()) throw DriverError("dump: cannot write " + file.string());
}

}  // namespace salon
