#include "platform/raster/ellipse_outline.h"

#include <cmath>

namespace rastelle::raster {

bool find_arc_end(const EllipseRows& rows, const Sector& sector, bool first, Offset& pixel) {
  const Offset ray = first ? sector.start() : sector.end();
  // Where the ray meets the ellipse through the pixel centres.
  const double a = std::max(0.5, static_cast<double>(rows.rx()));
  const double b = std::max(0.5, static_cast<double>(rows.ry()));
  const double ux = static_cast<double>(ray.dx), uy = static_cast<double>(ray.dy);
  const double k = 1 / std::hypot(ux / a, uy / b);
  const auto zx = static_cast<std::int64_t>(std::llround(ux * k));
  const auto zy = static_cast<std::int64_t>(std::llround(uy * k));
  pixel = Offset{zx, zy};

  const OutlinePositions positions(rows.rx(), rows.ry());
  const std::int64_t turn = positions.turn();
  const std::int64_t reference = positions.at(zx, zy);
  auto wrap = [turn](std::int64_t v) { return ((v % turn) + turn) % turn; };
  bool found = false;
  std::int64_t best = 0;
  // The arc's end pixel lies within a pixel or two of that point: take the one of the arc's
  // outline pixels there that comes first (or last) along the outline.
  for (std::int64_t dy = zy - 2; dy <= zy + 2; ++dy) {
    const EllipseRows::Row row = rows.row(dy);
    if (row.half_width < 0) continue;
    for (std::int64_t dx = zx - 2; dx <= zx + 2; ++dx) {
      const std::int64_t ax = dx < 0 ? -dx : dx;
      if (ax > row.half_width || (row.inner > 0 && ax < row.inner)) continue;
      if (!sector.contains(dx, dy)) continue;
      if (first ? !sector.after_start(dx, dy) : !sector.before_end(dx, dy)) continue;
      const std::int64_t p = positions.at(dx, dy);
      const std::int64_t key = first ? wrap(p - (reference - 3)) : wrap(reference + 3 - p);
      if (!found || key < best) {
        found = true;
        best = key;
        pixel = Offset{dx, dy};
      }
    }
  }
  return found;
}

}  // namespace rastelle::raster
