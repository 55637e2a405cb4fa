#include "platform/raster/thin_line.h"

#include <algorithm>
#include <utility>

namespace rastelle::raster {
namespace {

// The range of i >= 0 for which lo <= floor((a * i + b) / c) <= hi, given a >= 0, c > 0.
// Returns false when it is empty (or unbounded but outside with a == 0).
bool solve_floor_range(Int128 a, Int128 b, Int128 c, Int128 lo, Int128 hi, Int128& i_min,
                       Int128& i_max) {
  if (a == 0) {
    const Int128 v = floor_div(b, c);
    return v >= lo && v <= hi;
  }
  // floor((a i + b) / c) >= lo  <=>  a i + b >= c lo  <=>  i >= ceil((c lo - b) / a)
  i_min = std::max(i_min, ceil_div(c * lo - b, a));
  // floor((a i + b) / c) <= hi  <=>  a i + b < c (hi + 1)  <=>  i <= floor((c (hi + 1) - b - 1) /
  // a)
  i_max = std::min(i_max, floor_div(c * (hi + 1) - b - 1, a));
  return i_min <= i_max;
}

}  // namespace

ThinLine::ThinLine(Point64 from, Point64 to) {
  const std::int64_t dx = to.x - from.x;
  const std::int64_t dy = to.y - from.y;
  x_major_ = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Canonical start: the end with the smaller major coordinate.
  const std::int64_t major_delta = x_major_ ? dx : dy;
  reversed_ = major_delta < 0;
  if (reversed_) std::swap(from, to);
  start_ = from;
  steps_ = x_major_ ? to.x - from.x : to.y - from.y;
  const std::int64_t minor = x_major_ ? to.y - from.y : to.x - from.x;
  minor_sign_ = minor < 0 ? -1 : 1;
  minor_delta_ = minor < 0 ? -minor : minor;
  // Halves round to the larger y across, toward the upper end's x down (the canonical start).
  const bool halves_up = x_major_ && minor_sign_ > 0;
  bias_ = halves_up ? steps_ : steps_ - 1;
}

std::int64_t ThinLine::minor_offset(std::int64_t i) const {
  return walk_from(i).minor_offset;
}

ThinLine::Walk ThinLine::walk_from(std::int64_t i) const {
  // Offset and error term: 2 i minor_delta + bias = offset * 2 steps + error. Both factors stay
  // below 2^31 on any screen-sized line, where 64 bits hold the product.
  const std::int64_t limit = steps_ == 0 ? 1 : 2 * steps_;
  std::int64_t offset = 0, error = 0;
  if (steps_ != 0) {
    if (i >= 0 && i < (std::int64_t{1} << 30) && minor_delta_ < (std::int64_t{1} << 30)) {
      const std::int64_t v = 2 * i * minor_delta_ + bias_;
      offset = v / limit;
      error = v % limit;
    } else {
      const Int128 v = Int128{2} * i * minor_delta_ + bias_;
      offset = static_cast<std::int64_t>(floor_div(v, limit));
      error = static_cast<std::int64_t>(v - Int128{offset} * limit);
    }
  }
  const std::int64_t major = (x_major_ ? start_.x : start_.y) + i;
  const std::int64_t minor = (x_major_ ? start_.y : start_.x) + minor_sign_ * offset;
  return Walk{x_major_ ? major : minor,
              x_major_ ? minor : major,
              error,
              2 * minor_delta_,
              limit,
              x_major_,
              minor_sign_,
              offset};
}

bool ThinLine::clip(const Rect& area, std::int64_t& first, std::int64_t& last) const {
  if (area.empty()) return false;
  Int128 i_min = std::max<std::int64_t>(first, 0);
  Int128 i_max = std::min(last, steps_);
  if (i_min > i_max) return false;
  const std::int64_t major0 = x_major_ ? start_.x : start_.y;
  const std::int64_t minor0 = x_major_ ? start_.y : start_.x;
  const Int128 major_lo = x_major_ ? area.left : area.top;
  const Int128 major_hi = (x_major_ ? area.right : area.bottom) - Int128{1};
  const Int128 minor_lo = x_major_ ? area.top : area.left;
  const Int128 minor_hi = (x_major_ ? area.bottom : area.right) - Int128{1};
  // Major coordinate: major0 + i.
  i_min = std::max(i_min, major_lo - major0);
  i_max = std::min(i_max, major_hi - major0);
  if (i_min > i_max) return false;
  // Minor coordinate: minor0 + sign * floor((2 i d + steps) / (2 steps)).
  const Int128 a = Int128{2} * minor_delta_;
  const Int128 b = steps_ == 0 ? 0 : bias_;
  const Int128 c = Int128{2} * (steps_ == 0 ? 1 : steps_);
  const bool ok =
      minor_sign_ > 0
          ? solve_floor_range(a, b, c, minor_lo - minor0, minor_hi - minor0, i_min, i_max)
          : solve_floor_range(a, b, c, minor0 - minor_hi, minor0 - minor_lo, i_min, i_max);
  if (!ok) return false;
  first = static_cast<std::int64_t>(i_min);
  last = static_cast<std::int64_t>(i_max);
  return true;
}

}  // namespace rastelle::raster
