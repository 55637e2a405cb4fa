#include "platform/raster/fast_writers.h"

#include <cstdint>

#include "platform/raster/thin_line.h"

namespace rastelle::raster {
namespace {

// Writes one pixel of a thin line with the line's raster operation.
struct CopyPixel {
  Pixel color;
  void operator()(Pixel& p) const { p = color; }
};
struct XorPixel {
  Pixel color;
  void operator()(Pixel& p) const { p = (p ^ color) & kColourMask; }
};

// The minor offset of the line's pixel first + j (from the pixel `first`) is
// floor((j * error_step + error) / error_limit), 0 <= error < error_limit, error_step <=
// error_limit. In 32.32 fixed point with both fractions rounded up, acc_j = j * step + start,
// that floor is acc_j >> 32 exactly as long as (n + 1) * error_limit <= 2^32: acc_j is never
// below the exact value times 2^32 and exceeds it by less than j + 1, while the exact value's
// fraction stays at least 1 / error_limit short of the next whole number.
struct FixedPointWalk {
  std::uint64_t start, step;
};
bool fixed_point_walk(const ThinLine::Walk& w, std::int64_t n, FixedPointWalk& out) {
  const std::uint64_t limit = static_cast<std::uint64_t>(w.error_limit);
  if (n < 0 || limit > (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(n + 1)) return false;
  const auto fraction = [limit](std::int64_t v) {
    return ((static_cast<std::uint64_t>(v) << 32) + limit - 1) / limit;
  };
  // A single pixel takes no step (whose fraction could then be 2^32 itself).
  out = {fraction(w.error), n == 0 ? 0 : fraction(w.error_step)};
  return true;
}

// Pixels 0..n of the walk from p: p moves one pixel along the major axis a step, and the minor
// offset (acc >> 32) goes minor_step apart. No step depends on the one before but through acc,
// so the stores do not wait on each other as they do in the error-term loop below (in
// WebAssembly that loop costs three times as much a pixel).
template <bool kXMajor, class Write>
void write_fixed_point(Pixel* p, std::ptrdiff_t stride, int minor_sign, std::int64_t n,
                       FixedPointWalk walk, Write write) {
  const std::ptrdiff_t major_step = kXMajor ? 1 : stride;
  const std::ptrdiff_t minor_step = kXMajor ? stride * minor_sign : minor_sign;
  std::uint64_t acc = walk.start;
  for (std::int64_t j = 0; j <= n; ++j) {
    write(p[static_cast<std::ptrdiff_t>(acc >> 32) * minor_step]);
    p += major_step;
    acc += walk.step;
  }
}

// The same pixels by the error term: for lines too long for the fixed point above.
template <class Write>
void write_stepping(Pixel* p, std::ptrdiff_t major_step, std::ptrdiff_t minor_step, std::int64_t n,
                    const ThinLine::Walk& w, Write write) {
  std::int64_t e = w.error;
  write(*p);
  while (n-- > 0) {
    e += w.error_step;
    if (e >= w.error_limit) {
      e -= w.error_limit;
      p += minor_step;
    }
    p += major_step;
    write(*p);
  }
}

template <class Write>
void write_walk(Surface& surface, const ThinLine::Walk& w, std::int64_t n, Write write) {
  const std::ptrdiff_t stride = surface.width();
  Pixel* const p = surface.row(static_cast<int>(w.y)) + w.x;
  FixedPointWalk walk;
  if (!fixed_point_walk(w, n, walk)) {
    const std::ptrdiff_t major_step = w.x_major ? 1 : stride;
    const std::ptrdiff_t minor_step = w.x_major ? stride * w.minor_sign : w.minor_sign;
    write_stepping(p, major_step, minor_step, n, w, write);
  } else if (w.x_major) {
    write_fixed_point<true>(p, stride, w.minor_sign, n, walk, write);
  } else {
    write_fixed_point<false>(p, stride, w.minor_sign, n, walk, write);
  }
}

}  // namespace

void write_thin_line(Surface& surface, Point64 a, Point64 b, const Rect& area, Pixel color,
                     LineRop rop) {
  const ThinLine line(a, b);
  std::int64_t first = 0, last = line.steps();
  const bool inside = area.contains(a.x, a.y) && area.contains(b.x, b.y);
  if (!inside && !line.clip(area, first, last)) return;
  const ThinLine::Walk w = line.walk_from(first);
  const std::int64_t n = last - first;
  if (w.x_major && w.error_step == 0) {
    // Level: one span along the row.
    store_span(surface.row(static_cast<int>(w.y)), static_cast<int>(w.x),
               static_cast<int>(w.x + n + 1), color, rop);
  } else if (rop == LineRop::kCopy) {
    write_walk(surface, w, n, CopyPixel{color});
  } else {
    write_walk(surface, w, n, XorPixel{color});
  }
}

}  // namespace rastelle::raster
