/*
 * Small value types for vectors, colours, rectangles and 2D transforms, all computed inline. A
 * transform built by trs() is chained with operator*, where the right-hand one acts first, and
 * then applied to points or whole rectangles. Depth travels beside the 2D part and is only added
 * or negated, so it never changes x or y.
 */
#pragma once
#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec2 xy() const { return {x, y}; }
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

// Axis-aligned rectangle in world units.
struct Rect {
  float l = 0, b = 0, r = 0, t = 0;
  // Strict comparisons: rectangles that merely share an edge do not overlap, while contains()
  // counts the edges as inside.
  bool overlaps(const Rect& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
  bool contains(Vec2 p) const { return p.x >= l && p.x <= r && p.y >= b && p.y <= t; }
  Vec2 centre() const { return {(l + r) * 0.5f, (b + t) * 0.5f}; }
  float width() const { return r - l; }
  float height() const { return t - b; }
  friend bool operator==(const Rect& p, const Rect& q) { return p.l == q.l && p.b == q.b && p.r == q.r && p.t == q.t; }
};

// Not clamped: lerp(2, 4, 1.5) gives 5.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// 2D affine transform with a separate depth; enough for a sprite game.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1;  // x' = a*x + c*y + tx ; y' = b*x + d*y + ty
  float tx = 0, ty = 0, tz = 0;
  // Scales first, then turns, then moves: with 90 degrees and scale (2, 1), the point (1, 0) lands
  // at about (0, 2) plus pos.
  static Affine trs(Vec3 pos, float rot_deg, Vec2 scale) {
    float cs = std::cos(rot_deg * kDegToRad), sn = std::sin(rot_deg * kDegToRad);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y, pos.z};
  }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, tz + o.tz};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, for directions and offsets rather than positions.
  Vec2 apply_dir(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  Affine inverse() const {
    float det = a * d - b * c;
    // A zero scale on either axis flattens the plane and cannot be undone; the identity is
    // returned instead of dividing by zero.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
  }
  // Axis-aligned bounds of a local rectangle under this transform.
  Rect bounds_of(const Rect& r) const {
    // Once turned, any corner can be the extreme one, so all four are measured; a unit square
    // turned 45 degrees gets a box about 1.41 wide.
    Vec2 p[4] = {apply({r.l, r.b}), apply({r.r, r.b}), apply({r.l, r.t}), apply({r.r, r.t})};
    Rect out{p[0].x, p[0].y, p[0].x, p[0].y};
    for (auto& q : p) {
      out.l = std::fmin(out.l, q.x); out.r = std::fmax(out.r, q.x);
      out.b = std::fmin(out.b, q.y); out.t = std::fmax(out.t, q.y);
    }
    return out;
  }
};

}  // namespace eng
