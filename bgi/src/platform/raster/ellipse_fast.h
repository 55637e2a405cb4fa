// Fast path for ellipses that lie wholly inside the drawable area with radii up to
// EllipseRows::kMaxSteppedRadius: the half widths are stepped once into a table instead of
// being solved row by row, rows are written without clipping, and circle outlines in copy mode
// are written by eight-way symmetry. Same pixels as the general path (ellipse_rows.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/raster/ellipse_rows.h"
#include "platform/raster/geometry.h"
#include "platform/raster/surface.h"

namespace rastelle::raster {

inline bool ellipse_fits_fast_path(Point64 centre, const EllipseRows& rows, const Rect& area) {
  return rows.rx() <= EllipseRows::kMaxSteppedRadius &&
         rows.ry() <= EllipseRows::kMaxSteppedRadius && centre.x - rows.rx() >= area.left &&
         centre.x + rows.rx() < area.right && centre.y - rows.ry() >= area.top &&
         centre.y + rows.ry() < area.bottom;
}

// Calls visit(y, x_centre, w, m) for every row of the ellipse, in no particular order: the row
// covers x_centre - w .. x_centre + w, its outline all of it when m < 1, else all but x_centre - (m
// - 1) .. x_centre + m - 1 (see EllipseRows::Row).
template <class Visit>
void for_each_stepped_row(Point64 centre, const EllipseRows& rows, Visit&& visit) {
  std::array<std::int32_t, EllipseRows::kMaxSteppedRadius + 2> table;
  rows.half_width_table(table.data());
  const auto ry = static_cast<int>(rows.ry());
  const auto cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  // Rows dy and -dy are alike: visit both from one look at the table.
  for (int dy = 0; dy <= ry; ++dy) {
    const int w = table[dy];
    const int m = std::min({w, table[dy == 0 ? 1 : dy - 1], table[dy + 1]});
    visit(cy + dy, cx, w, m);
    if (dy != 0) visit(cy - dy, cx, w, m);
  }
}

// The outline of a circle inside the area, in copy mode: each pixel of its first octant
// (0 <= dy <= dx) written with its seven mirror images, like the classic midpoint circle. Pixels
// on the axes and diagonals are written more than once, which copy mode allows.
void write_circle_outline_copy(Surface& surface, Point64 centre, int r, Pixel color);

}  // namespace rastelle::raster
