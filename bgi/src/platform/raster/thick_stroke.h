// Paths stroked with a pen two or more pixels wide. The stroke of a dash is the set of points
// within half the width of it, squared off at both ends: each dash is extended by half the
// width past both of its ends (square caps); where a dash runs on through a corner, the corner
// is bevelled. Dash lengths are measured along the path. A pixel is covered when its centre
// (its integer coordinates) lies in the stroke, left and top edges included, right and bottom
// edges excluded. Where no gap of the pattern is longer than the width, the caps of neighbouring
// dashes meet and the stroke is drawn solid (bevelled at every corner).
//
// A path keeps its points relative to an origin of whole pixels, so that the same figure
// drawn at any place, and clipped in any way, has the same pixels: the arithmetic sees the same
// numbers wherever the figure lies.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/raster/coverage.h"
#include "platform/raster/dash.h"
#include "platform/raster/geometry.h"

namespace rastelle::raster {

// A box with real edges, all of them included.
struct BoxD {
  double left, top, right, bottom;
  bool contains(double x, double y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// The box (relative to origin) outside which a path's points cannot put a pixel of a `width`
// wide stroke into the area.
BoxD stroke_reach(const Rect& area, Point64 origin, double width);

struct StrokeVertex {
  double x = 0;
  double y = 0;
  double s = 0;            // position along the path, for the dash pattern (see line_to)
  bool connected = false;  // a segment joins the previous vertex to this one
};

class StrokePath {
 public:
  // Points are given relative to origin (device coordinates).
  explicit StrokePath(Point64 origin) : origin_(origin) {}
  Point64 origin() const { return origin_; }

  // Starts a new piece of path; `s` is its position along the path.
  void move_to(double x, double y, double s);
  // Continues the path with a straight segment; its length advances the position.
  void line_to(double x, double y);
  // Continues the path with a straight segment that stands for a piece of curve ending at path
  // position s: positions within the segment are spread evenly over its length.
  void line_to(double x, double y, double s);
  // Closes the path from its last vertex back to its first (with a corner there).
  void close() { closed_ = true; }

  const std::vector<StrokeVertex>& vertices() const { return vertices_; }
  bool closed() const { return closed_; }
  bool empty() const { return vertices_.empty(); }
  double end_position() const { return vertices_.empty() ? 0 : vertices_.back().s; }

 private:
  Point64 origin_;
  std::vector<StrokeVertex> vertices_;
  bool closed_ = false;
};

// Adds the pixels of the stroke that lie in the coverage's area. Cost is bounded by that area:
// parts of the path far outside it are skipped without stepping through them.
void stroke_thick_path(Coverage& coverage, const StrokePath& path, double width,
                       const DashSequence& dash);

// Adds the pixels whose centres lie in the convex polygon through the points (in turn round
// it, at most kMaxConvexPoints), given relative to origin (see above for the edges).
inline constexpr int kMaxConvexPoints = 8;
void add_convex_polygon(Coverage& coverage, Point64 origin, const double (*points)[2], int count);

}  // namespace rastelle::raster
