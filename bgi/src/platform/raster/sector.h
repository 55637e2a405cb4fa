// The angular range of an arc: the pixels whose centres lie counter-clockwise (as seen on the
// screen) from the ray through a start point to the ray through an end point, both rays from
// the centre and both included. Equal rays give every direction.
#pragma once

#include <cstdint>

namespace rastelle::raster {

// A direction in screen coordinates relative to a centre (y grows downwards).
struct Offset {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
};

// An inclusive range of columns.
struct ColumnRange {
  std::int64_t first;
  std::int64_t last;
};

class Sector {
 public:
  static Sector whole() { return Sector(); }
  // A zero offset stands for the direction of positive x.
  Sector(Offset start, Offset end);

  bool is_whole() const { return kind_ == Kind::kWhole; }
  Offset start() const { return start_; }
  Offset end() const { return end_; }
  bool contains(std::int64_t dx, std::int64_t dy) const;
  // On or after the start ray, within half a turn (the side that the arc leaves it on).
  bool after_start(std::int64_t dx, std::int64_t dy) const;
  // On or before the end ray, within half a turn.
  bool before_end(std::int64_t dx, std::int64_t dy) const;

  // The columns of row dy within first..last that lie in the sector, as at most two ranges in
  // increasing order; returns how many.
  int row_ranges(std::int64_t dy, std::int64_t first, std::int64_t last, ColumnRange out[2]) const;

 private:
  enum class Kind : std::uint8_t { kWhole, kNarrow, kWide };
  Sector() = default;

  Kind kind_ = Kind::kWhole;
  Offset start_{1, 0};
  Offset end_{1, 0};
};

// The ranges of `a` that also lie in `b`, both sorted and disjoint; at most four.
int intersect_ranges(const ColumnRange* a, int a_count, const ColumnRange* b, int b_count,
                     ColumnRange* out);

}  // namespace rastelle::raster
