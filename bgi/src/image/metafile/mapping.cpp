/*
 * Keeps the coordinate state of a metafile being played and turns it into affine maps. Recorded
 * commands reach it through the apply overloads, which change the mode, window, viewport or world
 * transform; a command that does not suit the present mode or carries a zero is dropped.
 * to_reference then folds that state into one map from logical coordinates to the reference
 * device, and frame_to_target gives the further map onto the page. The order of commands matters:
 * an extent set before its scalable mode is chosen has no effect.
 */
#include "image/metafile/mapping.h"

#include <algorithm>
#include <cmath>

namespace rastelle::image::metafile {

// Multiplies the matrices so that this map acts first and t second: the offset (e, f) is itself
// carried through t before t.e and t.f are added.
Affine Affine::then(const Affine& t) const {
  return Affine{t.a * a + t.c * b, t.b * a + t.d * b,       t.a * c + t.c * d,
                t.b * c + t.d * d, t.a * e + t.c * f + t.e, t.b * e + t.d * f + t.f};
}

MappingState MappingState::initial(const Program& program) {
  MappingState s;
  if (program.window_on_frame) {
    s.mode = kAnisotropic;
    s.window_x = s.viewport_x = program.frame_left;
    s.window_y = s.viewport_y = program.frame_top;
    s.window_cx = s.viewport_cx = program.frame_right - program.frame_left;
    s.window_cy = s.viewport_cy = program.frame_bottom - program.frame_top;
  }
  return s;
}

void MappingState::apply(const cmd::SetMapMode& c) {
  if (c.mode >= kText && c.mode <= kAnisotropic) mode = c.mode;
}

void MappingState::apply(const cmd::SetOrigin& c) {
  double& x = c.space == cmd::Space::kWindow ? window_x : viewport_x;
  double& y = c.space == cmd::Space::kWindow ? window_y : viewport_y;
  if (c.relative) {
    x += c.x;
    y += c.y;
  } else {
    x = c.x;
    y = c.y;
  }
}

void MappingState::apply(const cmd::SetExtent& c) {
  // Extents count only in the two scalable modes, and an extent of 0 is refused there.
  if (mode != kIsotropic && mode != kAnisotropic) return;
  if (c.cx == 0 || c.cy == 0) return;
  if (c.space == cmd::Space::kWindow) {
    window_cx = c.cx;
    window_cy = c.cy;
  } else {
    viewport_cx = c.cx;
    viewport_cy = c.cy;
  }
}

void MappingState::apply(const cmd::ScaleExtent& c) {
  if (mode != kIsotropic && mode != kAnisotropic) return;
  // A zero numerator would leave a zero extent, and to_reference divides by the window's.
  if (c.x_den == 0 || c.y_den == 0 || c.x_num == 0 || c.y_num == 0) return;
  double& cx = c.space == cmd::Space::kWindow ? window_cx : viewport_cx;
  double& cy = c.space == cmd::Space::kWindow ? window_cy : viewport_cy;
  cx = cx * c.x_num / c.x_den;
  cy = cy * c.y_num / c.y_den;
}

void MappingState::apply(const cmd::Transform& c) {
  const Affine m{c.m11, c.m12, c.m21, c.m22, c.dx, c.dy};
  switch (c.mode) {
    case cmd::Transform::Mode::kSet:
      world = m;
      break;
    case cmd::Transform::Mode::kIdentity:
      world = Affine{};
      break;
    case cmd::Transform::Mode::kLeftMultiply:  // the new transform first, then the old one
      world = m.then(world);
      break;
    case cmd::Transform::Mode::kRightMultiply:
      world = world.then(m);
      break;
  }
}

// In the fixed-unit modes y is negated because logical y grows upwards there. At 4 pixels per mm,
// 100 units of kLoMetric are 40 pixels.
Affine MappingState::to_reference(const Program& program) const {
  double sx = 1, sy = 1;
  switch (mode) {
    case kLoMetric:
      sx = program.pixels_per_mm_x / 10, sy = -program.pixels_per_mm_y / 10;
      break;
    case kHiMetric:
      sx = program.pixels_per_mm_x / 100, sy = -program.pixels_per_mm_y / 100;
      break;
    case kLoEnglish:
      sx = program.pixels_per_mm_x * 0.254, sy = -program.pixels_per_mm_y * 0.254;
      break;
    case kHiEnglish:
      sx = program.pixels_per_mm_x * 0.0254, sy = -program.pixels_per_mm_y * 0.0254;
      break;
    case kTwips:
      sx = program.pixels_per_mm_x * 25.4 / 1440, sy = -program.pixels_per_mm_y * 25.4 / 1440;
      break;
    case kIsotropic: {
      sx = viewport_cx / window_cx, sy = viewport_cy / window_cy;
      // Both axes take the smaller scale, each keeping its own direction.
      const double m = std::min(std::fabs(sx), std::fabs(sy));
      // With scales 2 and -0.5, m is 0.5 and the result is 0.5 and -0.5.
      sx = std::copysign(m, sx), sy = std::copysign(m, sy);
      break;
    }
    case kAnisotropic:
      sx = viewport_cx / window_cx, sy = viewport_cy / window_cy;
      break;
    default:
      break;
  }
  // This is (x - window_x) * sx + viewport_x written as one offset, so the window origin lands on
  // the viewport origin.
  const Affine page{sx, 0, 0, sy, viewport_x - window_x * sx, viewport_y - window_y * sy};
  return world.then(page);
}

Affine frame_to_target(const Program& program, double left, double top, double width,
                       double height) {
  const double sx = width / (program.frame_right - program.frame_left);
  const double sy = height / (program.frame_bottom - program.frame_top);
  return Affine{sx, 0, 0, sy, left - program.frame_left * sx, top - program.frame_top * sy};
}

std::int32_t to_pixel(double v) {
  if (std::isnan(v)) return 0;
  // Halves go up: 2.5 gives 3 and -2.5 gives -2. The clamp must precede the cast, which is
  // undefined for values out of range.
  return static_cast<std::int32_t>(
      std::clamp(std::floor(v + 0.5), double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace rastelle::image::metafile
