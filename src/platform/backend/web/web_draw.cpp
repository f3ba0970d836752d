#include "platform/backend/web/web_draw.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "platform/render/sprite_manifest.h"

// ---- the page side -------------------------------------------------------------------------
// Module.salonGfx keeps the canvas, its context (WebGL, or Canvas2D without it) and the atlas
// pages: WebGL textures, or for Canvas2D the images and tinted copies of sprites.

// Returns 1 when drawing with WebGL, plus 2 when every frame is to be drawn. In the address
// (for comparing and measuring the two) `draw=2d` asks for Canvas2D, `draw=webgl` for WebGL even
// where it is drawn in software, `frames=all` for every frame.
EM_JS(int, salon_gfx_init, (const char* selector), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var query = new URLSearchParams(location.search);
  var every = query.get('frames') === 'all' ? 2 : 0;
  // changes counts what makes a drawn picture stale: a page that arrived, a font that loaded, a
  // context given back.
  var g = {canvas : canvas, gl : null, ctx : null, images : [], urls : [], tints : new Map(), pending : 0, changes : 0};
  Module.salonGfx = g;
  var why = 'the browser has no WebGL';
  // WebGL 2 where there is one: its pages of any size have mipmaps, so a page drawn small (the
  // level map's figures at an eighth) is as smooth as Canvas2D draws it.
  var attrs = {alpha : false, antialias : false, depth : false, stencil : false, premultipliedAlpha : true,
               preserveDrawingBuffer : false, desynchronized : true};
  // A WebGL drawn by a software rasteriser (no usable GPU: SwiftShader, llvmpipe) hands every
  // frame to a software compositor by reading its pixels back on the main thread, 25-90 ms a
  // frame at phone size; the browser's own Canvas2D draws the same picture without that. Asked on
  // a canvas of its own, as a canvas that had a WebGL context cannot draw in 2D.
  var software = function() {
    try {
      var probe = document.createElement('canvas').getContext('webgl2', attrs) || document.createElement('canvas').getContext('webgl', attrs);
      if (!probe) return "";
      var info = probe.getExtension('WEBGL_debug_renderer_info');
      var name = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER));
      var lose = probe.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /swiftshader|llvmpipe|softpipe|software|basic render/i.test(name) ? name : "";
    } catch (e) {
      return "";
    }
  };
  var soft = "";
  if (query.get('draw') === '2d') {
    why = 'asked for by the address';
  } else if (query.get('draw') !== 'webgl' && (soft = software())) {
    why = 'WebGL is drawn in software here: ' + soft;
  } else {
    try {
      g.gl = canvas.getContext('webgl2', attrs);
      g.gl2 = !!g.gl;
      if (!g.gl) g.gl = canvas.getContext('webgl', attrs);
    } catch (e) {
      why = String(e);
    }
  }
  var fontsChanged = function() {
    g.changes++;
    if (g.text) g.text.reset();
  };
  if (document.fonts && document.fonts.addEventListener) document.fonts.addEventListener('loadingdone', fontsChanged);
  if (!g.gl) {
    g.ctx = canvas.getContext('2d');
    console.log('salon: drawing with Canvas2D (' + why + ')');
    return every;
  }
  var gl = g.gl;
  g.units = Math.max(1, Math.min(8, gl.getParameter(gl.MAX_TEXTURE_IMAGE_UNITS)));
  // Everything the GL holds, made again after a lost context comes back.
  g.setUp = function() {
    var shader = function(type, src) {
      var s = gl.createShader(type);
      gl.shaderSource(s, src);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS) && !gl.isContextLost()) console.error('salon: shader: ' + gl.getShaderInfoLog(s));
      return s;
    };
    // Pixel positions and atlas pixels in, premultiplied colour out. One draw call takes quads from
    // up to g.units pages, one on each texture unit: a vertex names its unit (slot), -1 is flat colour.
    var n = g.units;
    // (EM_JS code is one C string: its escapes such as a line break would become the characters.)
    var nl = String.fromCharCode(10);
    var gl2 = g.gl2, head = gl2 ? '#version 300 es' + nl : "", attr = gl2 ? 'in ' : 'attribute ';
    var out = gl2 ? 'out ' : 'varying ', vary = gl2 ? 'in ' : 'varying ';
    var vs = head + attr + 'vec2 a_pos; ' + attr + 'vec2 a_uv; ' + attr + 'vec4 a_col; ' + attr + 'float a_slot;' +
             'uniform vec2 u_screen; uniform vec2 u_texel[' + n + '];' +
             out + 'vec2 v_uv; ' + out + 'vec4 v_col; ' + out + 'float v_slot;' +
             'void main() {' +
             '  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);' +
             '  v_slot = a_slot; v_uv = a_uv * u_texel[int(max(a_slot, 0.0))]; v_col = vec4(a_col.rgb * a_col.a, a_col.a);' +
             '}';
    // Samplers are chosen by constant index only: a chain of tests, the slot made integral first.
    // (The mipmap level comes from the slopes of v_uv, a varying every pixel of a 2x2 block has.)
    var slots = ' float k = floor(v_slot + 0.5);';
    var sample = gl2 ? function(u) { return 'texture(u_tex[' + u + '], v_uv)'; }
                     : function(u) { return 'texture2D(u_tex[' + u + '], v_uv)'; };
    for (var u = 0; u < n; ++u) slots += (u ? ' else if (k == ' : ' if (k == ') + u + '.0) t = ' + sample(u) + ';';
    var fs = head + ['#ifdef GL_FRAGMENT_PRECISION_HIGH', 'precision highp float;', '#else', 'precision mediump float;', '#endif'].join(nl) + nl +
             'uniform sampler2D u_tex[' + n + ']; ' + vary + 'vec2 v_uv; ' + vary + 'vec4 v_col; ' + vary + 'float v_slot;' +
             (gl2 ? 'out vec4 o_colour;' : "") +
             'void main() { vec4 t = vec4(1.0);' + slots +
             (gl2 ? ' o_colour' : ' gl_FragColor') + ' = t * v_col; }';
    var p = gl.createProgram();
    gl.attachShader(p, shader(gl.VERTEX_SHADER, vs));
    gl.attachShader(p, shader(gl.FRAGMENT_SHADER, fs));
    gl.bindAttribLocation(p, 0, 'a_pos');
    gl.bindAttribLocation(p, 1, 'a_uv');
    gl.bindAttribLocation(p, 2, 'a_col');
    gl.bindAttribLocation(p, 3, 'a_slot');
    gl.linkProgram(p);
    gl.useProgram(p);
    g.uScreen = gl.getUniformLocation(p, 'u_screen');
    g.uTexel = gl.getUniformLocation(p, 'u_texel');
    var units = [];
    for (var u = 0; u < n; ++u) units.push(u);
    gl.uniform1iv(gl.getUniformLocation(p, 'u_tex'), units);
    g.texels = new Float32Array(2 * n);
    g.bound = [];
    // Quads of four vertices share one index buffer: 16384 quads fill 16-bit indices.
    var idx = new Uint16Array(16384 * 6);
    for (var q = 0; q < 16384; ++q) {
      var o = q * 6, v = q * 4;
      idx[o] = v; idx[o + 1] = v + 1; idx[o + 2] = v + 2; idx[o + 3] = v + 1; idx[o + 4] = v + 3; idx[o + 5] = v + 2;
    }
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, idx, gl.STATIC_DRAW);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    for (var a = 0; a < 4; ++a) gl.enableVertexAttribArray(a);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 36, 0);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 36, 8);
    gl.vertexAttribPointer(2, 4, gl.FLOAT, false, 36, 16);
    gl.vertexAttribPointer(3, 1, gl.FLOAT, false, 36, 32);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
    g.empty = g.texture(null, 1, 1);  // stands for a page still on its way: draws nothing
    g.text.make();
  };
  g.texture = function(source, w, h) {
    g.bound = [];  // what each unit holds is known no longer
    var t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    if (source) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    // Atlas pages (from an image) get mipmaps where the GL makes them for any size; the text page
    // is drawn at its own size.
    var mip = source && g.gl2;
    if (mip) gl.generateMipmap(gl.TEXTURE_2D);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, mip ? gl.LINEAR_MIPMAP_LINEAR : gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return {tex : t, w : w, h : h};
  };
  // The text page: each string drawn once, white, by the canvas's own text drawing, into shelves
  // of one texture, so that texts join the runs of the frame. A full page starts over.
  var text = {w : 2048, h : 1024, map : new Map(), x : 0, y : 0, row : 0, scratch : document.createElement('canvas')};
  text.make = function() { text.page = g.texture(null, text.w, text.h); text.reset(); };
  text.reset = function() { text.map.clear(); text.x = text.y = text.row = 0; text.wasReset = true; };
  text.slot = function(str, px) {
    var key = px + '|' + str;
    var s = text.map.get(key);
    if (s) return s;
    var sc = text.scratch, c = sc.getContext('2d');
    var font = 'bold ' + px + 'px Quicksand, "Varela Round", sans-serif';
    c.font = font;
    var pad = Math.ceil(px * 0.25) + 2;
    var w = Math.min(text.w, Math.ceil(c.measureText(str).width) + 2 * pad), h = Math.min(text.h, Math.ceil(px * 1.6) + 4);
    if (text.x + w > text.w) { text.x = 0; text.y += text.row; text.row = 0; }
    if (text.y + h > text.h) {
      text.reset();
      return text.slot(str, px);
    }
    sc.width = w;
    sc.height = h;
    c.font = font;
    c.textAlign = 'left';
    c.textBaseline = 'middle';
    c.fillStyle = '#fff';
    c.fillText(str, pad, h / 2);
    g.bound = [];
    gl.bindTexture(gl.TEXTURE_2D, text.page.tex);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, text.x, text.y, gl.RGBA, gl.UNSIGNED_BYTE, sc);
    s = {x : text.x, y : text.y, w : w, h : h, pad : pad};
    text.x += w;
    text.row = Math.max(text.row, h);
    text.map.set(key, s);
    return s;
  };
  g.text = text;
  g.setUp();
  canvas.addEventListener('webglcontextlost', function(e) { e.preventDefault(); }, false);
  canvas.addEventListener('webglcontextrestored', function() {
    g.changes++;
    g.setUp();
    for (var i = 0; i < g.urls.length; ++i)
      if (g.images[i] !== undefined) {
        g.images[i] = undefined;
        g.load(i, g.urls[i]);
      }
  }, false);
  return 1 + every + 4 * g.units;
});

// Fetches and decodes an atlas page from the server, once; g.pending counts those on their way.
// Pages come when a scene asks for them, so the first frame waits only for its own. The browser
// decodes them off the main thread: for WebGL into a bitmap (createImageBitmap, premultiplied as
// the textures are); for Canvas2D an image element, decoded ahead (decode()), as Canvas2D draws a
// bitmap scaled down with other filtering than an image (the level map's figures at an eighth).
EM_JS(void, salon_gfx_load_page, (int index, const char* url), {
  var g = Module.salonGfx;
  if (!g.load) {
    g.load = function(index, file) {
      if (g.images[index] !== undefined) return;
      g.images[index] = null;
      g.urls[index] = file;
      g.pending++;
      var settle = function() {
        g.changes++;
        if (--g.pending === 0 && g.onSettled) {
          var f = g.onSettled;
          g.onSettled = null;
          f();
        }
      };
      var loaded = function(picture) {
        // Not let go of meanwhile: a WebGL page goes to its texture now, before it is drawn (and
        // the decoded copy is let go of).
        if (g.images[index] === null) {
          g.images[index] = g.gl ? g.texture(picture, picture.width, picture.height) : picture;
          if (g.gl && picture.close) picture.close();
        } else if (picture.close) {
          picture.close();
        }
        settle();
      };
      var failed = function(e) {
        console.error('salon: cannot load ' + file + (e ? ': ' + e : ""));
        if (g.images[index] === null) g.images[index] = false;  // not waited for again
        settle();
      };
      if (g.gl && typeof createImageBitmap === 'function') {
        fetch(file).then(function(r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.blob();
        }).then(function(blob) {
          return createImageBitmap(blob, {premultiplyAlpha : 'premultiply'});
        }).then(loaded, failed);
      } else {
        var img = new Image();
        img.src = file;
        if (img.decode) {
          img.decode().then(function() { loaded(img); }, function() { failed(null); });
        } else {
          img.onload = function() { loaded(img); };
          img.onerror = function() { failed(null); };
        }
      }
    };
  }
  g.load(index, UTF8ToString(url));
});

EM_JS(int, salon_gfx_changes, (), { return Module.salonGfx.changes; });

// Lets go of a page no scene in play shows (and of its tinted copies).
EM_JS(void, salon_gfx_drop_page, (int index), {
  var g = Module.salonGfx;
  var page = g.images[index];
  if (page === undefined) return;
  if (page && g.gl) g.gl.deleteTexture(page.tex);
  g.images[index] = undefined;
  g.tints.clear();
});

// EM_JS takes parameter names from its declaration: a function pointer needs a plain type name.
typedef void (*salon_ready_fn)();
EM_JS(void, salon_gfx_when_pages_settled, (salon_ready_fn ready), {
  var g = Module.salonGfx;
  var go = function() { (typeof getWasmTableEntry === 'function' ? getWasmTableEntry(ready) : wasmTable.get(ready))(); };
  if (!g.pending) setTimeout(go, 0);
  else g.onSettled = go;
});

// ---- WebGL ----

EM_JS(void, salon_gl_begin, (int w, int h, float bar_r, float bar_g, float bar_b, float bg_r, float bg_g, float bg_b, float vx, float vy, float vw, float vh), {
  var g = Module.salonGfx;
  var gl = g.gl;
  gl.viewport(0, 0, w, h);
  gl.uniform2f(g.uScreen, w, h);
  gl.disable(gl.SCISSOR_TEST);
  gl.clearColor(bar_r, bar_g, bar_b, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  var x0 = Math.round(vx), y0 = Math.round(vy), x1 = Math.round(vx + vw), y1 = Math.round(vy + vh);
  gl.scissor(x0, h - y1, x1 - x0, y1 - y0);
  gl.enable(gl.SCISSOR_TEST);
  gl.clearColor(bg_r, bg_g, bg_b, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  g.clipped = 1;
});

// Quads of 4 vertices (x y u v r g b a slot; slot -1 for a flat colour) and runs of 3 + units
// ints: clipped to the view, first quad, quads, and the page on each unit (-2 the text page, -3
// none). Returns how many runs had a page that was not there yet.
EM_JS(int, salon_gl_quads, (const float* vertices, int quads, const int* runs, int run_count), {
  var g = Module.salonGfx;
  var gl = g.gl;
  var n = g.units, size = 3 + n;
  gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + quads * 36), gl.STREAM_DRAW);
  var r = HEAP32.subarray(runs >> 2, (runs >> 2) + run_count * size);
  var missing = 0;
  for (var i = 0; i < run_count; ++i) {
    var o = i * size, changed = false;
    for (var u = 0; u < n; ++u) {
      var page = r[o + 3 + u];
      if (page === -3) continue;
      var p = page === -2 ? g.text.page : g.images[page];
      if (!p) {
        if (p === null) ++missing;
        p = g.empty;
      }
      if (g.bound[u] === p.tex) continue;
      gl.activeTexture(gl.TEXTURE0 + u);
      gl.bindTexture(gl.TEXTURE_2D, p.tex);
      g.bound[u] = p.tex;
      g.texels[2 * u] = 1 / p.w;
      g.texels[2 * u + 1] = 1 / p.h;
      changed = true;
    }
    if (changed) gl.uniform2fv(g.uTexel, g.texels);
    if (r[o] !== g.clipped) {
      g.clipped = r[o];
      g.clipped ? gl.enable(gl.SCISSOR_TEST) : gl.disable(gl.SCISSOR_TEST);
    }
    gl.drawElements(gl.TRIANGLES, r[o + 2] * 6, gl.UNSIGNED_SHORT, r[o + 1] * 12);
  }
  return missing;
});

// Where a string's white raster at `px` pixels lies on the text page: x y w h and its padding.
// Returns 2 when the page started over for it (texts placed before it this frame are gone).
EM_JS(int, salon_gl_text, (const char* str, float px, float* out), {
  var text = Module.salonGfx.text;
  text.wasReset = false;
  var s = text.slot(UTF8ToString(str), px);
  var f = HEAPF32.subarray(out >> 2, (out >> 2) + 5);
  f[0] = s.x; f[1] = s.y; f[2] = s.w; f[3] = s.h; f[4] = s.pad;
  return text.wasReset ? 2 : 1;
});

// ---- Canvas2D ----

EM_JS(void, salon_2d_begin, (float bar_r, float bar_g, float bar_b, float bg_r, float bg_g, float bg_b, float vx, float vy, float vw, float vh), {
  var g = Module.salonGfx;
  var ctx = g.ctx;
  var css = function(r, gg, b) { return 'rgb(' + Math.round(r * 255) + ',' + Math.round(gg * 255) + ',' + Math.round(b * 255) + ')'; };
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = 1;
  ctx.fillStyle = css(bar_r, bar_g, bar_b);
  ctx.fillRect(0, 0, g.canvas.width, g.canvas.height);
  ctx.fillStyle = css(bg_r, bg_g, bg_b);
  ctx.fillRect(vx, vy, vw, vh);
  ctx.save();
  ctx.beginPath();
  ctx.rect(vx, vy, vw, vh);
  ctx.clip();
  ctx.imageSmoothingEnabled = true;
});

EM_JS(void, salon_2d_end, (), { Module.salonGfx.ctx.restore(); });

// Drawing inside the view only (on) or over the whole canvas, letterbox included (off).
EM_JS(void, salon_2d_clip, (int on, float vx, float vy, float vw, float vh), {
  var ctx = Module.salonGfx.ctx;
  ctx.restore();
  ctx.save();
  if (on) {
    ctx.beginPath();
    ctx.rect(vx, vy, vw, vh);
    ctx.clip();
  }
  ctx.imageSmoothingEnabled = true;
});

// Quads of 16 floats: kind (0 sprite, 1 flat), atlas, source x y w h, the transform of the unit
// square onto the screen (a b c d e f), colour r g b a. Returns the quads whose page was not there.
EM_JS(int, salon_2d_quads, (const float* data, int count), {
  var g = Module.salonGfx;
  var ctx = g.ctx;
  var f = HEAPF32.subarray(data >> 2, (data >> 2) + count * 16);
  var missing = 0;
  for (var i = 0; i < count; ++i) {
    var o = i * 16;
    var r = f[o + 12], gr = f[o + 13], b = f[o + 14], a = f[o + 15];
    if (a <= 0) continue;
    ctx.setTransform(f[o + 6], f[o + 7], f[o + 8], f[o + 9], f[o + 10], f[o + 11]);
    ctx.globalAlpha = Math.min(1, a);
    if (f[o] === 1) {
      ctx.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(gr * 255) + ',' + Math.round(b * 255) + ')';
      ctx.fillRect(0, 0, 1, 1);
      continue;
    }
    var img = g.images[f[o + 1]];
    if (!img) {
      if (img === null) ++missing;
      continue;
    }
    var sx = f[o + 2], sy = f[o + 3], sw = f[o + 4], sh = f[o + 5];
    if (r < 0.999 || gr < 0.999 || b < 0.999) {
      // Canvas2D cannot tint an image: a tinted copy of the sprite is made once and kept.
      var key = f[o + 1] + ':' + sx + ':' + sy + ':' + sw + ':' + sh + ':' + Math.round(r * 255) + ':' + Math.round(gr * 255) + ':' + Math.round(b * 255);
      var t = g.tints.get(key);
      if (!t) {
        if (g.tints.size > 512) g.tints.clear();
        t = document.createElement('canvas');
        t.width = sw;
        t.height = sh;
        var tc = t.getContext('2d');
        tc.drawImage(img, sx, sy, sw, sh, 0, 0, sw, sh);
        tc.globalCompositeOperation = 'multiply';
        tc.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(gr * 255) + ',' + Math.round(b * 255) + ')';
        tc.fillRect(0, 0, sw, sh);
        tc.globalCompositeOperation = 'destination-in';
        tc.drawImage(img, sx, sy, sw, sh, 0, 0, sw, sh);
        g.tints.set(key, t);
      }
      ctx.drawImage(t, 0, 0, sw, sh, 0, 0, 1, 1);
    } else {
      ctx.drawImage(img, sx, sy, sw, sh, 0, 0, 1, 1);
    }
  }
  return missing;
});

EM_JS(void, salon_2d_text, (const char* text, float px, const char* align, float a, float b, float c, float d, float e, float f, float r, float g, float bl, float alpha), {
  var ctx = Module.salonGfx.ctx;
  ctx.setTransform(a, b, c, d, e, f);
  ctx.globalAlpha = Math.min(1, Math.max(0, alpha));
  ctx.font = 'bold ' + px + 'px Quicksand, "Varela Round", sans-serif';
  ctx.textAlign = UTF8ToString(align);
  ctx.textBaseline = 'middle';
  ctx.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(bl * 255) + ')';
  ctx.fillText(UTF8ToString(text), 0, 0);
});

namespace eng {

namespace {
constexpr int kTextPage = -2, kFlat = -1, kNoPage = -3;
constexpr std::size_t kMostQuads = 16384;  // what one index buffer of 16-bit indices reaches
constexpr long kTextKey = 1L << 24;
}  // namespace

void web_load_page(int index, const std::string& url) { salon_gfx_load_page(index, url.c_str()); }
void web_drop_page(int index) { salon_gfx_drop_page(index); }
void web_when_pages_settled(void (*ready)()) { salon_gfx_when_pages_settled(ready); }
int web_picture_changes() { return salon_gfx_changes(); }

WebDraw::WebDraw(const std::string& selector) {
  const int how = salon_gfx_init(selector.c_str());
  webgl_ = how & 1;
  every_frame_ = how & 2;
  units_ = std::clamp(how >> 2, 1, kMostUnits);
}

bool WebDraw::draw(const DrawList& list, int w, int h, const std::function<bool(int)>& page_ready) {
  ViewMapping v = letterbox(w, h);
  Color bar = letterbox_bar_color(list.clear);
  missing_ = 0;
  if (webgl_) {
    salon_gl_begin(w, h, bar.r, bar.g, bar.b, list.clear.r, list.clear.g, list.clear.b, v.left, v.top, v.width(), v.height());
    return draw_gl(list, v, page_ready);
  }
  salon_2d_begin(bar.r, bar.g, bar.b, list.clear.r, list.clear.g, list.clear.b, v.left, v.top, v.width(), v.height());
  return draw_2d(list, v, page_ready);
}

// ---- WebGL: the frame's quads in as few draw calls as the overlaps and the texture units allow ----

namespace {
WebDraw::Src source(const SpriteDef& s) { return {float(s.x), float(s.y), float(s.w), float(s.h)}; }

struct TextSlot {
  float x = 0, y = 0, w = 0, h = 0, pad = 0;
};
}  // namespace

bool WebDraw::draw_gl(const DrawList& list, const ViewMapping& v, const std::function<bool(int)>& page_ready) {
  bool complete = true;
  ordered_.clear();
  std::vector<TextSlot> slots(list.items.size());
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    OrderedQuad o;
    const long bleed = item.bleed ? 1 : 0;
    switch (item.kind) {
      case DrawItem::Kind::Sprite:
        o.quad = item_quad(list, item, v);
        if (item.sprite) o.key = (long(item.sprite->atlas) + 1) * 2 + bleed;
        break;
      case DrawItem::Kind::Rect:
      case DrawItem::Kind::Particle:
        o.quad = item_quad(list, item, v);
        o.key = bleed;
        break;
      case DrawItem::Kind::Text: {
        if (item.text.empty() || item.color.a <= 0) break;
        const float px = text_pixel_size(list, item, v);
        float f[5] = {};
        // A page that started over lost this frame's earlier texts: they come back next frame.
        if (salon_gl_text(item.text.c_str(), px, f) == 2 && i > 0) complete = false;
        TextSlot& s = slots[i];
        s = {f[0], f[1], f[2], f[3], f[4]};
        const Affine m = text_frame(list, item, v, px);
        const float x0 = item.align == "left" ? -s.pad : item.align == "right" ? s.pad - s.w : -s.w * 0.5f;
        o.quad = {m.apply({x0, -s.h * 0.5f}), m.apply({x0 + s.w, -s.h * 0.5f}), m.apply({x0, s.h * 0.5f})};
        o.key = kTextKey * 2 + bleed;
        break;
      }
    }
    ordered_.push_back(o);
  }
  vertices_.clear();
  runs_.clear();
  slots_.fill(kNoPage);
  slot_used_.fill(-1);
  for (int index : batched_order(ordered_)) {
    const auto at = static_cast<std::size_t>(index);
    const DrawItem& item = list.items[at];
    const ScreenQuad& q = ordered_[at].quad;
    switch (item.kind) {
      case DrawItem::Kind::Sprite:
        if (!item.sprite) break;
        if (!page_ready(item.sprite->atlas)) {
          complete = false;
          break;
        }
        add_gl_quad(item.sprite->atlas, !item.bleed, q, source(*item.sprite), item.color);
        break;
      case DrawItem::Kind::Rect:
      case DrawItem::Kind::Particle:
        add_gl_quad(kFlat, !item.bleed, q, {0, 0, 0, 0}, item.color);
        break;
      case DrawItem::Kind::Text:
        if (ordered_[at].key < 0) break;
        add_gl_quad(kTextPage, !item.bleed, q, {slots[at].x, slots[at].y, slots[at].w, slots[at].h}, item.color);
        break;
    }
  }
  flush_gl();
  return complete && !missing_;
}

void WebDraw::add_gl_quad(int page, bool clipped, const ScreenQuad& q, Src s, Color c) {
  if (c.a <= 0) return;
  if (vertices_.size() / 36 >= kMostQuads) flush_gl();
  const int quad = static_cast<int>(vertices_.size() / 36);
  const std::size_t run_size = 3 + static_cast<std::size_t>(units_);
  // The open run goes on while it is clipped alike and its units hold the page, or one can take
  // it: a free one, else the one longest unused, when no quad of this run draws from it.
  bool open = !runs_.empty() && runs_[runs_.size() - run_size] == int(clipped);
  const int run_first = open ? runs_[runs_.size() - run_size + 1] : quad;
  int slot = -1;
  if (page != kFlat) {
    for (int u = 0; u < units_ && slot < 0; ++u)
      if (slots_[std::size_t(u)] == page) slot = u;
    if (slot < 0) {
      slot = 0;
      for (int u = 1; u < units_; ++u)
        if (slot_used_[std::size_t(u)] < slot_used_[std::size_t(slot)]) slot = u;
      if (slot_used_[std::size_t(slot)] >= run_first) open = false;
      slots_[std::size_t(slot)] = page;
      if (open) runs_[runs_.size() - run_size + 3 + std::size_t(slot)] = page;
    }
    slot_used_[std::size_t(slot)] = quad;
  }
  if (open) {
    ++runs_[runs_.size() - run_size + 2];
  } else {
    runs_.insert(runs_.end(), {int(clipped), quad, 1});
    runs_.insert(runs_.end(), slots_.begin(), slots_.begin() + units_);
  }
  const float r = std::clamp(c.r, 0.0f, 1.0f), g = std::clamp(c.g, 0.0f, 1.0f), b = std::clamp(c.b, 0.0f, 1.0f),
              a = std::min(c.a, 1.0f), k = static_cast<float>(slot);
  const float u0 = s.x, v0 = s.y, u1 = s.x + s.w, v1 = s.y + s.h;
  const Vec2 br = q.br();
  const float corners[4][4] = {{q.tl.x, q.tl.y, u0, v0}, {q.tr.x, q.tr.y, u1, v0}, {q.bl.x, q.bl.y, u0, v1}, {br.x, br.y, u1, v1}};
  for (const auto& p : corners) vertices_.insert(vertices_.end(), {p[0], p[1], p[2], p[3], r, g, b, a, k});
}

void WebDraw::flush_gl() {
  if (!runs_.empty())
    missing_ += salon_gl_quads(vertices_.data(), static_cast<int>(vertices_.size() / 36), runs_.data(),
                               static_cast<int>(runs_.size() / (3 + std::size_t(units_))));
  vertices_.clear();
  runs_.clear();
  slot_used_.fill(-1);
}

// ---- Canvas2D: in the list's own order, one call per run of quads and one per text ----

bool WebDraw::draw_2d(const DrawList& list, const ViewMapping& v, const std::function<bool(int)>& page_ready) {
  bool complete = true;
  quads_.clear();
  bool clipped = true;
  for (const DrawItem& item : list.items) {
    if (item.bleed == clipped) {
      flush_2d();
      clipped = !item.bleed;
      salon_2d_clip(clipped ? 1 : 0, v.left, v.top, v.width(), v.height());
    }
    switch (item.kind) {
      case DrawItem::Kind::Sprite:
        if (!item.sprite) break;
        if (!page_ready(item.sprite->atlas)) {
          complete = false;
          break;
        }
        add_2d_quad(0, item.sprite->atlas, source(*item.sprite), item_quad(list, item, v), item.color);
        break;
      case DrawItem::Kind::Rect:
      case DrawItem::Kind::Particle:
        add_2d_quad(1, 0, {0, 0, 0, 0}, item_quad(list, item, v), item.color);
        break;
      case DrawItem::Kind::Text: {
        if (item.text.empty()) break;
        flush_2d();
        float px = text_pixel_size(list, item, v);
        Affine t = text_frame(list, item, v, px);
        const char* align = item.align == "left" ? "left" : item.align == "right" ? "right" : "center";
        salon_2d_text(item.text.c_str(), px, align, t.a, t.b, t.c, t.d, t.tx, t.ty, item.color.r, item.color.g,
                      item.color.b, item.color.a);
        break;
      }
    }
  }
  flush_2d();
  salon_2d_end();
  return complete && !missing_;
}

void WebDraw::add_2d_quad(int kind, int atlas, Src s, const ScreenQuad& q, Color c) {
  Vec2 x_axis = q.tr - q.tl, y_axis = q.bl - q.tl;
  float f[16] = {static_cast<float>(kind), static_cast<float>(atlas), s.x, s.y, s.w, s.h,
                 x_axis.x, x_axis.y, y_axis.x, y_axis.y, q.tl.x, q.tl.y, c.r, c.g, c.b, c.a};
  quads_.insert(quads_.end(), f, f + 16);
}

void WebDraw::flush_2d() {
  if (!quads_.empty()) missing_ += salon_2d_quads(quads_.data(), static_cast<int>(quads_.size() / 16));
  quads_.clear();
}

}  // namespace eng
