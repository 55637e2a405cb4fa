#include "platform/raster/thick_stroke.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rastelle::raster {
namespace {

// A straight, non-empty piece of the path.
struct Segment {
  double ax, ay;  // start
  double ux, uy;  // unit direction
  double length;
  double s_start;  // path positions of the ends
  double s_end;
  bool joined_before;  // the path runs on into this segment from the previous one
  bool joined_after;   // ... and from this segment into the next one
};

// The path's segments in order, made one at a time so that a path of millions of points needs
// no list of them. A closed path turns a corner at its first vertex only when its pen is solid
// (a dash pattern starts afresh there): then the first segment is joined to the last, which
// wraps() says before the walk starts. joined_after is left to the walker, who sees the next
// segment.
class SegmentWalk {
 public:
  SegmentWalk(const StrokePath& path, bool solid) : path_(path) {
    // A first walk finds whether the path runs unbroken from its first segment round to it.
    Segment s{};
    std::size_t count = 0;
    while (next(s))
      ++count;
    wraps_ = path.closed() && solid && chain_ && chain_from_start_ && count > 1;
    restart();
  }

  bool wraps() const { return wraps_; }

  // The next segment, false after the last; the first is joined before when the path wraps.
  bool next(Segment& out) {
    const std::vector<StrokeVertex>& v = path_.vertices();
    while (at_ < v.size()) {
      const std::size_t i = at_++;
      if (!v[i].connected) {
        chain_ = false;
        if (!any_) chain_from_start_ = false;
        continue;
      }
      if (make(v[i - 1], v[i], v[i].s, out)) return true;
    }
    if (at_ == v.size() && path_.closed() && v.size() > 1) {
      ++at_;
      const StrokeVertex& a = v.back();
      const StrokeVertex& b = v.front();
      if (make(a, b, a.s + std::hypot(b.x - a.x, b.y - a.y), out)) return true;
    }
    return false;
  }

 private:
  void restart() {
    at_ = 1;
    chain_ = false;
    chain_from_start_ = true;
    any_ = false;
  }

  bool make(const StrokeVertex& a, const StrokeVertex& b, double s_end, Segment& out) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0)) return false;  // zero length: neither draws nor breaks the chain
    const bool first = !any_;
    out = Segment{a.x, a.y, dx / length, dy / length, length, a.s, s_end, chain_, false};
    if (first && wraps_) out.joined_before = true;
    chain_ = true;
    any_ = true;
    return true;
  }

  const StrokePath& path_;
  std::size_t at_ = 1;  // the vertex that ends the next segment; size() for the closing one
  bool chain_ = false;  // the last segment runs on, unbroken, to the current vertex
  bool chain_from_start_ = true;  // no break between vertex 0 and the first segment
  bool any_ = false;              // a segment has been made
  bool wraps_ = false;
};

// The part 0 <= t <= length of the segment inside the box (Liang-Barsky); false when none.
bool clip_segment(const Segment& seg, const BoxD& box, double& t0, double& t1) {
  t0 = 0;
  t1 = seg.length;
  const double p[4] = {-seg.ux, seg.ux, -seg.uy, seg.uy};
  const double q[4] = {seg.ax - box.left, box.right - seg.ax, seg.ay - box.top,
                       box.bottom - seg.ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

// The rectangle around the segment's part from t0 to t1, half_width to either side.
void add_segment_quad(Coverage& coverage, Point64 origin, const Segment& seg, double t0, double t1,
                      double half_width) {
  const double nx = -seg.uy * half_width, ny = seg.ux * half_width;
  const double ax = seg.ax + seg.ux * t0, ay = seg.ay + seg.uy * t0;
  const double bx = seg.ax + seg.ux * t1, by = seg.ay + seg.uy * t1;
  const double quad[4][2] = {
      {ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  add_convex_polygon(coverage, origin, quad, 4);
}

// The bevel where the path turns from segment a into segment b: the hull of the ends of both
// segments' rectangles at the corner.
void add_bevel(Coverage& coverage, Point64 origin, const Segment& a, const Segment& b,
               double half_width) {
  const double cx = b.ax, cy = b.ay;
  const double n1x = -a.uy * half_width, n1y = a.ux * half_width;
  const double n2x = -b.uy * half_width, n2y = b.ux * half_width;
  // The four points in turn round the corner: n2 lies within half a turn of n1 one way or the
  // other.
  const double turn = n1x * n2y - n1y * n2x;
  const double s = turn >= 0 ? 1 : -1;
  const double hull[4][2] = {{cx + n1x, cy + n1y},
                             {cx + s * n2x, cy + s * n2y},
                             {cx - n1x, cy - n1y},
                             {cx - s * n2x, cy - s * n2y}};
  add_convex_polygon(coverage, origin, hull, 4);
}

}  // namespace

BoxD stroke_reach(const Rect& area, Point64 origin, double width) {
  const double margin = width + 2;
  const auto ox = static_cast<double>(origin.x), oy = static_cast<double>(origin.y);
  return BoxD{area.left - ox - margin, area.top - oy - margin, area.right - ox + margin,
              area.bottom - oy + margin};
}

void StrokePath::move_to(double x, double y, double s) {
  vertices_.push_back(StrokeVertex{x, y, s, false});
}

void StrokePath::line_to(double x, double y) {
  if (vertices_.empty()) {
    move_to(x, y, 0);
    return;
  }
  const StrokeVertex& last = vertices_.back();
  line_to(x, y, last.s + std::hypot(x - last.x, y - last.y));
}

void StrokePath::line_to(double x, double y, double s) {
  if (vertices_.empty()) {
    move_to(x, y, s);
    return;
  }
  vertices_.push_back(StrokeVertex{x, y, s, true});
}

void add_convex_polygon(Coverage& coverage, Point64 origin, const double (*points)[2], int count) {
  // Work relative to origin; rows and columns of the area, too.
  const Rect& abs_area = coverage.area();
  const auto ox = static_cast<double>(origin.x), oy = static_cast<double>(origin.y);
  const BoxD area{abs_area.left - ox, abs_area.top - oy, abs_area.right - ox, abs_area.bottom - oy};
  struct Edge {
    double y_lo, y_hi;  // rows the edge spans, ends included
    double x, y;        // its upper end
    double slope;       // dx / dy; unused when horizontal
    double x_other;     // the other end's x, for horizontal edges
    bool horizontal;
  };
  Edge edges[kMaxConvexPoints];
  double y_min = points[0][1], y_max = points[0][1];
  for (int i = 0; i < count; ++i) {
    const double* p = points[i];
    const double* q = points[(i + 1) % count];
    if (q[1] < p[1]) std::swap(p, q);
    const bool horizontal = p[1] == q[1];
    edges[i] = Edge{p[1], q[1],      p[0], p[1], horizontal ? 0 : (q[0] - p[0]) / (q[1] - p[1]),
                    q[0], horizontal};
    y_min = std::min(y_min, p[1]);
    y_max = std::max(y_max, q[1]);
  }
  // Rows y_min <= y < y_max, within the area.
  const double row_first = std::max(std::ceil(y_min), area.top);
  const double row_end = std::min(std::ceil(y_max), area.bottom);
  if (!(row_first < row_end)) return;
  const auto first = static_cast<std::int64_t>(row_first);
  const auto end = static_cast<std::int64_t>(row_end);
  const double lo_limit = area.left - 1;
  const double hi_limit = area.right + 1;
  for (std::int64_t y = first; y < end; ++y) {
    const double fy = static_cast<double>(y);
    double x_lo = std::numeric_limits<double>::infinity();
    double x_hi = -x_lo;
    for (int i = 0; i < count; ++i) {
      const Edge& e = edges[i];
      if (fy < e.y_lo || fy > e.y_hi) continue;
      if (e.horizontal) {
        x_lo = std::min({x_lo, e.x, e.x_other});
        x_hi = std::max({x_hi, e.x, e.x_other});
        continue;
      }
      const double x = e.x + (fy - e.y) * e.slope;
      x_lo = std::min(x_lo, x);
      x_hi = std::max(x_hi, x);
    }
    if (!(x_lo <= x_hi)) continue;
    // Pixels x_lo <= x < x_hi.
    const double x0 = std::clamp(std::ceil(x_lo), lo_limit, hi_limit);
    const double x1 = std::clamp(std::ceil(x_hi), lo_limit, hi_limit);
    coverage.add(origin.y + y, origin.x + static_cast<std::int64_t>(x0),
                 origin.x + static_cast<std::int64_t>(x1));
  }
}

void stroke_thick_path(Coverage& coverage, const StrokePath& path, double width,
                       const DashSequence& dash) {
  if (path.empty() || coverage.area().empty()) return;
  const double half = width / 2;
  const Point64 origin = path.origin();
  const BoxD keep = stroke_reach(coverage.area(), origin, width);
  // Where no gap is longer than the width, the caps of neighbouring dashes meet and the stroke
  // is drawn as solid; this also keeps the work bounded for wide pens with dense patterns.
  const bool solid = dash.solid() || static_cast<double>(dash.longest_gap()) <= width;
  SegmentWalk walk(path, solid);
  Segment seg{};
  if (!walk.next(seg)) {
    // A path that never moves: a square of the pen's width, as a dash of length 0 draws.
    const StrokeVertex& p = path.vertices().front();
    const double square[4][2] = {{p.x - half, p.y - half},
                                 {p.x + half, p.y - half},
                                 {p.x + half, p.y + half},
                                 {p.x - half, p.y + half}};
    add_convex_polygon(coverage, origin, square, 4);
    return;
  }

  const Segment first = seg;
  Segment following{};
  bool more = walk.next(following);
  for (;;) {
    // The segment the path runs on into, if any: the next one, or the first when it wraps.
    const Segment* next = more ? &following : walk.wraps() ? &first : nullptr;
    seg.joined_after = next != nullptr && next->joined_before;
    double v0 = 0, v1 = 0;
    if (clip_segment(seg, keep, v0, v1)) {
      const double sa = seg.s_start, sb = seg.s_end;
      // Length along the segment per unit of path position.
      const double scale = sb > sa ? seg.length / (sb - sa) : 1;

      // Draws the dash pa..pb (path positions) where it meets this segment.
      auto draw_piece = [&](double pa, double pb) {
        const bool zero = pa == pb;
        const bool starts_in =
            pa < sb || (pa == sb && !seg.joined_after);  // else the next segment draws it
        const bool reaches = zero ? pa >= sa : pb > sa;  // a dash ending at sa belongs before
        if (!starts_in || !reaches) return;
        // The dash's part of the segment, then the visible part of that.
        const double qa = pa <= sa ? 0 : (pa - sa) * scale;
        const double qb = pb >= sb ? seg.length : (pb - sa) * scale;
        const double ca = std::max(qa, v0), cb = std::min(qb, v1);
        if (ca > cb) return;
        // Square caps where the dash ends, or where it is cut by the path's own end; none
        // where the visible part is cut short (there the cap lies outside the area anyway).
        const bool cap_before = qa >= v0 && (pa >= sa || !seg.joined_before);
        const bool cap_after = qb <= v1 && (pb <= sb || !seg.joined_after);
        add_segment_quad(coverage, origin, seg, ca - (cap_before ? half : 0),
                         cb + (cap_after ? half : 0), half);
        if (pa < sb && pb > sb && seg.joined_after && keep.contains(next->ax, next->ay))
          add_bevel(coverage, origin, seg, *next, half);
      };

      if (solid) {
        const double inf = std::numeric_limits<double>::infinity();
        draw_piece(-inf, inf);
      } else {
        dash.for_each_dash(sa + v0 / scale, sa + v1 / scale, draw_piece);
      }
    }
    if (!more) break;
    seg = following;
    more = walk.next(following);
  }
}

}  // namespace rastelle::raster
