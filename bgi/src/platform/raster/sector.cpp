#include "platform/raster/sector.h"

#include <algorithm>

#include "platform/raster/wide_math.h"

namespace rastelle::raster {
namespace {

// Cross product of a and b in the usual orientation (y up): positive when b lies
// counter-clockwise of a on the screen.
Int128 cross(Offset a, Offset b) {
  // With y pointing down, (x, y) on the screen is (x, -y) in the usual orientation.
  return Int128{a.dx} * -Int128{b.dy} - Int128{-a.dy} * Int128{b.dx};
}

Int128 dot(Offset a, Offset b) {
  return Int128{a.dx} * b.dx + Int128{a.dy} * b.dy;
}

Offset direction(Offset v) {
  return v.dx == 0 && v.dy == 0 ? Offset{1, 0} : v;
}

// Columns dx of row dy with coef * dx >= rhs, as a range within first..last (may be empty).
ColumnRange solve_half_row(Int128 coef, Int128 rhs, std::int64_t first, std::int64_t last) {
  if (coef == 0) return rhs <= 0 ? ColumnRange{first, last} : ColumnRange{1, 0};
  if (coef > 0) {
    const Int128 lo = ceil_div(rhs, coef);
    return lo > last ? ColumnRange{1, 0}
                     : ColumnRange{std::max<std::int64_t>(first, clamp_to_int64(lo)), last};
  }
  const Int128 hi = floor_div(-rhs, -coef);
  return hi < first ? ColumnRange{1, 0}
                    : ColumnRange{first, std::min<std::int64_t>(last, clamp_to_int64(hi))};
}

bool is_empty(const ColumnRange& r) {
  return r.first > r.last;
}

}  // namespace

Sector::Sector(Offset start, Offset end) : start_(direction(start)), end_(direction(end)) {
  const Int128 c = cross(start_, end_);
  if (c > 0) {
    kind_ = Kind::kNarrow;
  } else if (c < 0 || dot(start_, end_) < 0) {
    kind_ = Kind::kWide;
  } else {
    kind_ = Kind::kWhole;
  }
}

bool Sector::after_start(std::int64_t dx, std::int64_t dy) const {
  return cross(start_, Offset{dx, dy}) >= 0;
}

bool Sector::before_end(std::int64_t dx, std::int64_t dy) const {
  return cross(Offset{dx, dy}, end_) >= 0;
}

bool Sector::contains(std::int64_t dx, std::int64_t dy) const {
  switch (kind_) {
    case Kind::kWhole:
      return true;
    case Kind::kNarrow:
      return after_start(dx, dy) && before_end(dx, dy);
    case Kind::kWide:
      return after_start(dx, dy) || before_end(dx, dy);
  }
  return false;
}

int Sector::row_ranges(std::int64_t dy, std::int64_t first, std::int64_t last,
                       ColumnRange out[2]) const {
  if (first > last) return 0;
  if (kind_ == Kind::kWhole) {
    out[0] = ColumnRange{first, last};
    return 1;
  }
  // After the start ray, cross(start, (dx, dy)) >= 0:  start.dy * dx >= start.dx * dy.
  const ColumnRange a = solve_half_row(Int128{start_.dy}, Int128{start_.dx} * dy, first, last);
  // Before the end ray, cross((dx, dy), end) >= 0:  -end.dy * dx >= -end.dx * dy.
  const ColumnRange b = solve_half_row(-Int128{end_.dy}, -Int128{end_.dx} * dy, first, last);
  if (kind_ == Kind::kNarrow) {
    const ColumnRange r{std::max(a.first, b.first), std::min(a.last, b.last)};
    if (is_empty(r)) return 0;
    out[0] = r;
    return 1;
  }
  // Union of the two ranges.
  int n = 0;
  if (!is_empty(a)) out[n++] = a;
  if (!is_empty(b)) out[n++] = b;
  if (n == 2) {
    if (out[1].first < out[0].first) std::swap(out[0], out[1]);
    if (out[1].first <= out[0].last + 1) {
      out[0].last = std::max(out[0].last, out[1].last);
      n = 1;
    }
  }
  return n;
}

int intersect_ranges(const ColumnRange* a, int a_count, const ColumnRange* b, int b_count,
                     ColumnRange* out) {
  int n = 0;
  for (int i = 0; i < a_count; ++i) {
    for (int j = 0; j < b_count; ++j) {
      const ColumnRange r{std::max(a[i].first, b[j].first), std::min(a[i].last, b[j].last)};
      if (!is_empty(r)) out[n++] = r;
    }
  }
  std::sort(out, out + n,
            [](const ColumnRange& x, const ColumnRange& y) { return x.first < y.first; });
  return n;
}

}  // namespace rastelle::raster
