// Paths stroked with a pen two or more pixels wide. The stroke of a dash is the set of points
// within half the width of it, squared off at both ends: each dash is extended by half the
// width past both of its ends (square caps); where a dash runs on through a corner, the corner
// is bevelled. Dash lengths are measured along the path. A pixel is covered when its centre
// (its integer coordinates) lies in the stroke, left and top edges included, right and bottom
// edges excluded.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/raster/coverage.h"
#include "platform/raster/dash.h"

namespace rastelle::raster {

// A box in device coordinates with real edges, all of them included.
struct BoxD {
  double left, top, right, bottom;
  bool contains(double x, double y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// The box outside which a path's points cannot put a pixel of a `width` wide stroke into area.
BoxD stroke_reach(const Rect& area, double width);

struct StrokeVertex {
  double x = 0;
  double y = 0;
  double s = 0;            // position along the path, for the dash pattern
  bool connected = false;  // a segment joins the previous vertex to this one
};

class StrokePath {
 public:
  // Starts a new piece of path; `s` is its position along the path.
  void move_to(double x, double y, double s);
  // Continues the path with a straight segment.
  void line_to(double x, double y);
  // Closes the path from its last vertex back to its first (with a corner there).
  void close() { closed_ = true; }

  const std::vector<StrokeVertex>& vertices() const { return vertices_; }
  bool closed() const { return closed_; }
  bool empty() const { return vertices_.empty(); }
  double end_position() const { return vertices_.empty() ? 0 : vertices_.back().s; }

 private:
  std::vector<StrokeVertex> vertices_;
  bool closed_ = false;
};

// Adds the pixels of the stroke that lie in the coverage's area. Cost is bounded by that area:
// parts of the path far outside it are skipped without stepping through them.
void stroke_thick_path(Coverage& coverage, const StrokePath& path, double width,
                       const DashSequence& dash);

// Adds the pixels whose centres lie in the convex hull of the points (see above for edges).
void add_convex_hull(Coverage& coverage, const double (*points)[2], int count);

}  // namespace rastelle::raster
