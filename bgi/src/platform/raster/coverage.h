// The pixels a shape covers, gathered as spans per row before anything is written, so that
// overlapping parts of a figure (shared corners, overlapping dash caps, the outline and the
// inside of a filled shape) reach the surface exactly once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/brush.h"
#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"

namespace rastelle::raster {

// Device row y, columns x0 <= x < x1.
struct Span {
  std::int32_t y;
  std::int32_t x0;
  std::int32_t x1;
  friend bool operator==(const Span&, const Span&) = default;
};

// Memory is bounded by the area, not by how many spans are added: once the spans added out of
// order outnumber those already merged (and kMergeBatch), they are merged in. The merged spans
// are disjoint, so there are never more of them than the area has runs of pixels; a figure of
// millions of overlapping pieces costs what its pixels cost.
class Coverage {
 public:
  // Pixels outside `area` (device coordinates, usually the drawable rectangle) are dropped.
  explicit Coverage(const Rect& area) : area_(area) {}

  const Rect& area() const { return area_; }
  // Adds row y, columns x0 <= x < x1 (device, any 64-bit values), clipped to the area.
  void add(std::int64_t y, std::int64_t x0, std::int64_t x1);
  void add_pixel(std::int64_t x, std::int64_t y) { add(y, x, x + 1); }

  // Sorts by row and column and merges overlapping and touching spans; afterwards spans() are
  // disjoint, ordered, and no two of them touch.
  void normalize();
  // Removes every pixel of `other`. Both must be normalized; this stays normalized.
  void subtract(const Coverage& other);

  // The spans added so far, covering the pixels added; ordered and disjoint after normalize().
  const std::vector<Span>& spans() const { return spans_; }
  bool empty() const { return spans_.empty(); }

  // Spans that may wait unmerged beyond those already merged.
  static constexpr std::size_t kMergeBatch = std::size_t{1} << 15;

 private:
  Rect area_;
  std::vector<Span> spans_;
  bool normalized_ = true;
  // spans_[0, merged_) are normalized; the rest were added after them, in any order.
  std::size_t merged_ = 0;
};

// Writes each span once in the pen colour, with the raster operation. Coverage is normalized.
void paint_coverage(DeviceContext& dc, const Coverage& coverage, Pixel color, LineRop rop);
// Writes each span once with the brush, with the raster operation. Coverage is normalized.
void paint_coverage(DeviceContext& dc, const Coverage& coverage, const Brush& brush, LineRop rop);

}  // namespace rastelle::raster
