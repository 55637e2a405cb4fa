// One-pixel lines: Bresenham's pixels between two device points, both end points included.
// The pixels of a segment do not depend on the direction it is drawn in: they are computed from
// the end point with the smaller major coordinate. A minor coordinate exactly half way between
// two pixels rounds to the larger y on lines that run more across than down, and toward the x
// of the upper end on lines that run more down than across, so that a figure symmetric about a
// vertical axis is drawn symmetric. Clipping picks the first and last visible pixel by exact
// arithmetic, so a clipped line has exactly the pixels of the unclipped one.
#pragma once

#include <cstdint>

#include "platform/raster/geometry.h"
#include "platform/raster/wide_math.h"

namespace rastelle::raster {

class ThinLine {
 public:
  ThinLine(Point64 from, Point64 to);

  // Pixels are numbered 0 .. steps() from the canonical start; pixel i lies at distance i from
  // it along the major axis.
  std::int64_t steps() const { return steps_; }
  // True when the canonical start is `to`: drawing position of pixel i is steps() - i.
  bool reversed() const { return reversed_; }

  // Narrows first..last to the pixels inside `area`; false when none is.
  bool clip(const Rect& area, std::int64_t& first, std::int64_t& last) const;

  // The state of the pixel walk at pixel i: position and error term. Stepping to pixel i + 1
  // moves one pixel along the major axis, adds error_step to the error and, when the error
  // reaches error_limit, subtracts error_limit and moves one pixel along the minor axis.
  struct Walk {
    std::int64_t x, y;
    std::int64_t error, error_step, error_limit;
    bool x_major;
    int minor_sign;
    std::int64_t minor_offset;  // pixel i's distance from the start along the minor axis
  };
  Walk walk_from(std::int64_t i) const;

  // Calls visit(x, y) for pixels first..last in order.
  template <class Visit>
  void for_each_pixel(std::int64_t first, std::int64_t last, Visit&& visit) const;

  // Calls visit(y, x0, x1) for the pixels first..last grouped in runs along rows (x1 exclusive).
  template <class Visit>
  void for_each_row_run(std::int64_t first, std::int64_t last, Visit&& visit) const;

 private:
  // Minor offset of pixel i: floor((2 * i * minor_delta + bias) / (2 * steps)), the rounded
  // value of i * minor_delta / steps; bias = steps rounds halves up, steps - 1 down.
  std::int64_t minor_offset(std::int64_t i) const;

  Point64 start_{};
  bool x_major_ = true;
  bool reversed_ = false;
  int minor_sign_ = 1;
  std::int64_t steps_ = 0;        // |major delta|
  std::int64_t minor_delta_ = 0;  // |minor delta|
  std::int64_t bias_ = 0;
};

template <class Visit>
void ThinLine::for_each_pixel(std::int64_t first, std::int64_t last, Visit&& visit) const {
  if (first > last) return;
  const Walk w = walk_from(first);
  std::int64_t major = x_major_ ? w.x : w.y;
  std::int64_t minor = x_major_ ? w.y : w.x;
  std::int64_t e = w.error;
  for (std::int64_t i = first;; ++i) {
    if (x_major_) {
      visit(major, minor);
    } else {
      visit(minor, major);
    }
    if (i == last) break;
    ++major;
    e += w.error_step;
    if (e >= w.error_limit) {
      e -= w.error_limit;
      minor += minor_sign_;
    }
  }
}

template <class Visit>
void ThinLine::for_each_row_run(std::int64_t first, std::int64_t last, Visit&& visit) const {
  if (first > last) return;
  if (!x_major_) {
    for_each_pixel(first, last, [&](std::int64_t x, std::int64_t y) { visit(y, x, x + 1); });
    return;
  }
  bool open = false;
  std::int64_t run_y = 0, run_x0 = 0, run_x1 = 0;
  for_each_pixel(first, last, [&](std::int64_t x, std::int64_t y) {
    if (open && y == run_y) {
      run_x1 = x + 1;
      return;
    }
    if (open) visit(run_y, run_x0, run_x1);
    open = true;
    run_y = y;
    run_x0 = x;
    run_x1 = x + 1;
  });
  if (open) visit(run_y, run_x0, run_x1);
}

}  // namespace rastelle::raster
