#pragma once
// The sprite and sound manifests written by the asset tools (format in docs/art.md).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct SpriteDef {
  std::string id, name;        // id is unique; several sprites may share a name
  int atlas = 0;               // index into SpriteManifest::atlases()
  int x = 0, y = 0, w = 0, h = 0;  // trimmed pixels in the atlas, y down
  int trim_x = 0, trim_y = 0;  // top-left of the trimmed pixels within the canvas
  int width = 0, height = 0;   // untrimmed canvas
  float pivot_x = 0.5f, pivot_y = 0.5f;  // fraction of the canvas, y up from the bottom
  float ppu = 100.0f;          // pixels per world unit
};

class SpriteManifest {
 public:
  // Throws std::runtime_error naming the file and what is wrong with it.
  static SpriteManifest load(const std::filesystem::path& json_file);

  // Art with words in it comes once per language ("menus/play_button@es", the same name): both
  // lookups give the variant of the language set here where there is one.
  const SpriteDef* by_id(std::string_view id) const;
  const SpriteDef* by_name(std::string_view name) const;  // first in manifest order
  void set_language(std::string_view code);
  const std::string& language() const { return language_; }
  // The sprite a language variant is made from ("menus/play_button@es" -> "menus/play_button").
  static std::string_view base_id(std::string_view id);
  // What a background shows mirrored into the bars: its plain layers ("menus/home_bg~beyond",
  // built from art marked data-beyond, docs/art.md), or the sprite itself.
  const SpriteDef& beyond(const SpriteDef& d) const;
  static constexpr std::string_view kBeyondSuffix = "~beyond";
  const std::vector<SpriteDef>& sprites() const { return sprites_; }
  // Atlas image files, relative to the manifest's folder.
  const std::vector<std::string>& atlases() const { return atlases_; }

  // The folder the manifest was read from (empty for one built in memory): where its atlases are.
  const std::filesystem::path& folder() const { return folder_; }
  void set_folder(std::filesystem::path dir) { folder_ = std::move(dir); }

  // How far the sprites of each page reach (width, height in pixels), by atlas index: what a page's
  // image must hold, and all it may claim beyond a little padding.
  std::vector<std::pair<int, int>> atlas_extents() const;

  void add(SpriteDef def);  // throws std::invalid_argument on a repeated id
  void add_atlas(std::string file) { atlases_.push_back(std::move(file)); }

 private:
  std::vector<SpriteDef> sprites_;
  std::vector<std::string> atlases_;
  std::filesystem::path folder_;
  std::string language_;  // empty or "en": the authored sprites
  std::map<std::string, size_t, std::less<>> by_id_, by_name_;
  const SpriteDef* localised(size_t index) const;
};

// Whether an atlas page's PNG header claims a size the manifest gives it, read before anything
// decodes it: a damaged page claiming 40000 x 40000 would take gigabytes to decode. Empty when it
// may be decoded, else why not. The page may be a few pixels larger than its sprites reach
// (padding), never much larger.
inline constexpr int kAtlasPagePadding = 64;
std::string atlas_page_refusal(const std::filesystem::path& png, std::pair<int, int> extent);

// Drawn bounds of the trimmed pixels around the pivot, in the sprite's own world units.
struct LocalRect {
  float l, b, r, t;
};
LocalRect local_bounds(const SpriteDef& def);

struct SoundDef {
  std::string name, file;  // file is relative to the manifest's folder
  double length = 0;       // seconds
};

class SoundManifest {
 public:
  static SoundManifest load(const std::filesystem::path& json_file);

  // A spoken cue comes once per language ("Spa_Sound@fr"); the language set here is the one heard.
  const SoundDef* by_name(std::string_view name) const;
  const std::vector<SoundDef>& sounds() const { return sounds_; }
  void add(SoundDef def);  // throws std::invalid_argument on a repeated name
  void set_language(std::string_view code) { language_ = code == "en" ? "" : std::string(code); }

 private:
  std::vector<SoundDef> sounds_;
  std::string language_;
  std::map<std::string, size_t, std::less<>> by_name_;
};

}  // namespace eng
