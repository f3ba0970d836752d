#pragma once
// Draws a frame's draw list with an SDL renderer: atlas quads batched by texture, text drawn from
// glyph pages in the same runs, the design view letterboxed.

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/glyph_pages.h"
#include "platform/backend/view.h"
#include "platform/render/sprite.h"

namespace eng {

// Decodes atlas images on a thread of its own, so that a scene's pages are decoded while the scene
// before it plays on or while it starts, and the drawing thread only uploads them.
class AtlasPreloader {
 public:
  explicit AtlasPreloader(std::filesystem::path assets);
  ~AtlasPreloader();
  AtlasPreloader(const AtlasPreloader&) = delete;
  AtlasPreloader& operator=(const AtlasPreloader&) = delete;
  struct Wanted {
    std::string file;
    int shift = 0;  // decoded at 1 / 2^shift of its size (half_size, on this thread)
  };
  struct Decoded {
    SDL_Surface* image = nullptr;  // null: the file could not be read
    int shift = 0;
  };
  // Decodes these files next, in this order, a few ahead of their drawing; decoded images of other
  // files that were never taken are dropped.
  void request(const std::vector<Wanted>& files);
  // The decoded image of an atlas file (the caller owns it): waited for while it is being decoded,
  // decoded on the caller's thread while it is still queued; null when it was not asked for.
  Decoded take(const std::string& file);
  // The same when it is decoded already; nullopt while it is queued or being decoded, or was not
  // asked for.
  std::optional<Decoded> take_ready(const std::string& file);
  // How far each file's sprites reach: a page whose header claims much more is not decoded.
  void set_extents(std::map<std::string, std::pair<int, int>> extents);

 private:
  void run();
  Decoded decode(const Wanted& file);
  std::map<std::string, std::pair<int, int>> extents_;
  std::filesystem::path assets_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Wanted> queue_;
  std::set<std::string> pending_;  // queued or being decoded
  std::set<std::string> wanted_;   // asked for by the last request
  std::string decoding_;           // being decoded now
  std::map<std::string, Decoded> ready_;
  bool stop_ = false;
  std::thread thread_;
};

class SdlDraw {
 public:
  SdlDraw(SDL_Renderer* r, std::filesystem::path assets, std::unique_ptr<AtlasPreloader> preload = nullptr);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  // Draws the frame (no present). With `Kept::BackBuffer` the picture is kept in the back buffer
  // between frames, for a window whose frames are shown without a swap (a swap leaves the back
  // buffer undefined: `forget_picture`), and only the regions where the list changed since the
  // last frame drawn are drawn again. `None`: every frame drawn whole.
  enum class Kept { None, BackBuffer };
  void render(const DrawList& list);
  void keep_picture(Kept how);
  // The kept picture is gone (a swap, a lost window): the next frame is drawn whole.
  void forget_picture() { kept_whole_ = false; }
  // The regions the last render drew (the whole screen, one region, when it drew everything;
  // none when nothing changed).
  const std::vector<PixelBox>& redrawn() const { return redrawn_; }
  // The atlas files by index, below the asset folder; a changed list loads afresh.
  // `extents` (by index, may be empty): how far each page's sprites reach, checked against the page's
  // header before it is decoded.
  void set_atlases(std::vector<std::string> files, std::vector<std::pair<int, int>> extents = {});
  // The pages a new scene shows: these are decoded ahead, every other page is let go. A page drawn
  // without being asked for is loaded when drawn, and one no sprite drew for a while is let go too.
  void use_atlases(const std::vector<int>& pages);
  // The pages the next scene will show: decoded on the preloader's thread and uploaded by
  // upload_ahead, held until the next use_atlases (which keeps those it names) however long that is.
  // `picture`, the scene as its file places it, says how large each page is drawn.
  void prepare_atlases(const std::vector<int>& pages, const DrawList& picture);
  // One frame's share of the uploads ahead of drawing (the pages a scene load named and the next
  // scene's): at most one page, and only one already decoded, so that no frame waits.
  void upload_ahead();
  // Pages held as textures now (for tests and the memory benchmark).
  int loaded_atlases() const;
  // 0 for a page held whole, 1 for one held at half size, -1 for one not held.
  int atlas_shift(int index) const;
  // Draw calls of the last frame drawn (runs of quads, lone copies, the clear and the view's fill).
  int draw_calls() const { return draw_calls_; }
  // Glyph pages held now.
  int glyph_pages() const { return glyphs_.page_count(); }
  // Groups (DrawGroup) drawn afresh into the groups' picture by the last frame, and held there now.
  int groups_redrawn() const { return groups_redrawn_; }
  int groups_kept() const { return static_cast<int>(groups_.size()); }

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int shift = 0;     // held at 1 / 2^shift of its size
    bool tried = false;
    long drawn = 0;    // the frame that last drew from it
    bool asked = false;     // asked of the preloader, not taken yet
    bool undrawn = false;   // uploaded ahead: its size is checked against its first drawing
    bool for_next = false;  // uploaded for the next scene: kept however long that takes
  };
  // The page, loaded (or read again whole) for drawing at `scale` screen pixels per art pixel.
  Page* atlas(int index, float scale);
  // Makes the page's texture from its decoded image (freed here), halved first if it is held at
  // half size and was decoded whole.
  void upload(std::size_t index, AtlasPreloader::Decoded image, int shift);
  // Asks the preloader for the pages to upload ahead that are not held yet.
  void request_ahead();
  void settle_scene();
  // A group's items as one picture, kept in `group_picture_` between frames.
  struct Group {
    std::uint32_t id = 0;
    int first = 0, count = 0;     // its items in the draw list
    SDL_Rect box{};               // on the screen, whole pixels
    SDL_Rect at{};                // in the groups' picture
    std::vector<DrawItem> drawn;  // what the picture shows
    float view_height = 0;        // and the camera it was drawn with
    Vec2 view_centre;
  };
  void find_groups(const DrawList& list, const SDL_Rect& view);
  void place_groups();
  void draw_groups(const DrawList& list);
  void draw_item(const DrawList& list, std::size_t index);
  void quad(SDL_Texture* tex, const ScreenQuad& q, SDL_FRect src, Color c);
  void flush();
  // Where this frame must be drawn again: the whole screen, a few regions, or nowhere.
  std::vector<PixelBox> damage(const DrawList& list, int w, int h);
  void draw_region(const DrawList& list, const std::vector<int>& order, const PixelBox& region, bool whole,
                   const SDL_Rect& view);
  void forget_atlas(std::size_t index);
  void forget_unused_atlases();

  SDL_Renderer* r_;
  std::filesystem::path assets_;
  std::unique_ptr<AtlasPreloader> preload_;
  std::vector<std::string> atlas_files_;
  std::vector<std::pair<int, int>> atlas_extents_;
  std::vector<Page> pages_;  // by atlas index
  // The size each page is read at when read again or ahead of its drawing (a shift, as
  // Page::shift): the size the next scene's picture draws it at, else the size it was last held at.
  std::vector<int> held_shift_;
  std::vector<int> scene_pages_, next_pages_;  // named by the last load, and by prepare_atlases
  std::vector<OrderedQuad> ordered_;             // this frame's items' quads and texture keys
  std::vector<const GlyphPages::Layout*> texts_drawn_;  // this frame's text layouts, by item
  std::vector<ScreenQuad> text_quads_;                  // and their lines' rasters on screen
  std::vector<float> page_scale_;    // the largest scale each page is drawn at this frame
  std::vector<PixelBox> boxes_;       // the pixels each item of this frame can touch
  // The kept picture: what the last frame drawn shows, and the boxes of its items.
  Kept kept_ = Kept::None;
  int kept_w_ = 0, kept_h_ = 0;
  bool kept_whole_ = false;  // the kept picture holds a drawn frame
  DrawList drawn_;
  std::vector<PixelBox> drawn_boxes_;
  std::vector<PixelBox> redrawn_;
  GlyphPages glyphs_;
  int draw_calls_ = 0, calls_ = 0;
  bool software_ = false;
  long frame_ = 0;
  long trim_at_frame_ = 0;  // 0: nothing let go since the last trim
  long settle_at_frame_ = 0;  // 0: the scene in play has settled (settle_scene)
  bool settled_ = true;       // the pages the last load named are no longer uploaded ahead
  // Groups: what each entry of the frame's drawing order is (an item, or -1 - a group), the
  // groups of the last frame drawn, and the picture that keeps them (null where the renderer
  // cannot compose one: the software renderer).
  std::vector<OrderedQuad> entries_;
  std::vector<int> entry_of_;
  std::vector<Group> groups_, found_;
  SDL_Texture* group_picture_ = nullptr;
  int group_w_ = 0, group_h_ = 0;
  SDL_BlendMode group_blend_ = SDL_BLENDMODE_INVALID;
  // Where a group's screen pixels go in the groups' picture: moved by whole pixels, and upside
  // down. GL counts a drawing target's rows the other way from the screen's (SDL keeps a target's
  // first row at the top); drawn upside down, an edge lying exactly on a row of pixel centres is
  // on the same side of its edge there as on the screen, and covers the same pixels.
  struct GroupPlace {
    float dx = 0, flip = 0;  // x + dx, flip - y
    bool on() const { return flip != 0; }
    Vec2 operator()(Vec2 p) const { return {p.x + dx, flip - p.y}; }
  };
  GroupPlace into_group_;  // while drawing into the groups' picture
  int groups_redrawn_ = 0;
  // The current batch: quads of one texture (or none, for flat colour).
  SDL_Texture* batch_tex_ = nullptr;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
};

// An RGBA image at half the size (rounded up), each pixel the 2x2 it covers with colour weighted
// by coverage. Null when out of memory. The caller owns both.
SDL_Surface* half_size(SDL_Surface* image);

// The rounded font: $SALON_FONT, else Quicksand from fonts-quicksand.
std::filesystem::path game_font_path();

}  // namespace eng
