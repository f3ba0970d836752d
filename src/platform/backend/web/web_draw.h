#pragma once
// The browser's drawing: WebGL where the browser has it (the frame's quads in one vertex buffer,
// one draw call per run of one page), Canvas2D where it has not. Both draw the same picture.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/view.h"
#include "platform/render/sprite.h"

namespace eng {

// The atlas pages, fetched and decoded by the browser (WebGL: into textures as they arrive).
void web_load_page(int index, const std::string& url);
void web_drop_page(int index);
// Calls `ready` (from the page's event loop) once every page asked for so far has arrived.
void web_when_pages_settled(void (*ready)());
// Counts what makes a picture already drawn stale (a page arrived, a web font loaded, the WebGL
// context came back): a picture is drawn again only when this moved.
int web_picture_changes();

class WebDraw {
 public:
  explicit WebDraw(const std::string& selector);
  bool webgl() const { return webgl_; }
  // Every frame drawn, the same picture or not (for measuring the drawing).
  bool every_frame() const { return every_frame_; }

  // Draws the list on a w x h canvas. `page_ready(atlas)` asks for a page and says whether it can
  // be drawn from; the result is false when a page the picture needs was not there yet.
  bool draw(const DrawList& list, int w, int h, const std::function<bool(int)>& page_ready);

  struct Src {  // a rectangle of atlas pixels
    float x, y, w, h;
  };

 private:
  bool draw_gl(const DrawList& list, const ViewMapping& v, const std::function<bool(int)>& page_ready);
  bool draw_2d(const DrawList& list, const ViewMapping& v, const std::function<bool(int)>& page_ready);
  void add_gl_quad(int page, bool clipped, const ScreenQuad& q, Src s, Color c);
  void flush_gl();
  void add_2d_quad(int kind, int atlas, Src s, const ScreenQuad& q, Color c);
  void flush_2d();

  bool webgl_ = false, every_frame_ = false;
  std::vector<float> quads_;     // Canvas2D: 16 floats a quad
  static constexpr int kMostUnits = 8;
  int units_ = 1;                // WebGL: texture units a draw call takes pages from
  std::vector<float> vertices_;  // WebGL: 4 vertices of 9 floats a quad
  std::vector<int> runs_;        // WebGL: clipped, first quad, quads, the page on each unit
  std::array<int, kMostUnits> slots_{};      // the page on each unit
  std::array<int, kMostUnits> slot_used_{};  // the last quad drawn from it
  std::vector<OrderedQuad> ordered_;
  int missing_ = 0;              // quads of the frame whose page was still on its way
};

}  // namespace eng
