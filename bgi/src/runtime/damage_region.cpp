#include "runtime/damage_region.h"

#include <algorithm>
#include <bit>
#include <new>

namespace rastelle {
namespace {

// More rectangles than this are taken as their bounds: past it, one large copy costs less than
// the many small ones.
constexpr std::size_t kMostRectangles = 4096;

// Bits first..last (inclusive) of a 64-bit word.
std::uint64_t bit_span(int first, int last) {
  const std::uint64_t upto_last = last == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << last) - 1;
  return upto_last & (~std::uint64_t{0} << first);
}

}  // namespace

void DamageRegion::reset(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + kTileSize - 1) >> kTileShift;
  rows_ = (height_ + kTileSize - 1) >> kTileShift;
  words_per_row_ = (columns_ + 63) / 64;
  tiles_.clear();
  taken_.clear();
  open_.clear();
  next_.clear();
  try {
    const std::size_t tiles = static_cast<std::size_t>(columns_) * rows_;
    // Rectangles never overlap, so there are at most as many as tiles; take() stops past
    // kMostRectangles, with at most a row's worth more in hand.
    const std::size_t most = std::min(kMostRectangles + columns_, tiles) + 1;
    taken_.reserve(most);
    open_.reserve(most);
    next_.reserve(most);
    tiles_.assign(static_cast<std::size_t>(words_per_row_) * rows_, 0);
  } catch (const std::bad_alloc&) {
    tiles_.clear();  // the bounds alone stand in for the map
    tiles_.shrink_to_fit();
  }
  marked_tiles_ = 0;
  bounds_ = recent_ = settled_ = raster::Rect{};
  whole_ = false;
}

bool DamageRegion::add_slowly(const raster::Rect& rect) {
  const raster::Rect part = raster::intersect(rect, raster::Rect{0, 0, width_, height_});
  if (part.empty()) return false;
  const bool was_empty = bounds_.empty();
  const auto grow = [&](const raster::Rect& r) {
    bounds_ =
        bounds_.empty()
            ? r
            : raster::Rect{std::min(bounds_.left, r.left), std::min(bounds_.top, r.top),
                           std::max(bounds_.right, r.right), std::max(bounds_.bottom, r.bottom)};
  };
  if (whole_ || tiles_.empty() ||
      (part.left == 0 && part.top == 0 && part.right == width_ && part.bottom == height_)) {
    // Everything within the bounds counts as marked: the whole area, or no map to say better.
    grow(part);
    whole_ = true;
    recent_ = bounds_;
    return was_empty;
  }
  const int c0 = part.left >> kTileShift, c1 = (part.right - 1) >> kTileShift;
  const int r0 = part.top >> kTileShift, r1 = (part.bottom - 1) >> kTileShift;
  for (int r = r0; r <= r1; ++r) {
    std::uint64_t* row = tiles_.data() + static_cast<std::size_t>(r) * words_per_row_;
    for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
      const std::uint64_t mask = bit_span(w == c0 >> 6 ? c0 & 63 : 0, w == c1 >> 6 ? c1 & 63 : 63);
      marked_tiles_ += std::popcount(mask & ~row[w]);
      row[w] |= mask;
    }
  }
  recent_ =
      raster::Rect{c0 << kTileShift, r0 << kTileShift, std::min((c1 + 1) << kTileShift, width_),
                   std::min((r1 + 1) << kTileShift, height_)};
  grow(part);
  return was_empty;
}

const std::vector<raster::Rect>& DamageRegion::take() {
  taken_.clear();
  if (bounds_.empty()) return taken_;
  const raster::Rect bounds = bounds_;
  const int c0 = bounds.left >> kTileShift, c1 = (bounds.right - 1) >> kTileShift;
  const int r0 = bounds.top >> kTileShift, r1 = (bounds.bottom - 1) >> kTileShift;
  const std::int64_t bounds_tiles = std::int64_t{c1 - c0 + 1} * (r1 - r0 + 1);
  // Three quarters of the bounds marked: one copy of them costs about what the pieces would.
  bool as_bounds = whole_ || tiles_.empty() || marked_tiles_ * 4 >= bounds_tiles * 3;
  if (!as_bounds) {
    open_.clear();
    for (int r = r0; r <= r1 && !as_bounds; ++r) {
      const std::uint64_t* row = tiles_.data() + static_cast<std::size_t>(r) * words_per_row_;
      const int top = r << kTileShift, bottom = std::min((r + 1) << kTileShift, height_);
      next_.clear();
      std::size_t i = 0;
      int c = c0;
      while (c <= c1) {
        // The next run of marked tiles in this row, from column c on.
        std::uint64_t word = row[c >> 6] & (~std::uint64_t{0} << (c & 63));
        while (word == 0 && (c | 63) < c1) {
          c = (c | 63) + 1;
          word = row[c >> 6];
        }
        if (word == 0) break;
        const int start = (c & ~63) + std::countr_zero(word);
        if (start > c1) break;
        int end = start;  // one past the run's last tile
        for (;;) {
          const std::uint64_t rest = ~row[end >> 6] & (~std::uint64_t{0} << (end & 63));
          if (rest != 0) {
            end = (end & ~63) + std::countr_zero(rest);
            break;
          }
          end = (end | 63) + 1;
          if (end >= columns_) break;
        }
        end = std::min(end, c1 + 1);
        const int left = start << kTileShift, right = std::min(end << kTileShift, width_);
        // Runs of the row above that end before this one are finished.
        while (i < open_.size() && open_[i].left < left)
          taken_.push_back(open_[i++]);
        if (i < open_.size() && open_[i].left == left && open_[i].right == right) {
          raster::Rect grown = open_[i++];
          grown.bottom = bottom;
          next_.push_back(grown);
        } else {
          next_.push_back(raster::Rect{left, top, right, bottom});
        }
        c = end;
        if (taken_.size() + next_.size() > kMostRectangles) {
          as_bounds = true;
          break;
        }
      }
      while (i < open_.size())
        taken_.push_back(open_[i++]);
      open_.swap(next_);
    }
    taken_.insert(taken_.end(), open_.begin(), open_.end());
  }
  if (as_bounds) {
    taken_.clear();
    taken_.push_back(bounds);
  } else {
    // Tiles reach past the marks at the edges: no pixel outside the marks' bounds is repainted.
    for (raster::Rect& piece : taken_)
      piece = raster::intersect(piece, bounds);
  }
  clear();
  return taken_;
}

void DamageRegion::clear() {
  if (!bounds_.empty() && !tiles_.empty() && marked_tiles_ > 0) {
    const int r0 = bounds_.top >> kTileShift, r1 = (bounds_.bottom - 1) >> kTileShift;
    const int w0 = (bounds_.left >> kTileShift) >> 6, w1 = ((bounds_.right - 1) >> kTileShift) >> 6;
    for (int r = r0; r <= r1; ++r)
      std::fill_n(tiles_.data() + static_cast<std::size_t>(r) * words_per_row_ + w0, w1 - w0 + 1,
                  std::uint64_t{0});
  }
  marked_tiles_ = 0;
  bounds_ = recent_ = settled_ = raster::Rect{};
  whole_ = false;
}

}  // namespace rastelle
