// Arcs of ellipses as straight segments, for strokes with wide pens. Only the parts of the arc
// near the area are cut into segments; the rest is skipped, its length still advancing the
// path's position for the dash pattern.
#pragma once

#include "platform/raster/thick_stroke.h"

namespace rastelle::raster {

struct EllipseGeometry {
  double cx, cy;  // device centre
  double rx, ry;  // radii, not negative
  // The point at parameter t: counter-clockwise on the screen as t grows.
  double x_at(double t) const;
  double y_at(double t) const;
  // The parameter of the point where the ray from the centre in direction (dx, dy) (screen)
  // meets the ellipse.
  double parameter_of(double dx, double dy) const;
  // Length of the arc from t0 to t1 >= t0.
  double arc_length(double t0, double t1) const;
};

// Appends the arc from t0 to t1 >= t0; starts a new piece of path at t0 unless connect is true
// (then a segment leads from the path's last vertex to it). With closing true the arc is a whole
// turn and ends exactly on its first point.
void append_ellipse_arc(StrokePath& path, const EllipseGeometry& ellipse, double t0, double t1,
                        const BoxD& keep, bool connect, bool closing);

}  // namespace rastelle::raster
