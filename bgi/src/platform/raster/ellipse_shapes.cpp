/*
 * Turns an ellipse and a sector into coverage: one part adds the arc's stroke, the other adds the
 * enclosed pixels row by row, both around a device centre. Pens of width 1 or less follow the
 * exact integer outline, while wider ones go through a floating-point path whose origin is the
 * centre. That path needs the sector's rays as curve parameters, so these are computed first and
 * then passed to the arc builder.
 */
#include "platform/raster/ellipse_shapes.h"

#include <cmath>
#include <numbers>

#include "platform/raster/ellipse_outline.h"
#include "platform/raster/thick_stroke.h"

namespace rastelle::raster {

EllipseGeometry ellipse_geometry(const EllipseRows& rows) {
  return EllipseGeometry{0, 0, static_cast<double>(rows.rx()), static_cast<double>(rows.ry())};
}

void sector_parameters(const EllipseGeometry& e, const Sector& sector, double& t_start,
                       double& t_end) {
  constexpr double kTurn = 2 * std::numbers::pi;
  t_start = e.parameter_of(static_cast<double>(sector.start().dx),
                           static_cast<double>(sector.start().dy));
  if (sector.is_whole()) {
    t_end = t_start + kTurn;
    return;
  }
  t_end =
      e.parameter_of(static_cast<double>(sector.end().dx), static_cast<double>(sector.end().dy));
  // Whole turns are added until the end lies after the start, so start 3 and end 1 give an end
  // near 7.28. Equal parameters become a full turn, not an empty arc.
  while (t_end <= t_start)
    t_end += kTurn;
}

void add_arc_stroke(Coverage& stroke, const Pen& pen, const DashSequence& dash, Point64 centre,
                    const EllipseRows& rows, const Sector& sector) {
  if (pen.width <= 1) {
    std::int64_t start = 0;
    // Only a dashed pen needs the outline position of the arc's first pixel, as the origin of its
    // pattern; a solid one keeps 0 and skips the search.
    if (!dash.solid()) {
      Offset first;
      find_arc_end(rows, sector, true, first);
      start = OutlinePositions(rows.rx(), rows.ry()).at(first.dx, first.dy);
    }
    thin_ellipse_outline(
        centre, rows, sector, dash, start, stroke.area(),
        [&](std::int64_t y, std::int64_t x0, std::int64_t x1) { stroke.add(y, x0, x1); });
    return;
  }
  const EllipseGeometry e = ellipse_geometry(rows);
  double t0 = 0, t1 = 0;
  sector_parameters(e, sector, t0, t1);
  StrokePath path(centre);
  append_ellipse_arc(path, e, t0, t1, stroke_reach(stroke.area(), centre, pen.width), pen.width,
                     false, sector.is_whole(), !dash.solid());
  if (sector.is_whole()) path.close();
  stroke_thick_path(stroke, path, pen.width, dash);
}

void add_ellipse_area(Coverage& area, Point64 centre, const EllipseRows& rows, const Sector& sector,
                      const Sector* also) {
  const Rect& clip = area.area();
  // Rows are clipped before the loop, so a huge radius costs no more than the visible height. Clip
  // bottom is exclusive, hence the 1: bottom 100, centre 90 and ry 20 end at dy 9, which is row
  // 99.
  const std::int64_t dy_first = std::max<std::int64_t>(-rows.ry(), clip.top - centre.y);
  const std::int64_t dy_last = std::min<std::int64_t>(rows.ry(), clip.bottom - 1 - centre.y);
  for (std::int64_t dy = dy_first; dy <= dy_last; ++dy) {
    const std::int64_t w = rows.half_width(dy);
    const std::int64_t a = std::max<std::int64_t>(-w, clip.left - centre.x);
    const std::int64_t b = std::min<std::int64_t>(w, clip.right - 1 - centre.x);
    ColumnRange ranges[2];
    const int n = sector.row_ranges(dy, a, b, ranges);
    if (also == nullptr) {
      // Range ends are inclusive, so 1 is added for the exclusive end of the span.
      for (int i = 0; i < n; ++i)
        area.add(centre.y + dy, centre.x + ranges[i].first, centre.x + ranges[i].last + 1);
      continue;
    }
    ColumnRange more[2], both[4];
    const int m = also->row_ranges(dy, a, b, more);
    const int k = intersect_ranges(ranges, n, more, m, both);
    for (int i = 0; i < k; ++i)
      area.add(centre.y + dy, centre.x + both[i].first, centre.x + both[i].last + 1);
  }
}

}  // namespace rastelle::raster
