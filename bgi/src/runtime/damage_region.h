// The part of a window's drawing area that waits to be repainted: a map of 32 x 32 tiles with
// the bounding rectangle of everything marked. Shapes scattered over a large window thus cost a
// repaint of the tiles they touched, not of the rectangle around all of them, while marking a
// pixel stays a few comparisons in a drawing loop. Not thread-safe: the window's drawing lock
// guards it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/geometry.h"

namespace rastelle {

class DamageRegion {
 public:
  static constexpr int kTileShift = 5;
  static constexpr int kTileSize = 1 << kTileShift;

  // Sizes the region for a drawing area of width x height and empties it. When the tile map
  // cannot be had (memory is short) the region keeps its bounding rectangle only, which repaints
  // more but loses nothing.
  void reset(int width, int height);

  // Marks `rect` (clipped to the drawing area here). True when the region was empty before and
  // something was marked: the window thread is then to be woken.
  bool add(const raster::Rect& rect) {
    if (rect.left >= recent_.left && rect.top >= recent_.top && rect.right <= recent_.right &&
        rect.bottom <= recent_.bottom && rect.left < rect.right && rect.top < rect.bottom) {
      // Inside the tiles marked last, the common case in a drawing loop: only the bounds grow.
      bounds_.left = rect.left < bounds_.left ? rect.left : bounds_.left;
      bounds_.top = rect.top < bounds_.top ? rect.top : bounds_.top;
      bounds_.right = rect.right > bounds_.right ? rect.right : bounds_.right;
      bounds_.bottom = rect.bottom > bounds_.bottom ? rect.bottom : bounds_.bottom;
      return false;
    }
    return add_slowly(rect);
  }
  // Marks the pixel (x, y), the common case of a per-pixel drawing loop: nothing but four
  // comparisons while the pixel lies where earlier marks left both its tile marked and the
  // bounds around it.
  bool add_pixel(int x, int y) {
    if (x >= settled_.left && x < settled_.right && y >= settled_.top && y < settled_.bottom)
      return false;
    const bool woke = add(raster::Rect{x, y, x + 1, y + 1});
    settled_ = raster::intersect(recent_, bounds_);
    return woke;
  }

  bool empty() const { return bounds_.empty(); }
  // The smallest rectangle around everything marked (empty when nothing is).
  const raster::Rect& bounds() const { return bounds_; }

  // Empties the region, returning rectangles that cover every marked pixel (valid until the next
  // call): one rectangle, the bounds, when the marked tiles fill most of them (as after a
  // whole-window mark) or would make too many rectangles; else the marked tiles, runs along a
  // row joined and equal runs of neighbouring rows joined, each cut to the bounds. Nothing outside
  // the bounds is ever included, and a single mark comes back exactly.
  const std::vector<raster::Rect>& take();

  // Empties the region.
  void clear();

 private:
  bool add_slowly(const raster::Rect& rect);

  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0, words_per_row_ = 0;
  std::vector<std::uint64_t> tiles_;  // one bit per tile, rows_ rows of words_per_row_ words
  std::int64_t marked_tiles_ = 0;
  std::vector<raster::Rect> taken_, open_, next_;  // take()'s rectangles, reserved in reset()
  raster::Rect bounds_{};
  raster::Rect recent_{};  // the tiles of the last mark, cut to the drawing area
  // Pixels known to be marked and inside the bounds; marks only grow both, so it stays true
  // until the region is emptied.
  raster::Rect settled_{};
  bool whole_ = false;  // every pixel is marked (or the map is missing and bounds_ stands in)
};

}  // namespace rastelle
