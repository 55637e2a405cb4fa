// The one-pixel outline of an ellipse or of an arc of it (see ellipse_rows.h for its pixels),
// produced row by row for the rows that are visible, so its cost does not grow with the radii.
//
// Dash patterns count pixels along the outline. Within each quarter the outline is a chain of
// pixels that steps one pixel left, right, up or down at a time, so the distance along it is
// the sum of the horizontal and vertical distances: positions start at 0 at (rx, 0), reach
// T = rx + ry at (0, -ry), 2T at (-rx, 0), 3T at (0, ry), and the full turn is 4T.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/raster/dash.h"
#include "platform/raster/ellipse_rows.h"
#include "platform/raster/geometry.h"
#include "platform/raster/sector.h"

namespace rastelle::raster {

// Positions along the outline of the ellipse with radii rx, ry (see above).
class OutlinePositions {
 public:
  OutlinePositions(std::int64_t rx, std::int64_t ry)
      : rx_(rx), ry_(ry), quarter_(rx + ry), turn_(std::max<std::int64_t>(1, 4 * (rx + ry))) {}

  std::int64_t turn() const { return turn_; }
  std::int64_t at(std::int64_t dx, std::int64_t dy) const {
    const Linear f = along_row(dx, dy);
    return f.base + f.slope * dx;
  }
  // Position on row dy is base + slope * dx over the columns of one quarter; quarters meet
  // between columns 0 and 1 (upper half) or -1 and 0 (lower half and row 0).
  struct Linear {
    std::int64_t base;
    std::int64_t slope;
  };
  Linear along_row(std::int64_t dx, std::int64_t dy) const {
    if (dy < 0) {
      if (dx >= 1) return Linear{rx_ - dy, -1};  // upper right
      return Linear{quarter_ + ry_ + dy, -1};    // upper left
    }
    if (dx <= -1) return Linear{2 * quarter_ + rx_ + dy, 1};  // lower left
    if (dy == 0) return Linear{rx_, -1};                      // row 0, right
    return Linear{3 * quarter_ + ry_ - dy, 1};                // lower right
  }
  // The last column of row dy in the quarter that holds column dx.
  std::int64_t quarter_last(std::int64_t dx, std::int64_t dy) const {
    if (dy < 0) return dx >= 1 ? INT64_MAX : 0;
    return dx <= -1 ? -1 : INT64_MAX;
  }

 private:
  std::int64_t rx_, ry_, quarter_, turn_;
};

// The outline pixel where the arc leaves its start ray (first = true) or reaches its end ray;
// false when no outline pixel of the arc lies near that ray, `pixel` then being the nearest
// point of the ellipse rounded.
bool find_arc_end(const EllipseRows& rows, const Sector& sector, bool first, Offset& pixel);

// Calls sink(y, x0, x1) (device row, x1 exclusive) for the visible runs of the outline of the
// ellipse about `centre` that lie in the sector and on a dash; the dash pattern starts at
// outline position `start`.
template <class Sink>
void thin_ellipse_outline(Point64 centre, const EllipseRows& rows, const Sector& sector,
                          const DashSequence& dash, std::int64_t start, const Rect& area,
                          Sink&& sink) {
  const std::int64_t ry = rows.ry();
  const std::int64_t dy_first = std::max<std::int64_t>(-ry, area.top - centre.y);
  const std::int64_t dy_last = std::min<std::int64_t>(ry, area.bottom - 1 - centre.y);
  if (dy_first > dy_last || area.empty()) return;
  const std::int64_t dx_min = area.left - centre.x, dx_max = area.right - 1 - centre.x;
  const OutlinePositions positions(rows.rx(), ry);
  const std::int64_t turn = positions.turn();

  // Emits the columns a..b of row dy, keeping the pixels on a dash.
  auto emit = [&](std::int64_t dy, std::int64_t a, std::int64_t b) {
    const std::int64_t y = centre.y + dy;
    if (dash.solid()) {
      sink(y, centre.x + a, centre.x + b + 1);
      return;
    }
    while (a <= b) {
      const std::int64_t piece_end = std::min(b, positions.quarter_last(a, dy));
      const OutlinePositions::Linear f = positions.along_row(a, dy);
      const std::int64_t p_a = f.base + f.slope * a, p_b = f.base + f.slope * piece_end;
      const std::int64_t lo = std::min(p_a, p_b), hi = std::max(p_a, p_b);
      // Pattern position t = p - start, wrapped into 0 .. turn - 1: split where it wraps.
      auto run_part = [&](std::int64_t p_lo, std::int64_t p_hi, std::int64_t offset) {
        dash.for_each_on_run(p_lo + offset, p_hi + offset, [&](std::int64_t ta, std::int64_t tb) {
          const std::int64_t qa = ta - offset, qb = tb - offset;  // positions
          const std::int64_t xa = (qa - f.base) * f.slope, xb = (qb - f.base) * f.slope;
          sink(y, centre.x + std::min(xa, xb), centre.x + std::max(xa, xb) + 1);
        });
      };
      if (lo >= start) {
        run_part(lo, hi, -start);
      } else if (hi < start) {
        run_part(lo, hi, turn - start);
      } else {
        run_part(start, hi, -start);
        run_part(lo, start - 1, turn - start);
      }
      a = piece_end + 1;
    }
  };

  std::int64_t w_above = rows.half_width(dy_first - 1);
  std::int64_t w_here = rows.half_width(dy_first);
  for (std::int64_t dy = dy_first; dy <= dy_last; ++dy) {
    const std::int64_t w_below = rows.half_width(dy + 1);
    const std::int64_t m = std::min({w_above, w_here, w_below});
    ColumnRange spans[2];
    int span_count = 0;
    if (m <= 0) {
      spans[span_count++] = ColumnRange{-w_here, w_here};
    } else {
      spans[span_count++] = ColumnRange{-w_here, -m};
      spans[span_count++] = ColumnRange{m, w_here};
    }
    for (int i = 0; i < span_count; ++i) {
      ColumnRange in_sector[2];
      const std::int64_t a = std::max(spans[i].first, dx_min);
      const std::int64_t b = std::min(spans[i].last, dx_max);
      const int n = sector.row_ranges(dy, a, b, in_sector);
      for (int k = 0; k < n; ++k)
        emit(dy, in_sector[k].first, in_sector[k].last);
    }
    w_above = w_here;
    w_here = w_below;
  }
}

}  // namespace rastelle::raster
