// Arcs of ellipses as straight segments, for strokes with wide pens. Only the parts of the arc
// near the area are cut into segments; the rest is skipped, its length still advancing the
// path's position for the dash pattern.
//
// The arc is cut the same way wherever it is clipped (halving pieces of at most a quarter turn
// until they are flat enough), and path positions are arc lengths computed from the parameter
// alone, so clipping a dashed arc does not move its dashes.
#pragma once

#include <array>

#include "platform/raster/thick_stroke.h"

namespace rastelle::raster {

struct EllipseGeometry {
  double cx, cy;  // centre, relative to the path's origin
  double rx, ry;  // radii, not negative
  // The point at parameter t: counter-clockwise on the screen as t grows.
  double x_at(double t) const;
  double y_at(double t) const;
  // The parameter of the point where the ray from the centre in direction (dx, dy) (screen)
  // meets the ellipse.
  double parameter_of(double dx, double dy) const;
};

// Arc length from parameter 0 to t, for any t.
class ArcMeasure {
 public:
  explicit ArcMeasure(const EllipseGeometry& e);
  double at(double t) const;

 private:
  static constexpr int kPieces = 64;  // per turn
  // Length of the arc from a to b within one piece.
  double piece_length(double a, double b) const;

  double rx_, ry_;
  double turn_length_ = 0;
  std::array<double, kPieces + 1> cumulative_{};  // length up to the start of each piece
};

// Appends the arc from t0 to t1 >= t0, for a pen `width` wide; starts a new piece of path at t0
// unless connect is true (then a segment leads from the path's last vertex to it). With closing
// true the arc is a whole turn and ends exactly on its first point. With measure false the
// positions are left at the path's current position (enough for solid pens, which do not use
// them).
void append_ellipse_arc(StrokePath& path, const EllipseGeometry& ellipse, double t0, double t1,
                        const BoxD& keep, double width, bool connect, bool closing, bool measure);

}  // namespace rastelle::raster
