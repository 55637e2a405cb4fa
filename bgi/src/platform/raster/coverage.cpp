/*
 * Gathers a shape's pixels as row spans, clipped on entry, and writes them to the surface when the
 * shape is complete. Spans arriving in row order keep the list normalized; one that steps back
 * starts an unsorted tail, which normalizing sorts and folds into the merged front. Subtracting
 * and painting take the list as it stands, so normalize must come first.
 */
#include "platform/raster/coverage.h"

#include <algorithm>

#include "platform/raster/span.h"

namespace rastelle::raster {

void Coverage::add(std::int64_t y, std::int64_t x0, std::int64_t x1) {
  if (y < area_.top || y >= area_.bottom) return;
  x0 = std::max<std::int64_t>(x0, area_.left);
  x1 = std::min<std::int64_t>(x1, area_.right);
  if (x0 >= x1) return;
  const Span span{static_cast<std::int32_t>(y), static_cast<std::int32_t>(x0),
                  static_cast<std::int32_t>(x1)};
  if (!spans_.empty()) {
    Span& last = spans_.back();
    // Most producers emit in row order; extend the last span where that keeps the order.
    if (last.y == span.y && span.x0 >= last.x0 && span.x0 <= last.x1) {
      last.x1 = std::max(last.x1, span.x1);
      return;
    }
    if (last.y > span.y || (last.y == span.y && span.x0 < last.x0)) normalized_ = false;
  }
  spans_.push_back(span);
  // While the order holds, the whole list counts as merged; after a step back the mark stays put
  // and shows where the tail begins.
  if (normalized_) {
    merged_ = spans_.size();
  } else if (spans_.size() - merged_ >= std::max(merged_, kMergeBatch)) {
    // The tail must match the merged part first, which limits repeated merging: 100000 merged
    // spans wait for 100000 more.
    normalize();
  }
}

void Coverage::normalize() {
  if (normalized_) return;
  // The spans added since the last merge, sorted, then merged with the ones before them.
  auto by_position = [](const Span& a, const Span& b) {
    return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
  };
  const auto tail = spans_.begin() + static_cast<std::ptrdiff_t>(merged_);
  std::sort(tail, spans_.end(), by_position);
  std::inplace_merge(spans_.begin(), tail, spans_.end(), by_position);
  std::size_t out = 0;
  for (std::size_t i = 0; i < spans_.size(); ++i) {
    const Span& s = spans_[i];
    if (out > 0 && spans_[out - 1].y == s.y && s.x0 <= spans_[out - 1].x1) {
      spans_[out - 1].x1 = std::max(spans_[out - 1].x1, s.x1);
    } else {
      // Compacting in place works because out never passes i.
      spans_[out++] = s;
    }
  }
  spans_.resize(out);
  normalized_ = true;
  merged_ = out;
}

void Coverage::subtract(const Coverage& other) {
  std::vector<Span> result;
  result.reserve(spans_.size());
  const std::vector<Span>& cut = other.spans_;
  std::size_t j = 0;
  for (const Span& s : spans_) {
    // Skip cuts that end before this span.
    while (j < cut.size() && (cut[j].y < s.y || (cut[j].y == s.y && cut[j].x1 <= s.x0)))
      ++j;
    std::int32_t x = s.x0;
    // j stays behind because one cut may reach several spans: cut 4..12 turns 0..6 into 0..4 and,
    // on the same row, 10..15 into 12..15.
    std::size_t k = j;
    while (k < cut.size() && cut[k].y == s.y && cut[k].x0 < s.x1) {
      if (cut[k].x0 > x) result.push_back(Span{s.y, x, cut[k].x0});
      x = std::max(x, cut[k].x1);
      ++k;
    }
    if (x < s.x1) result.push_back(Span{s.y, x, s.x1});
  }
  spans_.swap(result);
  merged_ = spans_.size();
}

// dc.surface must be set whenever there are spans.
void paint_coverage(DeviceContext& dc, const Coverage& coverage, Pixel color, LineRop rop) {
  for (const Span& s : coverage.spans())
    write_span_clipped(*dc.surface, s.y, s.x0, s.x1, color, rop);
}

void paint_coverage(DeviceContext& dc, const Coverage& coverage, const Brush& brush, LineRop rop) {
  for (const Span& s : coverage.spans())
    write_brush_span_clipped(dc, s.y, s.x0, s.x1, brush, rop);
}

}  // namespace rastelle::raster
