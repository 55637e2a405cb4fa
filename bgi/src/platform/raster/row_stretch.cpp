/*
 * Scales a picture by nearest pixel while its rows arrive one by one. The constructor clips the
 * target to the drawable area and tabulates the source column of each visible destination column.
 * For each source row, put then inverts the vertical mapping to find the destination rows it
 * feeds. That inversion must agree exactly with the forward mapping, or destination rows would be
 * missed or combined twice, which ruins an xor.
 */
#include "platform/raster/row_stretch.h"

#include <algorithm>
#include <new>

#include "platform/raster/pixel_rows.h"

namespace rastelle::raster {
namespace {

// The source index under the centre of destination index i of a run of dst_len pixels scaled
// from src_len. 128-bit: i may be near 2^33.
std::int64_t nearest_source(std::int64_t i, std::int64_t dst_len, std::int64_t src_len) {
  // The centre of pixel i is i + 1/2, doubled here to stay in integers. With 2 source pixels over
  // 5, i = 1 gives 6 / 10 = 0 and i = 2 gives 10 / 10 = 1. Callers pass 0 <= i < dst_len, so the
  // result stays below src_len.
  const auto numerator = (static_cast<__int128>(i) * 2 + 1) * src_len;
  return static_cast<std::int64_t>(numerator / (static_cast<__int128>(dst_len) * 2));
}

// The first destination index whose nearest source index is at least s: the least i with
// (2i + 1) * src_len >= 2 * s * dst_len.
std::int64_t first_sampling(std::int64_t s, std::int64_t dst_len, std::int64_t src_len) {
  const __int128 numerator = static_cast<__int128>(2) * s * dst_len - src_len;
  if (numerator <= 0) return 0;
  const __int128 denominator = static_cast<__int128>(2) * src_len;
  // Rounds up: for s = 1, 2 source pixels over 5, (8 + 3) / 4 = 2, the first index that
  // nearest_source maps to 1.
  return static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
}

}  // namespace

RowStretch::RowStretch(DeviceContext& dst, const StretchTarget& target, int source_width,
                       int source_height, BlitOp op)
    : dst_(dst), op_(op), mirror_y_(target.mirror_y), source_height_(source_height) {
  if (dst.surface == nullptr || source_width <= 0 || source_height <= 0 || target.width <= 0 ||
      target.height <= 0)
    return;
  const std::int64_t left = target.left + dst.origin.x;
  target_top_ = target.top + dst.origin.y;
  target_height_ = target.height;
  const Rect area = dst.drawable();
  visible_left_ = std::max<std::int64_t>(left, area.left);
  visible_top_ = std::max<std::int64_t>(target_top_, area.top);
  const std::int64_t visible_right = std::min<std::int64_t>(left + target.width, area.right);
  visible_bottom_ = std::min<std::int64_t>(target_top_ + target.height, area.bottom);
  if (visible_left_ >= visible_right || visible_top_ >= visible_bottom_) return;

  const auto width = static_cast<std::size_t>(visible_right - visible_left_);
  try {
    source_column_.resize(width);
    gathered_.resize(width);
  } catch (const std::bad_alloc&) {
    // active_ is still false here, so wants and put do nothing.
    return;
  }
  for (std::size_t i = 0; i < width; ++i) {
    const std::int64_t s = nearest_source(visible_left_ + static_cast<std::int64_t>(i) - left,
                                          target.width, source_width);
    source_column_[i] = static_cast<std::int32_t>(target.mirror_x ? source_width - 1 - s : s);
  }
  const auto source_of = [&](std::int64_t device_row) {
    const std::int64_t s = nearest_source(device_row - target_top_, target_height_, source_height);
    return static_cast<int>(mirror_y_ ? source_height - 1 - s : s);
  };
  first_row_ = source_of(visible_top_);
  last_row_ = source_of(visible_bottom_ - 1);
  // The mapping is monotone, so the outermost visible rows give the extremes; mirroring reverses
  // them.
  if (first_row_ > last_row_) std::swap(first_row_, last_row_);
  active_ = true;
}

void RowStretch::rows_sampling(int y, std::int64_t& lo, std::int64_t& hi) const {
  const std::int64_t s = mirror_y_ ? source_height_ - 1 - y : y;
  lo = first_sampling(s, target_height_, source_height_);
  // The run ends just before the next source row's begins. Shrinking 5 rows to 2, source row 2
  // gets lo = 1, hi = 0: no destination row samples it.
  hi = std::min(first_sampling(s + 1, target_height_, source_height_), target_height_) - 1;
}

bool RowStretch::wants(int y) const {
  if (!active_ || y < first_row_ || y > last_row_) return false;
  std::int64_t lo = 0, hi = -1;
  rows_sampling(y, lo, hi);
  return std::max(lo + target_top_, visible_top_) <=
         std::min(hi + target_top_, visible_bottom_ - 1);
}

void RowStretch::put(int y, const Pixel* row, int first, int step) {
  if (!active_ || row == nullptr || y < first_row_ || y > last_row_) return;
  std::int64_t lo = 0, hi = -1;
  rows_sampling(y, lo, hi);
  const std::int64_t top = std::max(lo + target_top_, visible_top_);
  const std::int64_t bottom = std::min(hi + target_top_, visible_bottom_ - 1);
  if (top > bottom) return;
  const std::size_t width = source_column_.size();
  Surface& surface = *dst_.surface;
  if (step <= 1) {
    // Gathered once, since enlarging repeats the same row.
    for (std::size_t i = 0; i < width; ++i)
      gathered_[i] = row[source_column_[i]];
    for (std::int64_t d = top; d <= bottom; ++d)
      combine_pixels(surface.row(static_cast<int>(d)) + visible_left_, gathered_.data(), width,
                     op_);
    return;
  }
  // An interlaced pass: only the columns it holds.
  const std::int32_t mask = step - 1;
  for (std::int64_t d = top; d <= bottom; ++d) {
    Pixel* out = surface.row(static_cast<int>(d)) + visible_left_;
    for (std::size_t i = 0; i < width; ++i) {
      const std::int32_t c = source_column_[i];
      // With first = 4 and step = 8 this accepts columns 4, 12, 20. The mask works only for a
      // power of two, and columns before first need their own test because a negative multiple of
      // step also masks to 0.
      if (c >= first && ((c - first) & mask) == 0) out[i] = combine_pixel(out[i], row[c], op_);
    }
  }
}

}  // namespace rastelle::raster
