/*
 * Turns the JSON manifests of sprites and sounds into checked, indexed tables, and answers lookups
 * by id or name in the chosen language. Loading runs inside one wrapper that parses the file,
 * hands its root object to a reader and turns the reader's complaints into errors that name the
 * file. Definitions sit in a vector, and maps from key to vector index serve the lookups, so both
 * must grow together. The rest works on loaded definitions: a sprite's drawn rectangle, how far
 * each atlas page is used, and a check of a page's PNG header against that reach.
 */
#include "platform/render/sprite_manifest.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/base/data_file.h"
#include "platform/base/printable.h"

namespace eng {

namespace {

using nlohmann::json;

// Carries a complaint without the file's name, which the readers don't know; with_file catches it
// and puts the path in front.
struct LoadError {
  std::string what;
};

json parse_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open");
  const std::string text = whole_file(in);
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(file.string() + ": not valid JSON: " + printable(e.what()));
  }
}

// Field access that says which entry and field is wrong (the words made only for an error: a
// manifest holds about a thousand entries, read as the game starts).
struct Entry {
  // A reference into the parsed document, so an Entry must not outlive the root that with_file
  // holds.
  const json& j;
  const char* kind;  // "sprite", "sound"
  size_t index;
  std::string name;  // once known, it names the entry
  std::string where() const {
    return name.empty() ? std::string(kind) + " " + std::to_string(index) : std::string(kind) + " \"" + name + "\"";
  }

  const json& field(const char* key) const {
    auto it = j.find(key);
    if (it == j.end()) throw LoadError{where() + ": missing \"" + key + "\""};
    return *it;
  }
  std::string text(const char* key) const {
    const json& v = field(key);
    // Types are tested before a value is taken out: the JSON library's own exceptions are not
    // among those with_file catches, so one thrown here would leave without the file's name.
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
      throw LoadError{where() + ": \"" + key + "\" must be a non-empty string"};
    return v.get<std::string>();
  }
  double number(const char* key, double fallback) const {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) throw LoadError{where() + ": \"" + key + "\" must be a number"};
    return v.get<double>();
  }
  std::vector<double> numbers(const char* key, size_t n, bool required = true) const {
    // An optional field that is absent gives an empty vector; one that is present must still have
    // exactly n numbers.
    if (!required && !j.contains(key)) return {};
    const json& v = field(key);
    if (!v.is_array() || v.size() != n)
      throw LoadError{where() + ": \"" + key + "\" must be an array of " + std::to_string(n) + " numbers"};
    std::vector<double> out;
    for (const json& e : v) {
      if (!e.is_number())
        throw LoadError{where() + ": \"" + key + "\" must be an array of " + std::to_string(n) + " numbers"};
      out.push_back(e.get<double>());
    }
    return out;
  }
  std::vector<int> ints(const char* key, size_t n) const {
    std::vector<int> out;
    for (double d : numbers(key, n)) {
      // JSON may write a whole number as 12.0, which passes; 12.5 is refused rather than cut to
      // 12.
      if (d != static_cast<int>(d)) throw LoadError{where() + ": \"" + key + "\" must hold whole pixels"};
      out.push_back(static_cast<int>(d));
    }
    return out;
  }
};

const json& array_field(const json& root, const char* key) {
  auto it = root.find(key);
  if (it == root.end() || !it->is_array()) throw LoadError{std::string("\"") + key + "\" must be an array"};
  return *it;
}

SpriteDef read_sprite(const Entry& e, size_t atlas_count) {
  SpriteDef d;
  d.id = e.text("id");
  // From here errors quote the id instead of the position in the array. The id itself is read
  // through the unnamed entry.
  Entry named{e.j, e.kind, e.index, d.id};
  d.name = named.text("name");
  const json& atlas = named.field("atlas");
  // With 3 atlases, 0 to 2 pass. The sign is tested first because the upper bound is compared as
  // unsigned.
  if (!atlas.is_number_integer() || atlas.get<long long>() < 0 ||
      atlas.get<unsigned long long>() >= atlas_count)
    throw LoadError{named.where() + ": \"atlas\" must index the " + std::to_string(atlas_count) + " atlases"};
  d.atlas = atlas.get<int>();
  auto rect = named.ints("rect", 4), trim = named.ints("trim", 2), size = named.ints("size", 2);
  d.x = rect[0], d.y = rect[1], d.w = rect[2], d.h = rect[3];
  d.trim_x = trim[0], d.trim_y = trim[1];
  d.width = size[0], d.height = size[1];
  if (d.x < 0 || d.y < 0 || d.w <= 0 || d.h <= 0)
    throw LoadError{named.where() + ": \"rect\" must have a place and a positive size"};
  // The trimmed pixels must fit in the untrimmed canvas: trim_x 10 with w 60 needs a width of at
  // least 70.
  if (d.trim_x < 0 || d.trim_y < 0 || d.trim_x + d.w > d.width || d.trim_y + d.h > d.height)
    throw LoadError{named.where() + ": trimmed rect lies outside its " + std::to_string(d.width) + "x" +
                    std::to_string(d.height) + " canvas"};
  if (auto pivot = named.numbers("pivot", 2, false); !pivot.empty())
    d.pivot_x = static_cast<float>(pivot[0]), d.pivot_y = static_cast<float>(pivot[1]);
  d.ppu = static_cast<float>(named.number("ppu", 100.0));
  // Tested after narrowing to float, so a tiny positive number that becomes 0 is refused too;
  // local_bounds divides by it.
  if (!(d.ppu > 0)) throw LoadError{named.where() + ": \"ppu\" must be positive"};
  return d;
}

template <class Fn>
auto with_file(const std::filesystem::path& file, Fn&& fn) {
  json root = parse_file(file);
  try {
    if (!root.is_object()) throw LoadError{"expected an object"};
    return fn(root);
  } catch (const LoadError& e) {
    // LoadError is not a std::exception, so it needs its own handler; the next one takes the
    // repeated keys that add() refuses.
    throw std::runtime_error(file.string() + ": " + e.what);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

}  // namespace

SpriteManifest SpriteManifest::load(const std::filesystem::path& file) {
  return with_file(file, [&file](const json& root) {
    // A missing version becomes JSON null, which fails the comparison and is reported as "null".
    const json& version = root.contains("version") ? root["version"] : json();
    if (version != 1) throw LoadError{"unsupported version " + version.dump() + " (expected 1)"};
    SpriteManifest m;
    // Atlases are read before sprites because read_sprite checks each atlas index against their
    // count.
    for (const json& a : array_field(root, "atlases")) {
      if (!a.is_string()) throw LoadError{"\"atlases\" must hold file names"};
      m.add_atlas(a.get<std::string>());
    }
    const json& sprites = array_field(root, "sprites");
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (!sprites[i].is_object()) throw LoadError{"sprite " + std::to_string(i) + ": expected an object"};
      m.add(read_sprite(Entry{sprites[i], "sprite", i, {}}, m.atlases().size()));
    }
    m.set_folder(file.parent_path());
    return m;
  });
}

// The repeat is refused before anything changes, so a throw leaves the manifest as it was. The
// maps take the index the sprite is about to get, so they are filled before the push. Growing the
// vector may move its elements: pointers from earlier lookups don't survive an add.
void SpriteManifest::add(SpriteDef def) {
  if (by_id_.count(def.id)) throw std::invalid_argument("sprite id \"" + def.id + "\" appears twice");
  by_id_.emplace(def.id, sprites_.size());
  by_name_.emplace(def.name, sprites_.size());  // keeps the first of a name
  sprites_.push_back(std::move(def));
}

// With language "es", "menus/play_button" is tried as "menus/play_button@es"; without such a
// sprite the one at the index is returned.
const SpriteDef* SpriteManifest::localised(size_t index) const {
  if (!language_.empty()) {
    std::string variant = sprites_[index].id + "@" + language_;
    if (auto v = by_id_.find(variant); v != by_id_.end()) return &sprites_[v->second];
  }
  return &sprites_[index];
}

const SpriteDef* SpriteManifest::by_id(std::string_view id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : localised(it->second);
}

const SpriteDef* SpriteManifest::by_name(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : localised(it->second);
}

// English is stored as the empty string, so localised skips the variant search and language()
// returns empty for it.
void SpriteManifest::set_language(std::string_view code) { language_ = code == "en" ? "" : std::string(code); }

std::string_view SpriteManifest::base_id(std::string_view id) {
  std::size_t at = id.rfind('@');
  return at == std::string_view::npos ? id : id.substr(0, at);
}

// The language is stripped first, so "menus/home_bg@es" and "menus/home_bg" share
// "menus/home_bg~beyond".
const SpriteDef& SpriteManifest::beyond(const SpriteDef& d) const {
  std::string id(base_id(d.id));
  id += kBeyondSuffix;
  auto it = by_id_.find(id);
  return it == by_id_.end() ? d : sprites_[it->second];
}

// Converts from atlas rows counted downwards to units counted upwards from the pivot. A 100 x 80
// canvas with a centred pivot, trim 10, 20, a 60 x 40 rect and ppu 100 has bottom = 80 - 20 - 40 =
// 20, giving l -0.4, b -0.2, r 0.2, t 0.2.
LocalRect local_bounds(const SpriteDef& d) {
  // canvas pixels measured up from the bottom-left corner
  const float px = d.pivot_x * static_cast<float>(d.width);
  const float py = d.pivot_y * static_cast<float>(d.height);
  const float bottom = static_cast<float>(d.height - d.trim_y - d.h);
  return {(static_cast<float>(d.trim_x) - px) / d.ppu, (bottom - py) / d.ppu,
          (static_cast<float>(d.trim_x + d.w) - px) / d.ppu, (bottom + static_cast<float>(d.h) - py) / d.ppu};
}

SoundManifest SoundManifest::load(const std::filesystem::path& file) {
  return with_file(file, [](const json& root) {
    SoundManifest m;
    const json& sounds = array_field(root, "sounds");
    for (size_t i = 0; i < sounds.size(); ++i) {
      if (!sounds[i].is_object()) throw LoadError{"sound " + std::to_string(i) + ": expected an object"};
      Entry e{sounds[i], "sound", i, {}};
      SoundDef d{e.text("name"), e.text("file"), 0};
      e.name = d.name;
      // Called only for its error: number() would quietly turn a missing length into 0.
      e.field("length");
      d.length = e.number("length", 0);
      if (!(d.length >= 0)) throw LoadError{e.where() + ": \"length\" must not be negative"};
      m.add(std::move(d));
    }
    return m;
  });
}

void SoundManifest::add(SoundDef def) {
  if (by_name_.count(def.name)) throw std::invalid_argument("sound \"" + def.name + "\" appears twice");
  by_name_.emplace(def.name, sounds_.size());
  sounds_.push_back(std::move(def));
}

// The variant for the language is tried first, then the name as asked; null when neither exists.
const SoundDef* SoundManifest::by_name(std::string_view name) const {
  if (!language_.empty())
    if (auto v = by_name_.find(std::string(name) + "@" + language_); v != by_name_.end()) return &sounds_[v->second];
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &sounds_[it->second];
}

std::vector<std::pair<int, int>> SpriteManifest::atlas_extents() const {
  std::vector<std::pair<int, int>> out(atlases_.size(), {0, 0});
  for (const SpriteDef& d : sprites_) {
    // load() checks the index, but add() takes a definition as it is, so one pointing at no page
    // is skipped here.
    if (d.atlas < 0 || static_cast<std::size_t>(d.atlas) >= out.size()) continue;
    auto& [w, h] = out[static_cast<std::size_t>(d.atlas)];
    // The reach is the furthest right edge, not a sum: sprites at x 0, w 100 and x 50, w 200 give
    // 250. A page without sprites stays at 0 x 0.
    w = std::max(w, d.x + d.w);
    h = std::max(h, d.y + d.h);
  }
  return out;
}

std::string atlas_page_refusal(const std::filesystem::path& png, std::pair<int, int> extent) {
  std::ifstream in(png, std::ios::binary);
  // Just enough bytes for the signature, the first chunk's length and type, and the width and
  // height at offsets 16 and 20.
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};  // too short to say: the decoder reports it
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), head) || std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
    return png.filename().string() + " is not a PNG page";
  // PNG stores numbers with the high byte first; bytes 0, 0, 4, 0 give 1024 on any machine.
  auto be32 = [&](int at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) | head[at + 3];
  };
  const std::uint32_t w = be32(16), h = be32(20);
  const auto most_w = static_cast<std::uint32_t>(extent.first + kAtlasPagePadding);
  const auto most_h = static_cast<std::uint32_t>(extent.second + kAtlasPagePadding);
  // Both sides must fit: sprites reaching 1000 x 500 allow a page up to 1064 x 564.
  if (w <= most_w && h <= most_h) return {};
  return png.filename().string() + " claims " + std::to_string(w) + " x " + std::to_string(h) +
         " pixels; its sprites reach " + std::to_string(extent.first) + " x " + std::to_string(extent.second) +
         ", so the page is damaged and is not decoded";
}

}  // namespace eng
