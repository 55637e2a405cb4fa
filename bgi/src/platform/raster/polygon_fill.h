// The inside of a polygon by the alternate (even-odd) rule: pixel (x, y) is inside when a ray
// from its centre to the right crosses the closed outline an odd number of times. An edge counts
// on rows top <= y < bottom of its two end points, and a pixel lying exactly on an edge counts
// as right of it. Edges are followed row by row in exact integer steps, only over the rows of
// the area, so polygons far outside it cost nothing per row they do not touch.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/geometry.h"

namespace rastelle::raster {

class PolygonScanner {
 public:
  PolygonScanner(const Point64* points, std::size_t count, const Rect& area);

  // Calls sink(y, x0, x1) (x1 exclusive) for the inside runs in the area, rows in order and
  // runs of a row from left to right.
  template <class Sink>
  void run(Sink&& sink);

 private:
  struct Edge {
    std::int64_t first_row, last_row;  // visible rows the edge crosses
    std::int64_t x;                    // first column at or right of the crossing
    std::int64_t remainder;            // exact step: see advance()
    std::int64_t whole_step, fraction_step, height;
    void advance() {
      x += whole_step;
      remainder -= fraction_step;
      if (remainder < 0) {
        remainder += height;
        ++x;
      }
    }
  };

  Rect area_;
  std::vector<Edge> edges_;  // by first row
  std::vector<Edge> active_;
  std::vector<std::int64_t> crossings_;
};

template <class Sink>
void PolygonScanner::run(Sink&& sink) {
  std::size_t next = 0;
  std::int64_t y = INT64_MIN;
  active_.clear();
  for (;;) {
    if (active_.empty()) {
      if (next == edges_.size()) return;
      y = std::max(y, edges_[next].first_row);
    }
    while (next < edges_.size() && edges_[next].first_row == y)
      active_.push_back(edges_[next++]);
    // The crossings of the row in order (insertion sort: a row has few, mostly in order).
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::int64_t x = active_[i].x;
      std::size_t j = i;
      for (; j > 0 && crossings_[j - 1] > x; --j)
        crossings_[j] = crossings_[j - 1];
      crossings_[j] = x;
    }
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      const std::int64_t x0 = std::max<std::int64_t>(crossings_[i], area_.left);
      const std::int64_t x1 = std::min<std::int64_t>(crossings_[i + 1], area_.right);
      if (x0 < x1) sink(y, x0, x1);
    }
    // Drop the edges that end on this row, step the others to the next.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (active_[i].last_row == y) continue;
      active_[i].advance();
      if (kept != i) active_[kept] = active_[i];
      ++kept;
    }
    active_.resize(kept);
    ++y;
  }
}

}  // namespace rastelle::raster
