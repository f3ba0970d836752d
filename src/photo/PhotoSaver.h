#pragma once
// A photo of what the world shows (the UI, and so every button, left out), drawn from the sprite
// atlases without the screen, so that it works on every backend, and saved as a PNG that never
// replaces an earlier one. Composing and encoding take longer than a frame: they run on a worker,
// from a picture of the scene taken on the main loop.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/render/sprite_manifest.h"

namespace eng {
class SpriteManifest;
}

namespace Photo {

inline constexpr int kWidth = 1280, kHeight = 720;

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

// The pixels of the sprites a photo draws, cut out of the manifest's atlas pages. A page is decoded
// only while its sprites are cut from it (one page at a time), so a photo holds what it shows and
// not every page that holds it: some 10 MiB instead of 16 MiB a page.
class Atlases {
 public:
  explicit Atlases(std::filesystem::path folder, std::vector<std::string> files);
  // Cuts the sprites not cut yet, decoding each page they lie on once.
  void prepare(const std::vector<eng::SpriteDef>& sprites);
  // The sprite's pixels (its rectangle, from (0, 0)); null when not prepared or its page cannot be
  // read (then it is left out of the photo).
  const Image* cut(const eng::SpriteDef& sprite);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
std::shared_ptr<Atlases> atlases_of(const eng::SpriteManifest& m);

// What the world shows now: its sprites with everything needed to draw them, copied, so that the
// worker needs nothing of the scene or the manifest (either may be gone before it is done).
struct Picture {
  struct Piece {
    eng::SpriteDef sprite;
    eng::Affine transform;
    eng::Rect local;
    eng::Color color;
    bool flip_x = false;
  };
  eng::Color clear{1, 1, 1, 1};
  float view_height = 7.2f;
  eng::Vec2 view_centre;
  std::vector<Piece> pieces;  // in drawing order
};
// Taken on the main loop; the UI (every button) and the particles are left out.
Picture snapshot();
Image compose(const Picture& picture, Atlases& atlases, int width = kWidth, int height = kHeight);
std::vector<std::uint8_t> encode_png(const Image& image);
std::optional<Image> decode_png(const std::filesystem::path& file);

// The user's pictures folder: $XDG_PICTURES_DIR, else the XDG user-dirs entry of
// $XDG_CONFIG_HOME (or ~/.config)/user-dirs.dirs, else ~/Pictures.
// A folder set here wins over all of them (automation keeps its photos out of the user's own).
std::filesystem::path pictures_dir();
void set_pictures_override(std::filesystem::path dir);
// Where photos are saved: a folder named after the game in the pictures folder (the override
// folder itself when one is set).
std::filesystem::path photos_dir();

struct Saved {
  bool ok = false;
  std::filesystem::path file;  // where it went
  std::string error;           // why not
};
// Writes `png` into `dir` (made if missing) as salon-photo-<stamp>.png, or with -2, -3... when that
// name is taken: an earlier photo is never overwritten, even by a second writer at the same time.
Saved save_new(const std::filesystem::path& dir, const std::string& stamp, const std::vector<std::uint8_t>& png);
// Local time as YYYYMMDD-HHMMSS.
std::string stamp_now();

// The browser build hands the file to the page as a download; false elsewhere.
bool offer_download(const std::string& name, const std::vector<std::uint8_t>& png);

}  // namespace Photo
