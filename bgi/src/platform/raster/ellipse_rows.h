// The pixels of an ellipse, one row at a time, computed exactly for any radius up to 2^31.
//
// Pixel (dx, dy) relative to the centre lies in the ellipse with radii rx, ry when
//   (dx / (rx + 1/2))^2 + (dy / (ry + 1/2))^2 <= 1,
// so row 0 spans -rx .. rx and column 0 spans -ry .. ry: a circle of radius r is 2r + 1 pixels
// across. Row dy covers -w(dy) .. w(dy) where w is the row's half width.
//
// The outline of the ellipse is the set of its pixels that touch a pixel outside it, diagonal
// neighbours included. Such an outline has no diagonal-only steps (it is 4-connected), and the
// pixels it encloses, the ellipse's inside, are those whose eight neighbours are all in it.
#pragma once

#include <cstdint>

namespace rastelle::raster {

class EllipseRows {
 public:
  // Radii are taken as their absolute values.
  EllipseRows(std::int64_t rx, std::int64_t ry);

  std::int64_t rx() const { return rx_; }
  std::int64_t ry() const { return ry_; }
  bool contains(std::int64_t dx, std::int64_t dy) const;
  // The half width w(dy), or -1 when row dy holds no pixel of the ellipse.
  std::int64_t half_width(std::int64_t dy) const;

  // Row dy of the outline: the pixels -w .. w except those of the inside, -(m - 1) .. m - 1,
  // where m is the smallest half width of rows dy - 1, dy and dy + 1 (no inside when m < 1).
  struct Row {
    std::int64_t half_width;  // w; -1 for an empty row
    std::int64_t inner;       // m
  };
  Row row(std::int64_t dy) const;

  // Fills table[0 .. ry] with the half widths of rows 0 .. ry by stepping, and table[ry + 1]
  // with -1; both radii at most kMaxSteppedRadius.
  static constexpr std::int64_t kMaxSteppedRadius = 4094;
  void half_width_table(std::int32_t* table) const;

 private:
  std::int64_t rx_;
  std::int64_t ry_;
};

}  // namespace rastelle::raster
