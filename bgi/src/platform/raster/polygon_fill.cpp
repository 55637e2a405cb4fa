#include "platform/raster/polygon_fill.h"

#include "platform/raster/wide_math.h"

namespace rastelle::raster {

PolygonScanner::PolygonScanner(const Point64* points, std::size_t count, const Rect& area)
    : area_(area) {
  if (count < 3 || area.empty()) return;
  for (std::size_t i = 0; i < count; ++i) {
    Point64 p = points[i];
    Point64 q = points[(i + 1) % count];
    if (p.y == q.y) continue;  // horizontal edges cross no row
    if (p.y > q.y) std::swap(p, q);
    // Rows p.y <= y < q.y, within the area.
    const std::int64_t first = std::max<std::int64_t>(p.y, area.top);
    const std::int64_t last = std::min<std::int64_t>(q.y, area.bottom) - 1;
    if (first > last) continue;
    const std::int64_t height = q.y - p.y;
    const std::int64_t dx = q.x - p.x;
    // Crossing at row y: p.x + v / height with v = (y - p.y) dx. Keep k = ceil(v / height) and
    // remainder = k height - v, in 0 .. height - 1.
    const Int128 v = Int128{first - p.y} * dx;
    const Int128 k = ceil_div(v, height);
    Edge e;
    e.first_row = first;
    e.last_row = last;
    e.x = p.x + static_cast<std::int64_t>(k);
    e.remainder = static_cast<std::int64_t>(k * height - v);
    e.whole_step = static_cast<std::int64_t>(floor_div(dx, height));
    e.fraction_step = dx - e.whole_step * height;
    e.height = height;
    edges_.push_back(e);
  }
  std::sort(edges_.begin(), edges_.end(),
            [](const Edge& a, const Edge& b) { return a.first_row < b.first_row; });
  active_.reserve(edges_.size());
  crossings_.resize(edges_.size());
}

}  // namespace rastelle::raster
