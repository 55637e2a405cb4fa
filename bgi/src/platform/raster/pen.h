// Pens: how lines, outlines and arcs are stroked.
#pragma once

#include <array>
#include <cstdint>

#include "platform/raster/pixel.h"

namespace rastelle::raster {

// Lengths in pixels, alternately a dash and a gap, beginning with a dash; the pattern repeats
// along a line and runs on across the corners of a polyline. Entries past count (and past
// kMaxEntries) are ignored; an odd count ends the pattern with a gap of 0. One-pixel pens count
// lengths in pixels of the drawn line (steps along a segment's longer axis, steps along an
// ellipse's outline); wider pens measure them along the path. With the square caps, a dash of
// length L covers L + 1 pixels of a one-pixel line and a gap of G leaves G - 1 pixels.
struct DashPattern {
  static constexpr std::uint32_t kMaxEntries = 16;
  std::uint32_t count = 2;
  std::array<std::uint32_t, kMaxEntries> entries{16, 0};

  // True when every gap is 0: the pen draws one unbroken stroke.
  bool is_solid() const;
  friend bool operator==(const DashPattern&, const DashPattern&) = default;
};

// A pen of the given width and colour. Every dash (one of length 0 included) is extended by half
// the width at both ends (square caps); corners of a polyline are bevelled. A width below 1
// strokes as 1. A width-1 line covers both of its end points.
struct Pen {
  int width = 1;
  Pixel color = 0x00FFFFFF;
  DashPattern dash;
  friend bool operator==(const Pen&, const Pen&) = default;
};

inline bool DashPattern::is_solid() const {
  const std::uint32_t n = count < kMaxEntries ? count : kMaxEntries;
  for (std::uint32_t i = 1; i < n; i += 2) {
    if (entries[i] != 0) return false;
  }
  return true;
}

}  // namespace rastelle::raster
