#include "platform/raster/ellipse_rows.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/wide_math.h"

namespace rastelle::raster {
namespace {

std::int64_t magnitude(std::int64_t v) {
  return v < 0 ? -v : v;
}

}  // namespace

EllipseRows::EllipseRows(std::int64_t rx, std::int64_t ry)
    : rx_(magnitude(rx)), ry_(magnitude(ry)) {}

bool EllipseRows::contains(std::int64_t dx, std::int64_t dy) const {
  dx = magnitude(dx);
  dy = magnitude(dy);
  if (dx > rx_ || dy > ry_) return false;
  if (rx_ == ry_) {
    // dx^2 + dy^2 <= r^2 + r (the form above multiplied out; exact in 64 bits for r <= 2^31).
    const auto r = static_cast<std::uint64_t>(rx_);
    return static_cast<std::uint64_t>(dx) * dx + static_cast<std::uint64_t>(dy) * dy <= r * r + r;
  }
  // 4 dx^2 B^2 + 4 dy^2 A^2 <= A^2 B^2 with A = 2 rx + 1, B = 2 ry + 1.
  const UInt128 a = 2 * static_cast<UInt128>(rx_) + 1;
  const UInt128 b = 2 * static_cast<UInt128>(ry_) + 1;
  const UInt128 dx2 = 4 * static_cast<UInt128>(dx) * static_cast<UInt128>(dx);
  const UInt128 dy2 = 4 * static_cast<UInt128>(dy) * static_cast<UInt128>(dy);
  if (rx_ < (std::int64_t{1} << 30) && ry_ < (std::int64_t{1} << 30)) {
    return dx2 * (b * b) + dy2 * (a * a) <= (a * a) * (b * b);  // below 2^126
  }
  const UInt256 lhs = add_wide(multiply_wide(dx2, b * b), multiply_wide(dy2, a * a));
  return lhs <= multiply_wide(a * a, b * b);
}

std::int64_t EllipseRows::half_width(std::int64_t dy) const {
  dy = magnitude(dy);
  if (dy > ry_) return -1;
  // Estimate rx' sqrt(1 - (dy / ry')^2) with primed radii half a pixel larger, then settle
  // the exact value with the integer test.
  const long double a = static_cast<long double>(rx_) + 0.5L;
  const long double b = static_cast<long double>(ry_) + 0.5L;
  const long double q = static_cast<long double>(dy) / b;
  const long double estimate = a * std::sqrt(std::max(0.0L, (1 - q) * (1 + q)));
  std::int64_t w = std::clamp<std::int64_t>(static_cast<std::int64_t>(estimate), 0, rx_);
  while (w > 0 && !contains(w, dy))
    --w;
  while (w < rx_ && contains(w + 1, dy))
    ++w;
  return w;
}

EllipseRows::Row EllipseRows::row(std::int64_t dy) const {
  const std::int64_t w = half_width(dy);
  if (w < 0) return Row{-1, -1};
  const std::int64_t m = std::min({w, half_width(dy - 1), half_width(dy + 1)});
  return Row{w, m};
}

void EllipseRows::half_width_table(std::int32_t* table) const {
  // Half widths shrink as |dy| grows: step the width down while 4 w^2 B^2 + 4 dy^2 A^2 exceeds
  // A^2 B^2, keeping both terms up to date by differences. A, B < 2^13, so every value below
  // stays under 2^56.
  const std::int64_t a = 2 * rx_ + 1, b = 2 * ry_ + 1;
  const std::int64_t a2 = a * a, b2 = b * b;
  std::int64_t w = rx_;
  std::int64_t w_term = 4 * w * w * b2;  // 4 w^2 B^2
  std::int64_t room = a2 * b2;           // A^2 B^2 - 4 dy^2 A^2
  for (std::int64_t dy = 0; dy <= ry_; ++dy) {
    room -= 4 * a2 * (2 * dy - 1) * (dy > 0);  // (dy^2 - (dy - 1)^2) = 2 dy - 1
    while (w > 0 && w_term > room) {
      w_term -= 4 * b2 * (2 * w - 1);
      --w;
    }
    table[dy] = static_cast<std::int32_t>(w);
  }
  table[ry_ + 1] = -1;
}

}  // namespace rastelle::raster
