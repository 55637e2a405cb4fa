/*
 * Draws rectangles, ellipses, pies and polygon sets whose outline or inside may be missing, or
 * whose hatched brush must leave its gaps untouched. The ordinary figure, with outline and inside
 * and no gaps to keep, goes straight to the raster layer. The others collect outline pixels and
 * inside pixels in two coverages, in device coordinates, and hand both to one painting step that
 * writes them with the context's pen, brush and raster operation. Polygon sets get their inside
 * from a row-by-row edge scanner. When memory runs out on the way, the figure is given up quietly.
 */
#include "image/metafile/shapes.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/raster/coverage.h"
#include "platform/raster/dash.h"
#include "platform/raster/draw.h"
#include "platform/raster/ellipse_outline.h"
#include "platform/raster/ellipse_shapes.h"
#include "platform/raster/span.h"
#include "platform/raster/stroke.h"
#include "platform/raster/wide_math.h"

namespace rastelle::image::metafile {
namespace {

using raster::Coverage;
using raster::Point;
using raster::Point64;

// Whether the figure must be drawn through coverage so that its brush keeps its gaps.
bool keeps_gaps(const raster::DeviceContext& dc, Strokes s) {
  return s.inside && s.transparent_gaps && dc.brush.kind == raster::Brush::Kind::kHatch;
}

// Writes the hatch lines of the inside only, in the brush colour.
void paint_hatch_lines(raster::DeviceContext& dc, const Coverage& inside) {
  // A run of hatch pixels is written when the first pixel after it is off; the extra step at x1
  // always counts as off and so flushes a run that reaches the end. With a span 10 to 16 and hatch
  // on 12 and 13, x = 14 writes columns 12 up to but not including 14.
  for (const raster::Span& span : inside.spans()) {
    int run = span.x0;
    for (int x = span.x0; x <= span.x1; ++x) {
      const bool on = x < span.x1 && raster::brush_foreground_at(dc.brush, x, span.y);
      if (on) continue;
      if (run < x) raster::write_span_clipped(*dc.surface, span.y, run, x, dc.brush.color, dc.rop);
      run = x + 1;
    }
  }
}

// Writes what the figure has: outline and inside (each pixel once), or one of them.
void paint(raster::DeviceContext& dc, Coverage& stroke, Coverage& inside, Strokes s) {
  // The outline's pixels are taken out of the inside before either is written, so a raster
  // operation that mixes with the surface, such as XOR, meets each pixel once.
  if (keeps_gaps(dc, s)) {
    inside.normalize();
    if (s.outline) {
      stroke.normalize();
      inside.subtract(stroke);
      raster::paint_coverage(dc, stroke, dc.pen.color, dc.rop);
    }
    paint_hatch_lines(dc, inside);
    return;
  }
  if (s.outline && s.inside) {
    raster::paint_stroke_and_inside(dc, stroke, inside);
  } else if (s.outline) {
    stroke.normalize();
    raster::paint_coverage(dc, stroke, dc.pen.color, dc.rop);
  } else if (s.inside) {
    inside.normalize();
    raster::paint_coverage(dc, inside, dc.brush, dc.rop);
  }
}

// The inside of polygon rings by either rule: a pixel is inside when a ray from its centre to
// the right crosses the outline an odd number of times (alternate) or crosses more edges going
// one way than the other (winding). An edge counts on rows top <= y < bottom and a pixel on an
// edge counts as right of it, the raster layer's polygon rule.
class RingScanner {
 public:
  // Ring sizes index the points without a check, so they must not be negative nor add up to more
  // than points holds.
  RingScanner(std::span<const Point64> points, std::span<const std::int32_t> ring_sizes,
              const raster::Rect& area) {
    std::size_t at = 0;
    for (const std::int32_t size : ring_sizes) {
      const std::size_t n = static_cast<std::size_t>(size);
      for (std::size_t i = 0; i < n && n >= 2; ++i) {
        // The modulo joins the last point to the first, which closes the ring. A level edge
        // crosses no row and is left out.
        Point64 p = points[at + i], q = points[at + (i + 1) % n];
        if (p.y == q.y) continue;
        int direction = 1;
        // Edges are stored top to bottom; direction remembers which way the ring ran, for the
        // winding rule.
        if (p.y > q.y) {
          std::swap(p, q);
          direction = -1;
        }
        // Rows are clipped to the area here, both ends inclusive. An edge from y = 3 to y = 7 in
        // an area starting at 5 gives rows 5 and 6; row 7 belongs to the edge that starts there,
        // so a shared corner is not counted twice.
        const std::int64_t first = std::max<std::int64_t>(p.y, area.top);
        const std::int64_t last = std::min<std::int64_t>(q.y, area.bottom) - 1;
        if (first > last) continue;
        edges_.push_back(Edge{p, q, first, last, direction});
      }
      at += n;
    }
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& a, const Edge& b) { return a.first_row < b.first_row; });
  }

  // Walks down the rows keeping the edges that cross the current one, and calls sink(y, x0, x1)
  // with x1 exclusive for each inside stretch between left and right.
  template <class Sink>
  void run(FillRule rule, std::int64_t left, std::int64_t right, Sink&& sink) {
    std::vector<const Edge*> active;
    std::vector<std::pair<std::int64_t, int>> crossings;
    std::size_t next = 0;
    std::int64_t y = INT64_MIN;
    for (;;) {
      if (active.empty()) {
        if (next == edges_.size()) return;
        // With no edge active, the walk jumps to the next edge's first row, so empty rows between
        // rings cost nothing.
        y = std::max(y, edges_[next].first_row);
      }
      // Equality is enough because the edges are sorted by first row and y never passes one that
      // still waits.
      while (next < edges_.size() && edges_[next].first_row == y)
        active.push_back(&edges_[next++]);
      crossings.clear();
      for (const Edge* e : active) {
        // First column at or right of the crossing: p.x + ceil((y - p.y) dx / dy).
        const raster::Int128 v = raster::Int128{y - e->p.y} * (e->q.x - e->p.x);
        // For an edge from (0, 0) to (3, 2), row 1 is crossed at 1.5 and gives x = 2. The 128-bit
        // product keeps large coordinates from overflowing.
        const std::int64_t x =
            e->p.x + raster::clamp_to_int64(raster::ceil_div(v, e->q.y - e->p.y));
        crossings.emplace_back(x, e->direction);
      }
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        // Two overlapping squares drawn the same way round with crossings at 0, 5, 10 and 15 count
        // 1, 2, 1 by winding, which fills 0 to 15; alternate counts 1, 2, 3 and leaves 5 to 10
        // open.
        winding += rule == FillRule::kAlternate ? 1 : crossings[i].second;
        const bool inside = rule == FillRule::kAlternate ? (winding & 1) != 0 : winding != 0;
        const std::int64_t x0 = std::max(crossings[i].first, left);
        const std::int64_t x1 = std::min(crossings[i + 1].first, right);
        if (inside && x0 < x1) sink(y, x0, x1);
      }
      // An edge leaves only after its last row has been painted, since last_row is inclusive.
      active.erase(std::remove_if(active.begin(), active.end(),
                                  [&](const Edge* e) { return e->last_row == y; }),
                   active.end());
      ++y;
    }
  }

 private:
  struct Edge {
    Point64 p, q;  // p above q
    // Clipped to the area, while p and q keep the true ends so that the slope stays exact.
    std::int64_t first_row, last_row;
    int direction;
  };
  std::vector<Edge> edges_;
};

}  // namespace

void draw_rectangle(raster::DeviceContext& dc, Point a, Point b, Strokes s) {
  if (dc.surface == nullptr || (!s.outline && !s.inside)) return;
  const bool gaps = keeps_gaps(dc, s);
  if (s.outline && s.inside && !gaps) return raster::rectangle(dc, a, b);
  // The corners are sorted, so index 0 is top left and index 2 bottom right whatever order a and b
  // come in; the fifth repeats the first to close the polyline.
  const Point corners[5] = {{std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.x, b.x), std::max(a.y, b.y)},
                            {std::min(a.x, b.x), std::max(a.y, b.y)},
                            {std::min(a.x, b.x), std::min(a.y, b.y)}};
  if (s.outline && !s.inside) return raster::polyline(dc, corners, 5);
  try {
    Coverage stroke(dc.drawable()), inside(dc.drawable());
    const Point64 p = dc.to_device(corners[0]), q = dc.to_device(corners[2]);
    if (s.outline) {
      const Point64 ring[4] = {p, {q.x, p.y}, q, {p.x, q.y}};
      raster::add_polyline_stroke(stroke, dc.pen, raster::DashSequence(dc.pen.dash), ring, 4, true);
    }
    // Both corners belong to the rectangle, hence the inclusive bottom row and q.x + 1. Clipping
    // the rows first keeps a huge rectangle from looping over rows that cannot be seen.
    const std::int64_t top = std::max<std::int64_t>(p.y, inside.area().top);
    const std::int64_t bottom = std::min<std::int64_t>(q.y, inside.area().bottom - 1);
    for (std::int64_t y = top; y <= bottom; ++y)
      inside.add(y, p.x, q.x + 1);
    paint(dc, stroke, inside, s);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short.
  }
}

void draw_ellipse(raster::DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry,
                  Strokes s) {
  if (dc.surface == nullptr || (!s.outline && !s.inside)) return;
  const bool gaps = keeps_gaps(dc, s);
  if (s.outline && s.inside && !gaps) return raster::ellipse(dc, centre, rx, ry);
  // Start and end are both the centre, used here to ask for the whole outline.
  if (s.outline && !s.inside) return raster::arc(dc, centre, rx, ry, centre, centre);
  try {
    Coverage stroke(dc.drawable()), inside(dc.drawable());
    const raster::EllipseRows rows(rx, ry);
    if (s.outline)
      raster::add_arc_stroke(stroke, dc.pen, raster::DashSequence(dc.pen.dash),
                             dc.to_device(centre), rows, raster::Sector::whole());
    raster::add_ellipse_area(inside, dc.to_device(centre), rows, raster::Sector::whole());
    paint(dc, stroke, inside, s);
  } catch (const std::bad_alloc&) {
  }
}

void draw_pie(raster::DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry,
              Point start, Point end, Strokes s) {
  if (dc.surface == nullptr || (!s.outline && !s.inside)) return;
  if (s.outline && s.inside && !keeps_gaps(dc, s))
    return raster::pie(dc, centre, rx, ry, start, end);
  try {
    const Point64 c = dc.to_device(centre);
    const raster::EllipseRows rows(rx, ry);
    const raster::Sector sector(raster::ray_offset(centre, start), raster::ray_offset(centre, end));
    Coverage stroke(dc.drawable()), inside(dc.drawable());
    if (s.inside) raster::add_ellipse_area(inside, c, rows, sector);
    if (s.outline) {
      // The arc and the two radii from the centre to the arc's end pixels, as one figure.
      const raster::DashSequence dash(dc.pen.dash);
      raster::add_arc_stroke(stroke, dc.pen, dash, c, rows, sector);
      raster::Offset first{}, last{};
      raster::find_arc_end(rows, sector, true, first);
      raster::find_arc_end(rows, sector, false, last);
      // The line carries on from the arc's last pixel through the centre to its first, which
      // closes the figure, so it is added as an open one.
      const Point64 radii[3] = {
          {c.x + last.dx, c.y + last.dy}, c, {c.x + first.dx, c.y + first.dy}};
      raster::add_polyline_stroke(stroke, dc.pen, dash, radii, 3, false);
    }
    paint(dc, stroke, inside, s);
  } catch (const std::bad_alloc&) {
  }
}

void draw_polygons(raster::DeviceContext& dc, std::span<const Point> points,
                   std::span<const std::int32_t> ring_sizes, FillRule rule, Strokes s) {
  if (dc.surface == nullptr || (!s.outline && !s.inside)) return;
  // The raster polygon call takes neither a rule nor several rings, so only a single ring by the
  // alternate rule can use it.
  if (ring_sizes.size() == 1 && rule == FillRule::kAlternate && s.outline && s.inside &&
      !keeps_gaps(dc, s))
    return raster::polygon(dc, points.data(), points.size());
  const raster::Rect area = dc.drawable();
  if (area.empty()) return;
  try {
    std::vector<Point64> device(points.size());
    raster::to_device_points(dc, points.data(), points.size(), device.data());
    Coverage stroke(area), inside(area);
    if (s.outline) {
      const raster::DashSequence dash(dc.pen.dash);
      std::size_t at = 0;
      for (const std::int32_t size : ring_sizes) {
        const std::size_t n = static_cast<std::size_t>(size);
        // An empty ring adds no stroke but keeps its place in the sizes.
        if (n > 0) raster::add_polyline_stroke(stroke, dc.pen, dash, device.data() + at, n, true);
        at += n;
      }
    }
    if (s.inside) {
      RingScanner scanner(device, ring_sizes, area);
      scanner.run(rule, area.left, area.right,
                  [&](std::int64_t y, std::int64_t x0, std::int64_t x1) { inside.add(y, x0, x1); });
    }
    paint(dc, stroke, inside, s);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace rastelle::image::metafile
