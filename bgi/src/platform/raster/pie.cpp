// Pie wedges: an arc and the two radii to its ends, the inside filled.
#include <new>

#include "platform/raster/draw.h"
#include "platform/raster/ellipse_outline.h"
#include "platform/raster/ellipse_shapes.h"
#include "platform/raster/stroke.h"
#include "platform/raster/thick_stroke.h"
#include "platform/raster/thin_stroke.h"

namespace rastelle::raster {
namespace {

// One-pixel pen: the arc's outline pixels, then the radius from the arc's last pixel to the
// centre and the one from the centre to its first pixel, the dash pattern running on along
// them. The inside keeps to the side of both radii as drawn, so it never shows past them.
void thin_pie(Coverage& stroke, Coverage& inside, const DashSequence& dash, Point64 c,
              const EllipseRows& rows, const Sector& sector) {
  Offset first, last;
  find_arc_end(rows, sector, true, first);
  find_arc_end(rows, sector, false, last);
  const OutlinePositions positions(rows.rx(), rows.ry());
  const std::int64_t start = positions.at(first.dx, first.dy);
  const std::int64_t turn = positions.turn();
  const std::int64_t arc_length = ((positions.at(last.dx, last.dy) - start) % turn + turn) % turn;
  auto add = [&](std::int64_t y, std::int64_t x0, std::int64_t x1) { stroke.add(y, x0, x1); };
  thin_ellipse_outline(c, rows, sector, dash, start, stroke.area(), add);
  const Point64 first_pixel{c.x + first.dx, c.y + first.dy};
  const Point64 last_pixel{c.x + last.dx, c.y + last.dy};
  const std::int64_t phase =
      stroke_thin_segment(last_pixel, c, dash, arc_length, stroke.area(), add);
  stroke_thin_segment(c, first_pixel, dash, phase, stroke.area(), add);
  const Sector drawn(first, last);
  add_ellipse_area(inside, c, rows, sector, &drawn);
}

// Wide pen: one closed path from the centre out along the first radius, round the arc and
// back along the second radius.
void thick_pie(Coverage& stroke, Coverage& inside, const Pen& pen, const DashSequence& dash,
               Point64 c, const EllipseRows& rows, const Sector& sector) {
  const EllipseGeometry e = ellipse_geometry(rows);
  double t0 = 0, t1 = 0;
  sector_parameters(e, sector, t0, t1);
  StrokePath path(c);
  path.move_to(0, 0, 0);
  append_ellipse_arc(path, e, t0, t1, stroke_reach(stroke.area(), c, pen.width), pen.width, true,
                     sector.is_whole(), !dash.solid());
  path.close();
  stroke_thick_path(stroke, path, pen.width, dash);
  add_ellipse_area(inside, c, rows, sector);
}

}  // namespace

void pie(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry, Point start,
         Point end) {
  if (dc.surface == nullptr) return;
  const Rect area = dc.drawable();
  if (area.empty()) return;
  const Point64 c = dc.to_device(centre);
  const EllipseRows rows(rx, ry);
  const Sector sector(ray_offset(centre, start), ray_offset(centre, end));
  try {
    Coverage stroke(area), inside(area);
    const DashSequence dash(dc.pen.dash);
    if (is_thin(dc.pen)) {
      thin_pie(stroke, inside, dash, c, rows, sector);
    } else {
      thick_pie(stroke, inside, dc.pen, dash, c, rows, sector);
    }
    paint_stroke_and_inside(dc, stroke, inside);
  } catch (const std::bad_alloc&) {
    // Nothing is drawn when memory is short.
  }
}

}  // namespace rastelle::raster
