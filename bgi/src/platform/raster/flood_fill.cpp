// Border flood fill: a scanline fill with an explicit stack of spans.
//
// The region is every pixel of the drawable rectangle reachable from the seed through left,
// right, upper and lower neighbours without stepping on a pixel of the border colour. A row of
// the region is taken as a whole run: from a pixel of the run the fill scans left and right to
// the nearest border pixels (or the drawable edge), paints the run, marks it visited and pushes
// it; a popped run then looks for unvisited runs in the rows above and below it.
//
// Visited pixels are tracked in a bit mask rather than read back from the surface: a hatch or
// pattern brush can paint any colour, the border colour and the seed's included, so the
// surface's colours cannot tell what was filled. Only unvisited pixels are ever tested against
// the border, and those still hold their original colour.
//
// The raster operation of the context does not apply: the brush is always copied.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/fast_paths.h"
#include "platform/raster/span.h"

namespace rastelle::raster {
namespace {

// Colours are compared without the tag: a border is a colour, whichever entry drew it.
bool is_border(Pixel pixel, Pixel border) {
  return ((pixel ^ border) & kColourMask) == 0;
}

// First x in [x, end) whose pixel has the border colour, or end.
int find_border_forward(const Pixel* row, int x, int end, Pixel border) {
  if (fast_paths_enabled()) {
    // Sixteen pixels at a time without an early exit, which the compiler vectorises; the exact
    // position is found one by one inside the first block that holds a hit.
    constexpr int kBlock = 16;
    for (; x + kBlock <= end; x += kBlock) {
      bool hit = false;
      for (int i = 0; i < kBlock; ++i)
        hit |= is_border(row[x + i], border);
      if (hit) break;
    }
  }
  while (x < end && !is_border(row[x], border))
    ++x;
  return x;
}

// Smallest a in [begin, x] such that no pixel of [a, x] has the border colour; row[x] must not
// have it.
int find_run_start(const Pixel* row, int x, int begin, Pixel border) {
  if (fast_paths_enabled()) {
    constexpr int kBlock = 16;
    for (; x - kBlock >= begin; x -= kBlock) {
      bool hit = false;
      for (int i = 1; i <= kBlock; ++i)
        hit |= is_border(row[x - i], border);
      if (hit) break;
    }
  }
  while (x > begin && !is_border(row[x - 1], border))
    --x;
  return x;
}

// One bit per pixel of the drawable rectangle, rows padded to whole 64-bit words.
class VisitedMask {
 public:
  bool allocate(const Rect& area) {
    left_ = area.left;
    top_ = area.top;
    words_per_row_ = static_cast<std::size_t>((area.width() + 63) / 64);
    try {
      bits_.assign(words_per_row_ * static_cast<std::size_t>(area.height()), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  bool test(int y, int x) const {
    const std::size_t i = index(x);
    return (row(y)[i >> 6] >> (i & 63)) & 1;
  }

  // Marks columns [x0, x1) of row y.
  void mark(int y, int x0, int x1) {
    std::uint64_t* words = row(y);
    std::size_t i = index(x0);
    const std::size_t end = index(x1);
    while (i < end) {
      const std::size_t bit = i & 63;
      const std::size_t n = std::min<std::size_t>(64 - bit, end - i);
      const std::uint64_t bits = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1) << bit;
      words[i >> 6] |= bits;
      i += n;
    }
  }

  // First column in [x, end) of row y that is not marked, or end.
  int next_unmarked(int y, int x, int end) const {
    const std::uint64_t* words = row(y);
    std::size_t i = index(x);
    const std::size_t stop = index(end);
    while (i < stop) {
      const std::uint64_t free_bits = ~words[i >> 6] >> (i & 63);
      if (free_bits != 0) {
        i += static_cast<std::size_t>(std::countr_zero(free_bits));
        break;
      }
      i = (i | 63) + 1;
    }
    return static_cast<int>(std::min(i, stop)) + left_;
  }

 private:
  std::size_t index(int x) const { return static_cast<std::size_t>(x - left_); }
  const std::uint64_t* row(int y) const {
    return bits_.data() + static_cast<std::size_t>(y - top_) * words_per_row_;
  }
  std::uint64_t* row(int y) {
    return bits_.data() + static_cast<std::size_t>(y - top_) * words_per_row_;
  }

  std::vector<std::uint64_t> bits_;
  std::size_t words_per_row_ = 0;
  int left_ = 0;
  int top_ = 0;
};

// A painted run of row y, columns x0 <= x < x1, whose neighbours are still to be looked at.
struct Span {
  int y;
  int x0;
  int x1;
};

class BorderFill {
 public:
  BorderFill(DeviceContext& dc, const Rect& area, Pixel border)
      : dc_(dc), surface_(*dc.surface), area_(area), border_(border) {}

  bool run(int seed_x, int seed_y) {
    if (!visited_.allocate(area_)) return false;
    try {
      take_run(seed_y, seed_x);
      while (!pending_.empty()) {
        const Span span = pending_.back();
        pending_.pop_back();
        if (span.y > area_.top) scan_row(span.y - 1, span.x0, span.x1);
        if (span.y + 1 < area_.bottom) scan_row(span.y + 1, span.x0, span.x1);
      }
    } catch (const std::bad_alloc&) {
      // The span stack could not grow: what was painted stays, the rest is left as it was.
    }
    return true;
  }

 private:
  // Takes every unvisited run of row y that touches columns [x0, x1).
  void scan_row(int y, int x0, int x1) {
    const Pixel* row = surface_.row(y);
    int x = x0;
    while (x < x1) {
      x = visited_.next_unmarked(y, x, x1);
      if (x >= x1) break;
      if (is_border(row[x], border_)) {
        ++x;
        continue;
      }
      x = take_run(y, x);
    }
  }

  // Paints, marks and pushes the run of row y through column x, which is unvisited and not of
  // the border colour. A run is always visited as a whole, so every pixel of it is unvisited
  // and still has its own colour. Returns the column just after the run.
  int take_run(int y, int x) {
    const Pixel* row = surface_.row(y);
    const int x0 = find_run_start(row, x, area_.left, border_);
    const int x1 = find_border_forward(row, x + 1, area_.right, border_);
    visited_.mark(y, x0, x1);
    write_brush_span_clipped(dc_, y, x0, x1, dc_.brush, LineRop::kCopy);
    pending_.push_back(Span{y, x0, x1});
    return x1;
  }

  DeviceContext& dc_;
  Surface& surface_;
  Rect area_;
  Pixel border_;
  VisitedMask visited_;
  std::vector<Span> pending_;
};

}  // namespace

bool flood_fill(DeviceContext& dc, Point seed, Pixel border) {
  const Rect area = dc.drawable();
  const Point64 start = dc.to_device(seed);
  if (area.empty() || !area.contains(start.x, start.y)) return false;
  const auto x = static_cast<int>(start.x);
  const auto y = static_cast<int>(start.y);
  if (is_border(dc.surface->row(y)[x], border)) return false;
  return BorderFill(dc, area, border).run(x, y);
}

}  // namespace rastelle::raster
