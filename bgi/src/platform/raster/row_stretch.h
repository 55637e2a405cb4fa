// A stretch fed with its source one row at a time: what lets a picture be decoded straight into
// the part of a page it covers, without the whole of it in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/blit.h"
#include "platform/raster/device_context.h"
#include "platform/raster/geometry.h"

namespace rastelle::raster {

// A destination rectangle of any size, in logical coordinates: width x height pixels from
// (left, top), the source mirrored along an axis when asked.
struct StretchTarget {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
  bool mirror_x = false, mirror_y = false;
};

// Draws a source_width x source_height source into the target as stretch_blt does: each
// destination pixel takes the source pixel under its centre (nearest pixel), combined by op.
// Only the visible destination pixels (within the surface and the clip) are touched. The rows of
// the source may come in any order, and only those that some visible destination row samples
// are needed at all; each destination pixel is written once, by the row it samples. Memory is
// two rows of the visible width.
class RowStretch {
 public:
  RowStretch(DeviceContext& dst, const StretchTarget& target, int source_width, int source_height,
             BlitOp op);

  // False when nothing is drawn: no surface, an empty source or target, nothing of the target
  // visible, or no memory for the rows.
  bool active() const { return active_; }
  // The source rows that visible destination rows sample lie in first_row()..last_row().
  int first_row() const { return first_row_; }
  int last_row() const { return last_row_; }
  // Whether a visible destination row samples source row y.
  bool wants(int y) const;
  // Draws source row y (source_width pixels) into every destination row that samples it. With
  // step > 1 (a power of two) only the pixels at first, first + step, ... are given, as an
  // interlaced pass delivers them: only destination pixels that sample those are drawn.
  void put(int y, const Pixel* row, int first = 0, int step = 1);

 private:
  // The destination rows (relative to the target's top) that sample source row y; empty when
  // lo > hi.
  void rows_sampling(int y, std::int64_t& lo, std::int64_t& hi) const;

  DeviceContext& dst_;
  BlitOp op_;
  bool active_ = false;
  bool mirror_y_ = false;
  int source_height_ = 0;
  std::int64_t target_top_ = 0, target_height_ = 0;  // device rows
  std::int64_t visible_left_ = 0, visible_top_ = 0;  // device
  std::int64_t visible_bottom_ = 0;
  int first_row_ = 0, last_row_ = -1;
  std::vector<std::int32_t> source_column_;  // of each visible destination column
  std::vector<Pixel> gathered_;
};

}  // namespace rastelle::raster
